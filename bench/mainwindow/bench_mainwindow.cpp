// Main window figures: start-up to the window shown and idle memory, both
// against an empty 1200 x 700 window started the same way; applying a whole
// connect read-out; switching the language of the whole window.
//
// The start figures spawn this program again in a probe mode, so each run is
// a fresh process: fork and exec, libraries, the application object, the
// window, its first exposure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "DW510_MainWindow.h"
#include "DeviceRecords.h"
#include "GlobalConstants.h"
#include "HidBackendChoice.h"
#include "LanguageSwitch.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "Startup.h"

namespace {

QString g_self;

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Probe: show the window, report, idle a second, report the memory, exit.
int probe(int argc, char** argv, bool mainWindow)
{
    QApplication app(argc, argv);
    std::unique_ptr<Startup> startup;
    std::unique_ptr<QWidget> empty;
    QWidget* shown = nullptr;
    if (mainWindow) {
        startup = std::make_unique<Startup>(HidBackendChoice::createFromEnvironment());
        shown = &startup->window();
    } else {
        empty = std::make_unique<QWidget>();
        empty->resize(1200, 700);
        shown = empty.get();
    }
    shown->show();
    if (!QTest::qWaitForWindowExposed(shown, 10000))
        return 2;
    QCoreApplication::processEvents();
    std::printf("shown\n");
    std::fflush(stdout);
    QTest::qWait(1000);
    std::printf("rss %ld\n", residentKiB());
    std::fflush(stdout);
    return 0;
}

void startProcess(benchmark::State& state, const char* mode)
{
    long rss = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(g_self, {QString::fromLatin1(mode)});
        bool shown = false;
        while (!shown && child.waitForReadyRead(20000))
            while (child.canReadLine())
                shown |= child.readLine().startsWith("shown");
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!shown) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
        child.waitForFinished(20000);
        for (const QByteArray& line : child.readAll().split('\n'))
            if (line.startsWith("rss "))
                rss += line.mid(4).toLong(), ++runs;
    }
    if (runs)
        state.counters["rss_KiB"] = double(rss) / runs;
}

void BM_StartEmptyWindow(benchmark::State& state) { startProcess(state, "--probe-empty"); }
void BM_StartMainWindow(benchmark::State& state) { startProcess(state, "--probe-window"); }
BENCHMARK(BM_StartEmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The tool against a simulated VT40C (seven outputs), window shown.
struct Rig {
    std::unique_ptr<SimulatedVT40> device = std::make_unique<SimulatedVT40>(SimulatedVT40::VT40C);
    std::unique_ptr<Startup> startup;
    Rig()
    {
        auto backend = std::make_unique<SimulatedHidBackend>();
        device->attach(*backend);
        startup = std::make_unique<Startup>(std::move(backend));
        startup->window().show();
        (void)QTest::qWaitForWindowExposed(&startup->window(), 10000);
        QTest::qWait(200);
    }
    ~Rig()
    {
        startup.reset();
        QCoreApplication::sendPostedEvents();
        device->detach();
    }
};

// Everything a connect hands to the window: the model, twelve blocks (with
// their bytes as the simulated device holds them) and the DSP switch, then
// the repaint they cause.
void BM_ApplyConnectReadOut(benchmark::State& state)
{
    Rig rig;
    DW510_MainWindow& window = rig.startup->window();
    std::vector<int> blocks = {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    std::vector<QByteArray> bytes;
    for (int b : blocks)
        bytes.push_back(rig.device->block(b));
    bool flip = false;
    for (auto _ : state) {
        // Alternate between two states so every apply changes what is shown.
        std::vector<QByteArray> image = bytes;
        if ((flip = !flip)) {
            for (int i = 1; i <= 7; ++i) {
                float level = -6.5f;
                std::memcpy(image[size_t(i)].data() + 3, &level, 4);
                image[size_t(i)][28] = char(150);  // band 1 at +3 dB
            }
        }
        std::vector<RequestData*> records;
        for (size_t i = 0; i < blocks.size(); ++i) {
            RequestData* r = newRequest(DATA_TYPE_BLOCK, System_Read_Module, CMD_READ);
            r->data[0] = std::uint8_t(blocks[i]);
            putPointer(r->data + 1, image[i].constData());
            records.push_back(r);
        }
        RequestData* dsp = newRequest(DATA_TYPE_U8, DW510_System_DSPEnable, CMD_READ);
        dsp->data[0] = 1;
        SystemData* model = newSystemData(FUNC_DEVICE_MODEL);
        model->data_int = DEVICE_MODEL_VT40C;

        QElapsedTimer clock;
        clock.start();
        window.on_systemResult(model);
        for (RequestData* r : records)
            window.on_updateUi(r);
        window.on_updateUi(dsp);
        QCoreApplication::processEvents();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ApplyConnectReadOut)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// English and back, each a switch of the whole window: the translator, the
// window's re-translation of every panel and the events and repaint that
// follow.
void BM_LanguageSwitch(benchmark::State& state)
{
    Rig rig;
    DW510_MainWindow& window = rig.startup->window();
    bool english = false;
    for (auto _ : state) {
        english = !english;
        QElapsedTimer clock;
        clock.start();
        if (english) {
            if (switchLanguage(appTranslator, LANGUAGE_ENGLISH) != LANGUAGE_ENGLISH) {
                state.SkipWithError("no translation");
                break;
            }
            window.on_languageChanged(LANGUAGE_ENGLISH);
        } else {
            window.on_languageChanged(switchLanguage(appTranslator, LANGUAGE_CHINESE));
        }
        QCoreApplication::processEvents();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    switchLanguage(appTranslator, LANGUAGE_CHINESE);
}
BENCHMARK(BM_LanguageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--probe-empty") == 0)
        return probe(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--probe-window") == 0)
        return probe(argc, argv, true);
    g_self = QString::fromLocal8Bit(argv[0]);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
