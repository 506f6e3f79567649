// Files from outside, through the real window against the simulated VT40:
// a mode file or an archive holding a value the tool's controls could not
// have set changes nothing at the device, leaves the window showing what the
// device holds and tells the user why it was not loaded; files the window
// saved, and the same with every value at its bound, load and reach the
// device. A failed save and a load without a device are shown too. The
// ranges the check uses are held against the controls themselves.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>

#include "Combobox.h"
#include "CurveDataManager.h"
#include "Dialog.h"
#include "DialogRouteSetting.h"
#include "FileDialogs.h"
#include "FileFaults.h"
#include "FileRefusalText.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "ModeImageCheck.h"
#include "ModeImageSamples.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "TestFiles.h"
#include "TitleTestSupport.h"
#include "WidgetBottom.h"
#include "WidgetCar.h"
#include "WidgetCurveConfig.h"
#include "WidgetPass.h"
#include "WidgetSliderGroup.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"
#include "WindowFiles.h"

namespace {

using namespace ModeSample;

constexpr int kWait = 30000;

std::uint8_t codeOf(float v, float scale, float offset)
{
    return std::uint8_t(std::lround(v * scale + offset));
}

// The channel block a device holds after taking record `rec` of a mode image.
QByteArray blockFromRecord(QByteArray block, const QByteArray& image, int ch)
{
    const int rec = modeChannelOffset(ch);
    block.replace(0, BANDS, image.mid(rec, BANDS));
    for (int n = 1; n <= ModeLimits::bandCountOf(ch); ++n) {
        const int e = rec + band(n);
        const int at = BANDS + 6 * (n - 1);
        block.replace(at, 4, image.mid(e + BAND_FREQ, 4));
        block[at + 4] = char(codeOf(getFloat(image, e + BAND_GAIN), 10, 120));
        block[at + 5] = char(codeOf(getFloat(image, e + BAND_Q), 10, 0));
    }
    return block;
}

using WindowFiles::statusReads;

}  // namespace

class tst_window_file_checks : public QObject {
    Q_OBJECT

    // The window shows what the device holds, as it shows any device block
    // (crossovers held at the editors' ends, delays on their steps).
    bool windowShowsDevice(MainWindowRig& rig, QString* why)
    {
        DW510_MainWindow& w = rig.window();
        CurveDataManager* curves = CurveDataManager::instance();
        auto fail = [why](const QString& what) {
            *why = what;
            return false;
        };
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            const QByteArray b = rig.block(ch);
            const QString n = QString::number(ch);
            auto* level = rig.find<QLineEdit>(QStringLiteral("editChannelLevel") + n);
            auto* mute = rig.find<PushButtonSwitch>(QStringLiteral("switchChannelMute") + n);
            auto* phase = rig.find<PushButtonSwitchText>(QStringLiteral("switchChannelPhase") + n);
            if (!level || !mute || !phase)
                return fail("no strip " + n);
            if (level->text().toFloat() != getFloat(b, LEVEL))
                return fail(QString("CH%1 level %2, device %3").arg(ch).arg(level->text()).arg(getFloat(b, LEVEL)));
            if (mute->value() != std::uint8_t(b[MUTE]) || phase->value() != std::uint8_t(b[PHASE]))
                return fail(QString("CH%1 mute or phase").arg(ch));
            const float delay = QString::number(double(WidgetCar::roundToStep(getFloat(b, DELAY))), 'f', 1).toFloat();
            if (w.bottom()->m_car->getDelay(ch) != delay)
                return fail(QString("CH%1 delay %2, device %3").arg(ch).arg(w.bottom()->m_car->getDelay(ch)).arg(delay));
            if (w.title()->routeMask(ch) != std::uint8_t(b[ROUTE]))
                return fail(QString("CH%1 routing").arg(ch));
            if (w.page(ch)->curveConfig()->peqPassValue() != std::uint8_t(b[PASS]))
                return fail(QString("CH%1 pass-through").arg(ch));
            const CurveInfo* hpf = curves->pointParams(ch, HPF_POINT_ID);
            const CurveInfo* lpf = curves->pointParams(ch, LPF_POINT_ID);
            if (!hpf || !lpf)
                return fail("no crossover " + n);
            // Frequencies from the device are held inside the editors' range,
            // but for the function-mode presets' OFF values.
            auto held = [](float hz) {
                return hz == ModeLimits::CROSSOVER_MIN_HZ || hz == ModeLimits::CROSSOVER_MAX_HZ
                         ? hz
                         : qBound(19.6f, hz, 20600.0f);
            };
            if (hpf->freq != held(getFloat(b, HPF)) || hpf->passSlope != b[HPF + FILTER_SLOPE]
                || hpf->passType != b[HPF + FILTER_FAMILY])
                return fail(QString("CH%1 high-pass %2").arg(ch).arg(hpf->freq));
            if (lpf->freq != held(getFloat(b, LPF)) || lpf->passSlope != b[LPF + FILTER_SLOPE]
                || lpf->passType != b[LPF + FILTER_FAMILY])
                return fail(QString("CH%1 low-pass %2").arg(ch).arg(lpf->freq));
            for (int k = 1; k <= ModeLimits::bandCountOf(ch); ++k) {
                const int at = BANDS + 6 * (k - 1);
                const CurveInfo* info = curves->pointParams(ch, k);
                if (!info || info->freq != getFloat(b, at) || info->gain != (std::uint8_t(b[at + 4]) - 120) / 10.0f
                    || info->q != std::uint8_t(b[at + 5]) / 10.0f)
                    return fail(QString("CH%1 band %2").arg(ch).arg(k));
            }
        }
        const QByteArray tone = rig.block(0x23);
        for (int k = 0; k < 3; ++k)
            if (w.title()->toneCode(k) != std::uint8_t(tone[ToneRecord::bandOffset(0, k) + ToneRecord::BAND_GAIN]))
                return fail(QString("tone %1").arg(k));
        return true;
    }

    // Every block and preset the device holds.
    static QByteArray deviceState(MainWindowRig& rig)
    {
        QByteArray all;
        for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
            all += rig.block(b);
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            all += rig.device().preset(m);
        return all;
    }

    // Loads `path` through the title bar and returns the notice shown (empty
    // when none came up), once the device has drained: three heart-beats
    // have read its status since.
    QString loadThroughWindow(MainWindowRig& rig, const QString& path, bool expectNotice)
    {
        std::unique_ptr<NoticeReader> notice;
        if (expectNotice)
            notice = std::make_unique<NoticeReader>();
        const int uploads = rig.device().uploadsApplied();
        triggerWithFile(rig, "actionImport", path);
        if (expectNotice) {
            if (!QTest::qWaitFor([&] { return notice->seen; }, kWait))
                return QString();
        } else {
            if (!QTest::qWaitFor([&] { return rig.device().uploadsApplied() > uploads; }, kWait))
                return QStringLiteral("not uploaded");
        }
        const int reads = statusReads(rig.device());
        if (!QTest::qWaitFor([&] { return statusReads(rig.device()) >= reads + 3; }, kWait))
            return QStringLiteral("no heart-beat");
        MainWindowRig::settle();
        return notice ? notice->text : QString();
    }

    // A device whose every channel holds values of its own.
    static bool distinctDevice(MainWindowRig& rig)
    {
        const QByteArray image = ModeSample::modeImage(5);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
            if (!rig.device().setBlock(ch, blockFromRecord(rig.block(ch), image, ch)))
                return false;
        return true;
    }

    // One window for the tests that leave the device as it was, connected
    // to a VT40C of distinct values, with the file it saved of them. Tests
    // that build their own window release it first (one window at a time).
    bool ensureShared()
    {
        if (m_rig)
            return true;
        m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40C);
        if (!distinctDevice(*m_rig)
            || !QTest::qWaitFor([this] { return m_rig->find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(); }, 5000)
            || !m_rig->connectDevice())
            return false;
        m_saved = m_dir.filePath(QStringLiteral("saved.dat"));
        triggerWithFile(*m_rig, "actionExport", m_saved);
        if (!QTest::qWaitFor([this] { return QFileInfo(m_saved).size() == MODE_IMAGE_SIZE; }, kWait))
            return false;
        const QByteArray saved = readFile(m_saved);
        return checkModeImage(reinterpret_cast<const std::uint8_t*>(saved.constData()), saved.size()).ok();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanupTestCase() { m_rig.reset(); }

    // One hostile value at a time, in a file the window itself saved.
    void hostileModeFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("band");
        QVERIFY(ensureShared());
        const QByteArray good = readFile(m_saved);
        QVERIFY(good.size() == MODE_IMAGE_SIZE);
        auto spoil = [&good](int at, const QByteArray& bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
        const int value = FILE_REFUSED_VALUE;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const int c2 = modeChannelOffset(2);
        const int c5 = modeChannelOffset(5);
        const int c7 = modeChannelOffset(7);
        QTest::newRow("level NaN") << spoil(c2 + LEVEL, floatBytes(nan)) << value << int(MODE_FIELD_LEVEL) << 2 << 0;
        QTest::newRow("delay +Inf") << spoil(c7 + DELAY, floatBytes(inf)) << value << int(MODE_FIELD_DELAY) << 7 << 0;
        QTest::newRow("band gain -Inf") << spoil(c5 + band(7) + BAND_GAIN, floatBytes(-inf)) << value
                                        << int(MODE_FIELD_BAND_GAIN) << 5 << 7;
        QTest::newRow("level +500 dB") << spoil(c2 + LEVEL, floatBytes(500)) << value << int(MODE_FIELD_LEVEL) << 2 << 0;
        QTest::newRow("mute 7") << spoil(c5 + MUTE, QByteArray(1, 7)) << value << int(MODE_FIELD_MUTE) << 5 << 0;
        QTest::newRow("slope 200") << spoil(c2 + HPF + FILTER_SLOPE, QByteArray(1, char(200))) << value
                                   << int(MODE_FIELD_HPF_SLOPE) << 2 << 0;
        QTest::newRow("Q -5") << spoil(c7 + band(3) + BAND_Q, floatBytes(-5)) << value << int(MODE_FIELD_BAND_Q) << 7
                              << 3;
        QTest::newRow("band at 1e30 Hz") << spoil(modeChannelOffset(1) + band(20) + BAND_FREQ, floatBytes(1e30f))
                                         << value << int(MODE_FIELD_BAND_FREQ) << 1 << 20;
        QTest::newRow("routing bits no model has") << spoil(c5 + ROUTE, QByteArray(1, char(0xC1))) << value
                                                   << int(MODE_FIELD_ROUTE) << 5 << 0;
        QTest::newRow("tone code 250") << spoil(tone(0, 0) + ToneRecord::BAND_GAIN, QByteArray(1, char(250))) << value
                                       << int(MODE_FIELD_TONE_GAIN) << 0 << 1;
        QTest::newRow("one byte short") << good.left(MODE_IMAGE_SIZE - 1) << int(FILE_REFUSED_SIZE) << 0 << 0 << 0;
        QTest::newRow("wrong marker") << spoil(0, "XVT40") << int(FILE_REFUSED_MAGIC) << 0 << 0 << 0;
    }

    void hostileModeFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, reason);
        QFETCH(int, field);
        QFETCH(int, channel);
        QFETCH(int, band);
        QVERIFY(ensureShared());
        MainWindowRig& rig = *m_rig;
        const QString path = m_dir.filePath(QStringLiteral("hostile-%1.dat").arg(QTest::currentDataTag()));
        QVERIFY(writeFile(path, content));
        const QByteArray before = deviceState(rig);
        const int writes = rig.parameterWrites().size();
        const int uploads = rig.device().uploadsApplied();
        const int blocksRead = rig.blocksRead();

        const QString shown = loadThroughWindow(rig, path, true);
        FileRefusal expected;
        expected.request = FUNC_LOAD_MODE_FILE;
        expected.reason = reason;
        expected.field = field;
        expected.channel = channel;
        expected.band = band;
        QCOMPARE(shown, FileRefusalText::text(expected));

        // Nothing reached the device: no write, no upload piece, no change.
        QCOMPARE(rig.parameterWrites().size(), writes);
        QVERIFY(rig.payloadsTo(0, System_Mode_File).isEmpty());
        QCOMPARE(rig.device().uploadsApplied(), uploads);
        QCOMPARE(deviceState(rig), before);
        // Nor did the window change: it still shows the device.
        QCOMPARE(rig.blocksRead(), blocksRead);
        QString why;
        QVERIFY2(windowShowsDevice(rig, &why), qPrintable(why));
    }

    // An archive with one hostile value in one preset: the import ends as
    // failed with the reason in its dialog, the presets untouched and the
    // device never muted. The window's own archive at every bound imports.
    void archiveChecked()
    {
        QVERIFY(ensureShared());
        MainWindowRig& rig = *m_rig;
        const QString path = m_dir.filePath(QStringLiteral("spoiled.datAll"));
        QByteArray archive = ModeSample::archive(2);
        const int at = ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * 3 + modeChannelOffset(6) + band(2) + BAND_Q;
        putFloat(archive, at, -5);
        QVERIFY(writeFile(path, archive));
        const QByteArray before = deviceState(rig);
        const int writes = rig.parameterWrites().size();
        QProgressDialog* progress = rig.window().progressDialog();
        triggerWithFile(rig, "actionImportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), kWait);
        FileRefusal expected;
        expected.request = FUNC_IMPORT_ALL_FILE;
        expected.reason = FILE_REFUSED_VALUE;
        expected.field = MODE_FIELD_BAND_Q;
        expected.channel = 6;
        expected.band = 2;
        expected.preset = 4;
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->labelText(), FileRefusalText::text(expected));
        const int reads = statusReads(rig.device());
        QTRY_VERIFY_WITH_TIMEOUT(statusReads(rig.device()) >= reads + 3, kWait);
        QCOMPARE(rig.parameterWrites().size(), writes);  // no mute, no piece
        QVERIFY(rig.payloadsTo(0, System_Master_Mute).isEmpty());
        QCOMPARE(deviceState(rig), before);
        QTest::mouseClick(rig.find<QPushButton>(QStringLiteral("pushButtonProgressCancel")), Qt::LeftButton);
        QVERIFY(!progress->isVisible());

        // Good presets, at their bounds, go in whole.
        QByteArray good(ARCHIVE_HEADER_SIZE, '\0');
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            good += m % 2 ? modeImageAtBounds(true) : modeImageAtBounds(false);
        QVERIFY(writeFile(path, good));
        triggerWithFile(rig, "actionImportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), kWait);
        QVERIFY(!progress->isVisible());
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QCOMPARE(rig.device().preset(m), good.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE));
        QTRY_COMPARE_WITH_TIMEOUT(int(std::uint8_t(rig.block(0)[40])), 0, kWait);  // unmuted after
    }

    // A save that writes nothing says so; a file that was there stays.
    void saveFailureIsShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");
        QTest::newRow("full disk") << "full" << int(FILE_REFUSED_NOT_WRITTEN);
        QTest::newRow("read-only folder") << "readonly" << int(FILE_REFUSED_NOT_WRITTEN);
        QTest::newRow("missing folder") << "missing" << int(FILE_REFUSED_NOT_WRITTEN);
        QTest::newRow("a folder by that name") << "folder" << int(FILE_REFUSED_NOT_REGULAR);
        QTest::newRow("a named pipe by that name") << "pipe" << int(FILE_REFUSED_NOT_REGULAR);
    }

    void saveFailureIsShown()
    {
        QFETCH(QString, kind);
        QFETCH(int, reason);
        if (kind == "readonly" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder from any thread of the tool");
        QVERIFY(ensureShared());
        MainWindowRig& rig = *m_rig;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString path = folder.filePath(QStringLiteral("kept.dat"));
        const QByteArray old(6000, '\x5A');
        std::unique_ptr<FileSizeLimit> limit;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        std::unique_ptr<WatchedPipe> pipe;
        if (kind == "missing") {
            path = folder.filePath(QStringLiteral("no/such/folder/kept.dat"));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "pipe") {
            pipe = std::make_unique<WatchedPipe>(path);
            QVERIFY(pipe->isValid());
        } else {
            QVERIFY(writeFile(path, old));
            if (kind == "full")
                limit = std::make_unique<FileSizeLimit>(1000);
            else
                readOnly = std::make_unique<ReadOnlyFolder>(folder.path());
        }
        NoticeReader notice;
        triggerWithFile(rig, "actionExport", path);
        QTRY_VERIFY_WITH_TIMEOUT(notice.seen, kWait);
        const QString shown = notice.text;
        limit.reset();
        readOnly.reset();
        FileRefusal expected;
        expected.request = FUNC_SAVE_MODE_FILE;
        expected.reason = reason;
        QCOMPARE(shown, FileRefusalText::text(expected));
        if (kind == "full" || kind == "readonly")
            QCOMPARE(readFile(path), old);
        if (pipe)
            QVERIFY(!pipe->wasOpened());
        if (kind == "folder")
            QVERIFY(QFileInfo(path).isDir());
    }

    // The window's own file and the same at every bound load and reach the
    // device, after a connect to each model.
    void goodModeFilesLoad_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("VT40") << int(SimulatedVT40::VT40);
        QTest::newRow("VT40B") << int(SimulatedVT40::VT40B);
        QTest::newRow("VT40C") << int(SimulatedVT40::VT40C);
    }

    void goodModeFilesLoad()
    {
        QFETCH(int, variant);
        m_rig.reset();
        MainWindowRig rig{SimulatedVT40::Variant(variant)};
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());
        // The factory device as the window saves it (crossover presets at
        // their OFF values, the bands the window has).
        const QString path = m_dir.filePath(QStringLiteral("own-%1.dat").arg(variant));
        triggerWithFile(rig, "actionExport", path);
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(MODE_IMAGE_SIZE), kWait);
        const QByteArray own = readFile(path);
        QCOMPARE(loadThroughWindow(rig, path, false), QString());
        QCOMPARE(rig.device().lastUpload(), own);

        for (bool high : {false, true}) {
            const QByteArray bounds = modeImageAtBounds(high);
            const QString at = m_dir.filePath(QStringLiteral("bounds-%1-%2.dat").arg(variant).arg(high));
            QVERIFY(writeFile(at, bounds));
            QCOMPARE(loadThroughWindow(rig, at, false), QString());
            QCOMPARE(rig.device().lastUpload(), bounds);
            for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
                QCOMPARE(rig.block(ch).left(6 * 15 + BANDS), blockFromRecord(rig.block(ch), bounds, ch).left(6 * 15 + BANDS));
            QCOMPARE(int(std::uint8_t(rig.block(0x20)[4])), high ? ModeLimits::TONE_CODE_MAX : ModeLimits::TONE_CODE_MIN);
            // The read-out after the upload shows it.
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT(windowShowsDevice(rig, &why), qPrintable(why), kWait);
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A load asked for with no device connected: said so, nothing sent.
    void loadWithoutDeviceIsShown()
    {
        m_rig.reset();
        MainWindowRig rig(SimulatedVT40::VT40B);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        const QString path = m_dir.filePath(QStringLiteral("nodevice.dat"));
        QVERIFY(writeFile(path, ModeSample::modeImage(3)));
        NoticeReader notice;
        triggerWithFile(rig, "actionImport", path);
        QTRY_VERIFY_WITH_TIMEOUT(notice.seen, kWait);
        const QString shown = notice.text;
        FileRefusal expected;
        expected.request = FUNC_LOAD_MODE_FILE;
        expected.reason = FILE_REFUSED_NO_DEVICE;
        QCOMPARE(shown, FileRefusalText::text(expected));
        MainWindowRig::settle();
        QCOMPARE(rig.device().requestCount(), 0);
        QCOMPARE(rig.traffic().results.size(), 1);  // the refusal, no block of the file
    }

    // The check's ranges are those of the controls, and what the window
    // writes itself passes it: a fresh window, and both function-mode
    // presets with their OFF crossovers.
    void limitsAreTheControlsOwn()
    {
        m_rig.reset();
        MainWindowRig rig(SimulatedVT40::VT40C, false);
        DW510_MainWindow& w = rig.window();
        using namespace ModeLimits;
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            auto* level = rig.find<LineEditNum>(QStringLiteral("editChannelLevel%1").arg(ch));
            QVERIFY(level);
            QCOMPARE(level->minimum(), LEVEL_MIN_DB);
            QCOMPARE(level->maximum(), LEVEL_MAX_DB);
            auto* delay = rig.find<LineEditNum>(QStringLiteral("editDelay%1").arg(ch));
            QVERIFY(delay);
            QCOMPARE(delay->minimum(), DELAY_LOWEST_MS);
            QVERIFY(delay->maximum() <= DELAY_HIGHEST_MS);
            QCOMPARE(CHANNEL_BAND_COUNT[ch - 1], bandCountOf(ch));
            WidgetTop* page = w.page(ch);
            auto* q = page->findChild<LineEditNum*>(QStringLiteral("bandQ_1"));
            auto* gain = page->findChild<LineEditNum*>(QStringLiteral("bandGain_1"));
            auto* hz = page->findChild<LineEditNum*>(QStringLiteral("bandHz_%1").arg(bandCountOf(ch)));
            QVERIFY(q && gain && hz);
            QVERIFY(!page->findChild<LineEditNum*>(QStringLiteral("bandHz_%1").arg(bandCountOf(ch) + 1)));
            QCOMPARE(q->minimum(), BAND_Q_MIN);
            QCOMPARE(q->maximum(), BAND_Q_MAX);
            QCOMPARE(gain->minimum(), BAND_GAIN_MIN_DB);
            QCOMPARE(gain->maximum(), BAND_GAIN_MAX_DB);
            QCOMPARE(hz->minimum(), BAND_FREQ_MIN_HZ);
            QCOMPARE(hz->maximum(), BAND_FREQ_MAX_HZ);
            for (const char* name : {"passHpfFreqField", "passLpfFreqField"}) {
                auto* f = page->findChild<LineEditNum*>(QLatin1String(name));
                QVERIFY(f);
                QVERIFY(f->minimum() >= CROSSOVER_MIN_HZ && f->maximum() <= CROSSOVER_MAX_HZ);
            }
            QCOMPARE(page->pass()->highFamily()->count(), FAMILY_MAX + 1);
        }
        // What the user enters stops at 10 ms, in every unit; a device may
        // hold the delay pad's top, 20 ms on the car panel's grid, which a
        // save keeps to 0.1 ms.
        QCOMPARE(::DELAY_MAX_MS, 10.0f);
        QVERIFY(WidgetCar::roundToStep(::DELAY_MAX_MS) <= DELAY_HIGHEST_MS);
        QVERIFY(WidgetCar::cmToMs(DELAY_MAX_CM) <= DELAY_HIGHEST_MS);
        QVERIFY(WidgetCar::inchToMs(DELAY_MAX_INCH) <= DELAY_HIGHEST_MS);
        QCOMPARE(WidgetCar::roundToStep(20.0f), DELAY_HIGHEST_MS);
        WidgetCar* car = w.bottom()->m_car;
        car->setDelay(7, DELAY_HIGHEST_MS, false);
        QCOMPARE(car->getDelay(7), 20.0f);
        car->setDelay(7, 0, false);
        QCOMPARE(DialogRouteSetting::INPUT_COUNT, ROUTE_INPUT_COUNT);

        // Slope buttons and families as the crossover records carry them.
        CurveDataManager* curves = CurveDataManager::instance();
        QList<int> slopes;
        for (const char* name : {"passHpfSlope12", "passHpfSlope24", "passHpfSlope36", "passHpfSlope48"}) {
            QTest::mouseClick(w.page(1)->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
            slopes << curves->pointParams(1, HPF_POINT_ID)->passSlope;
        }
        QCOMPARE(slopes, (QList<int>{SLOPE_CODES[0], SLOPE_CODES[1], SLOPE_CODES[2], SLOPE_CODES[3]}));

        // The tone editor: whole dB from -12 to +12, codes 0..240.
        bool toneSeen = false;
        whenModal([&toneSeen](QDialog* d) {
            const QList<WidgetSliderGroup*> groups = d->findChildren<WidgetSliderGroup*>();
            QCOMPARE(groups.size(), 3);
            for (WidgetSliderGroup* g : groups) {
                QCOMPARE(int(g->field()->minimum() * 10 + 120), TONE_CODE_MIN);
                QCOMPARE(int(g->field()->maximum() * 10 + 120), TONE_CODE_MAX);
                QCOMPARE(g->field()->decimals(), 0);
            }
            toneSeen = true;
            d->reject();
        });
        QTest::mouseClick(rig.find<QPushButton>(QStringLiteral("buttonSourceEq")), Qt::LeftButton);
        QTRY_VERIFY(toneSeen);

        // What the window writes passes, with the function-mode presets too.
        auto passes = [&w](QString* why) {
            std::unique_ptr<std::uint8_t[]> image(w.buildModeImage());
            const ModeImageFault fault = checkModeImage(image.get(), MODE_IMAGE_SIZE);
            *why = describeModeFault(fault);
            for (int k = 0; k < 3; ++k)
                if (getValue<float>(image.get() + tone(0, k)) != TONE_FREQUENCY_HZ[k])
                    *why = QStringLiteral("tone frequency %1").arg(k);
            return fault.ok() && why->startsWith(QLatin1String("no fault"));
        };
        QString why;
        QVERIFY2(passes(&why), qPrintable(why));
        float lowest = 1e9f;
        float highest = 0;
        for (int flag : {1, 0}) {
            for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
                w.page(ch)->pass()->on_funcModeChanged(flag);
                for (int point : {HPF_POINT_ID, LPF_POINT_ID}) {
                    lowest = qMin(lowest, curves->pointParams(ch, point)->freq);
                    highest = qMax(highest, curves->pointParams(ch, point)->freq);
                }
            }
            QVERIFY2(passes(&why), qPrintable(why));
        }
        QCOMPARE(lowest, CROSSOVER_MIN_HZ);
        QCOMPARE(highest, CROSSOVER_MAX_HZ);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowRig> m_rig;
    QString m_saved;
};

QTEST_MAIN(tst_window_file_checks)
#include "tst_window_file_checks.moc"
