// A 1 MiB firmware image sent to the simulated bootloader, which answers at
// once, beside the floor that the report exchange itself sets: 16 data
// reports and one answer for every 4096 bytes, plus the header with its
// answer, "codedata" and the closing report, all built beforehand.
//
// BM_ReportFloor       the exchange alone, through the platform layer
// BM_DialogTransfer    DialogUpgrade::startTransfer on a shown dialog: image
//                      check, bootloader search, the exchange, progress,
//                      window kept painted, log lines (into a quiet handler)
// BM_TransferOverFloor both in turn each iteration, each first every other
//                      time; "ratio" is transfer time over floor time (goal:
//                      at most 1.05)
// BM_CodeCopyWrite     writing "code.bin" (1 MiB), which the dialog leaves to
//                      the event loop after the code phase
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "CodeCopyWriter.h"
#include "DialogUpgrade.h"
#include "FileDialogs.h"
#include "SimulatedBootloader.h"
#include "SimulatedHidBackend.h"

namespace {

// The first 64 KiB of the image are never sent; the payload is the 1048576 bytes behind them.
constexpr int kBootArea = 65536;
constexpr int kSent = 1 << 20;
// A report is one leading byte, left 0 here, and 256 bytes of content, so the payload takes
// 1048576 / 256 = 4096 data reports.
constexpr int kReport = 257;
using Report = std::array<std::uint8_t, kReport>;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The generator starts from a fixed seed, so each run and each benchmark works on the same bytes.
QByteArray codeImage()
{
    QByteArray code(kBootArea + kSent, '\0');
    std::uint32_t x = 12345;
    for (int i = 0; i < code.size(); ++i) {
        // The 32-bit product wraps by design. The top byte is taken because the low bits of such a
        // generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        code[i] = char(x >> 24);
    }
    // Offset 0xE0 lies inside the boot area, so these zeros do not change what is sent.
    std::memset(code.data() + 0xE0, 0, 4);
    return code;
}

// Layout: five fixed bytes, one byte 2, a four-byte length, four zero bytes, then the code.
QByteArray firmwareFile(const QByteArray& code)
{
    QByteArray f("JXB\x12\x01", 5);
    f.append(char(2));
    QByteArray length(4, '\0');
    // The length counts the four zero bytes as well as the code: 65536 + 1048576 + 4 = 1114116,
    // low byte first.
    qToLittleEndian<quint32>(quint32(code.size() + 4), length.data());
    f.append(length).append(QByteArray(4, '\0')).append(code);
    return f;
}

// The text starts at byte 1, behind the leading zero, and has to fit in eight characters when a
// length follows, because the length goes to bytes 9 to 12. For kSent these are 00 00 10 00. A
// length of 0 leaves the bytes as they are, already zero.
Report command(const char* text, quint32 codeLength = 0)
{
    Report r{};
    std::memcpy(r.data() + 1, text, std::strlen(text));
    if (codeLength)
        qToLittleEndian<quint32>(codeLength, r.data() + 1 + 8);
    return r;
}

// One bootloader on a simulated backend that the program uses.
struct Rig {
    SimulatedHidBackend backend;
    SimulatedBootloader boot;
    HidBackend* previous = nullptr;
    QByteArray code = codeImage();

    // The simulated backend replaces the one in use for the lifetime of the rig. Anything that
    // opens devices through it has to be declared after the rig, so that it is destroyed first.
    Rig()
    {
        previous = HidPlatform::setBackend(&backend);
        backend.attach(&boot);
    }
    ~Rig()
    {
        backend.detach(&boot);
        HidPlatform::setBackend(previous);
    }
};

// The exchange alone, with every report ready.
class Floor {
public:
    explicit Floor(Rig& rig) : m_rig(rig)
    {
        m_handle = rig.backend.open(rig.backend.pathOf(&rig.boot), HID_ACCESS_READ_WRITE);
        m_header = command("cxxx", kSent);
        m_codedata = command("codedata");
        m_closing = command("upinfo");
        // The text "upinfo" is shorter than its eight-byte field; "ok" goes right behind the
        // field, to bytes 9 and 10.
        std::memcpy(m_closing.data() + 1 + 8, "ok", 2);
        m_data.resize(kSent / 256);
        for (size_t i = 0; i < m_data.size(); ++i) {
            m_data[i][0] = 0;
            // Report i carries the 256 bytes from 65536 + i * 256. The last one, i = 4095, ends
            // exactly at the end of the image.
            std::memcpy(m_data[i].data() + 1, rig.code.constData() + kBootArea + i * 256, 256);
        }
    }

    // Each step runs only if the one before succeeded, so a failure ends the exchange and gives
    // false. Inlining is forbidden to keep the measured work one real call.
    Q_NEVER_INLINE bool run()
    {
        std::uint8_t in[kReport];
        bool ok = m_handle->setOutputReport(m_header.data(), kReport) && m_handle->getInputReport(in, kReport)
            && in[1 + 8] == 'U';
        ok = ok && m_handle->setOutputReport(m_codedata.data(), kReport);
        for (size_t i = 0; ok && i < m_data.size(); ++i) {
            ok = m_handle->setOutputReport(m_data[i].data(), kReport);
            // An answer is read after reports 15, 31 and so on up to 4095, 256 in all. As 4096 is
            // a multiple of 16, no group is left without its answer when the closing report goes
            // out.
            if (ok && i % 16 == 15)
                ok = m_handle->getInputReport(in, kReport) && in[1 + 8] == 'U';
        }
        return ok && m_handle->setOutputReport(m_closing.data(), kReport);
    }

private:
    Rig& m_rig;
    std::unique_ptr<HidDevice> m_handle;
    Report m_header, m_codedata, m_closing;
    std::vector<Report> m_data;
};

// The dialog with the image loaded, shown, its notices answered at once.
class Transfer {
public:
    // The working directory and both hooks are set before the dialog exists, because choosing the
    // file would otherwise wait for a user. The events processed at the end get the pending work
    // of showing the window done before any timing.
    explicit Transfer(Rig& rig) : m_rig(rig)
    {
        m_old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());  // for "code.bin"
        const QString path = m_dir.filePath(QStringLiteral("bench.fw"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(firmwareFile(rig.code));
        file.close();
        // The path is captured by value, since the answerer outlives this constructor.
        FileDialogs::setAnswerer(
            [path](FileDialogs::Mode, const QString&, const QString&, const QString&) { return path; });
        DialogUpgrade::setNoticeRunner([](QWidget*, const QString&, const QString&) { return 0; });
        m_dialog = std::make_unique<DialogUpgrade>();
        m_dialog->show();
        m_dialog->on_pushbuttonFileChooseClick();
        QCoreApplication::processEvents();
    }
    // The dialog goes first, while its hooks and directory still exist. The old working directory
    // is restored before m_dir, destroyed after this body, removes the temporary one.
    ~Transfer()
    {
        m_dialog.reset();
        FileDialogs::setAnswerer(nullptr);
        DialogUpgrade::setNoticeRunner(nullptr);
        QDir::setCurrent(m_old);
    }

    Q_NEVER_INLINE bool run()
    {
        m_dialog->startTransfer();
        // The result is read as soon as startTransfer returns, so the call has to cover the whole
        // exchange.
        return m_dialog->lastResult() == DialogUpgrade::TRANSFER_SUCCEEDED;
    }

private:
    Rig& m_rig;
    QTemporaryDir m_dir;
    QString m_old;
    std::unique_ptr<DialogUpgrade> m_dialog;
};

void BM_ReportFloor(benchmark::State& state)
{
    Rig rig;
    Floor floor(rig);
    for (auto _ : state) {
        state.PauseTiming();
        // The bootloader is put back to its start for each exchange, outside the measured time.
        rig.boot.reset();
        state.ResumeTiming();
        if (!floor.run())
            state.SkipWithError("exchange failed");
    }
    // Only payload is counted, not the leading report bytes, the commands or the answers.
    state.SetBytesProcessed(state.iterations() * kSent);
}
BENCHMARK(BM_ReportFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DialogTransfer(benchmark::State& state)
{
    Rig rig;
    // The rig comes first because the dialog finds its bootloader through the backend that the rig
    // installs.
    Transfer transfer(rig);
    for (auto _ : state) {
        state.PauseTiming();
        rig.boot.reset();
        state.ResumeTiming();
        if (!transfer.run())
            state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(state.iterations() * kSent);
}
BENCHMARK(BM_DialogTransfer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TransferOverFloor(benchmark::State& state)
{
    Rig rig;
    Floor floor(rig);
    Transfer transfer(rig);
    using Clock = std::chrono::steady_clock;
    double floorTime = 0;
    double transferTime = 0;
    bool swap = false;
    // The time the library reports for this benchmark covers both runs and the resets; the
    // separate figures are in the counters.
    for (auto _ : state) {
        // Each goes first every other time.
        swap = !swap;
        bool floorOk = true;
        bool transferOk = true;
        Clock::time_point t0, t1, t2, t3;
        // The clock is read after the reset, so the reset counts for neither side.
        auto runFloor = [&] {
            rig.boot.reset();
            t0 = Clock::now();
            floorOk = floor.run();
            t1 = Clock::now();
        };
        auto runTransfer = [&] {
            rig.boot.reset();
            t2 = Clock::now();
            transferOk = transfer.run();
            t3 = Clock::now();
        };
        if (swap) {
            runTransfer();
            runFloor();
        } else {
            runFloor();
            runTransfer();
        }
        if (!floorOk || !transferOk)
            state.SkipWithError("exchange failed");
        floorTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
        transferTime += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorTime / n;
    state.counters["transfer_ms"] = transferTime / n;
    // This is the ratio of the sums, not the mean of the ratios: floors of 10 and 30 ms with
    // transfers of 11 and 30 ms give 41 / 40 = 1.025, not 1.05.
    state.counters["ratio"] = floorTime > 0 ? transferTime / floorTime : 0;
}
BENCHMARK(BM_TransferOverFloor)->Unit(benchmark::kMillisecond)->MinTime(4.0);

void BM_CodeCopyWrite(benchmark::State& state)
{
    const QByteArray code = codeImage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.bin"));
    CodeCopyWriter writer;
    for (auto _ : state) {
        writer.write(path, code.constData() + kBootArea, kSent, QByteArray());
        // The flush is inside the timed loop, so that work which write puts off is measured too.
        writer.flush();
    }
    state.SetBytesProcessed(state.iterations() * kSent);
}
BENCHMARK(BM_CodeCopyWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes the options it knows out of argv before the benchmark library parses the
    // rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
