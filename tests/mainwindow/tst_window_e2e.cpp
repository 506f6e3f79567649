// The whole window against the simulated VT40, end to end: a connect fills
// every panel from the device's blocks and writes nothing back; a saved mode
// file is the image of what the device holds; a loaded one shows in the
// panels and reaches the device; the preset archive goes out and back in.
// Every file goes by a path of 300 UTF-8 bytes.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Bytes.h"
#include "CurveDataManager.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "PushButtonSwitch.h"
#include "TestFiles.h"
#include "WidgetBottom.h"
#include "WidgetCar.h"
#include "WidgetCurveConfig.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"

#include "FileDialogs.h"
#include "GlobalConstants.h"

namespace {

constexpr int kBandsAt = 24;  // first band of a channel block / mode record
constexpr int kBlockBand = 6;  // float Hz, gain code, Q code
constexpr int kModeBand = 14;

int bandCount(int ch) { return ch <= 4 ? 31 : 15; }

// A channel block with values of its own for every field the window shows.
QByteArray distinctChannelBlock(QByteArray b, int ch)
{
    b[0] = char(1 << ((ch - 1) % 4));
    b[1] = char(ch % 2);
    b[2] = char((ch + 1) % 2);
    putFloat(b, 3, -2.5f * ch);
    putFloat(b, 7, 0.5f * ch);
    static const std::uint8_t slopes[] = {1, 3, 5, 7};
    putFloat(b, 11, 40.0f * ch);
    b[15] = char(slopes[ch % 4]);
    b[16] = char(ch % 3);
    putFloat(b, 17, 5000.0f + 1000.0f * ch);
    b[21] = char(slopes[(ch + 1) % 4]);
    b[22] = char((ch + 1) % 3);
    b[23] = char(ch == 3 ? 1 : 0);
    for (int n = 1; n <= bandCount(ch); ++n) {
        const int at = kBandsAt + kBlockBand * (n - 1);
        b[at + 4] = char((n * 13 + ch * 5) % 241);       // gain -12.0 .. 12.0
        b[at + 5] = char(4 + (n * 11 + ch) % 147);       // Q 0.4 .. 15.0
    }
    return b;
}

}  // namespace

class tst_window_e2e : public QObject {
    Q_OBJECT

    // Every field of channel ch as the window shows it equals block b.
    void checkChannelShown(MainWindowRig& rig, int ch, const QByteArray& b)
    {
        const QString n = QString::number(ch);
        auto* level = rig.find<QLineEdit>(QStringLiteral("editChannelLevel") + n);
        QVERIFY(level);
        QCOMPARE(level->text().toFloat(), floatAt(b, 3));
        auto* mute = rig.find<PushButtonSwitch>(QStringLiteral("switchChannelMute") + n);
        auto* phase = rig.find<PushButtonSwitchText>(QStringLiteral("switchChannelPhase") + n);
        QVERIFY(mute && phase);
        QCOMPARE(int(mute->value()), int(std::uint8_t(b[1])));
        QCOMPARE(int(phase->value()), int(std::uint8_t(b[2])));
        // The field shows the delay on its step; the window keeps it to 0.1 ms.
        auto* delay = rig.find<QLineEdit>(QStringLiteral("editDelay") + n);
        QVERIFY(delay);
        QVERIFY(qAbs(delay->text().toFloat() - floatAt(b, 7)) <= AppDefaults.DELAY_STEP_MS);
        QCOMPARE(rig.window().bottom()->m_car->getDelay(ch), floatAt(b, 7));
        QCOMPARE(int(rig.window().title()->routeMask(ch)), int(std::uint8_t(b[0])));
        QCOMPARE(int(rig.window().page(ch)->curveConfig()->peqPassValue()), int(std::uint8_t(b[23])));

        CurveDataManager* curves = CurveDataManager::instance();
        const CurveInfo* hpf = curves->pointParams(ch, HPF_POINT_ID);
        const CurveInfo* lpf = curves->pointParams(ch, LPF_POINT_ID);
        QVERIFY(hpf && lpf);
        QCOMPARE(hpf->freq, floatAt(b, 11));
        QCOMPARE(int(hpf->passSlope), int(b[15]));
        QCOMPARE(int(hpf->passType), int(b[16]));
        QCOMPARE(lpf->freq, floatAt(b, 17));
        QCOMPARE(int(lpf->passSlope), int(b[21]));
        QCOMPARE(int(lpf->passType), int(b[22]));
        for (int band = 1; band <= bandCount(ch); ++band) {
            const int at = kBandsAt + kBlockBand * (band - 1);
            const CurveInfo* info = curves->pointParams(ch, band);
            QVERIFY2(info, qPrintable(QStringLiteral("ch %1 band %2").arg(ch).arg(band)));
            QCOMPARE(info->freq, floatAt(b, at));
            QCOMPARE(info->gain, (std::uint8_t(b[at + 4]) - 120) / 10.0f);
            QCOMPARE(info->q, std::uint8_t(b[at + 5]) / 10.0f);
        }
    }

private slots:
    void connectFillsEveryPanelWithoutWriting_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("VT40") << int(SimulatedVT40::VT40);
        QTest::newRow("VT40B") << int(SimulatedVT40::VT40B);
        QTest::newRow("VT40C") << int(SimulatedVT40::VT40C);
    }
    void connectFillsEveryPanelWithoutWriting()
    {
        QFETCH(int, variant);
        MainWindowRig rig{SimulatedVT40::Variant(variant)};
        for (int ch = 1; ch <= 7; ++ch)
            QVERIFY(rig.device().setBlock(ch, distinctChannelBlock(rig.block(ch), ch)));
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        for (int ch = 1; ch <= 7; ++ch) {
            checkChannelShown(rig, ch, rig.block(ch));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(rig.parameterWrites().isEmpty(), "the read-out wrote to the device");
    }

    // A saved mode file is the device's own image of its blocks.
    void savedModeFileIsTheDeviceImage()
    {
        MainWindowRig rig(SimulatedVT40::VT40);
        for (int ch = 1; ch <= 7; ++ch)
            QVERIFY(rig.device().setBlock(ch, distinctChannelBlock(rig.block(ch), ch)));
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        QTemporaryDir dir;
        const QString path = longChinesePath(dir.path(), 300, QStringLiteral(".dat"));
        Answerer answer(path);
        action(rig, "actionExport")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(MODE_IMAGE_SIZE), 5000);
        const QByteArray saved = readFile(path);
        const QByteArray device = rig.device().modeImage();
        QCOMPARE(saved.left(5), QByteArray("UVT40"));
        for (int ch = 1; ch <= 7; ++ch) {
            const int rec = modeChannelOffset(ch);
            QCOMPARE(saved.mid(rec, kBandsAt), device.mid(rec, kBandsAt));
            for (int n = 1; n <= 31; ++n) {
                const int at = rec + kBandsAt + kModeBand * (n - 1);
                const QByteArray want = n <= bandCount(ch) ? device.mid(at, kModeBand) : QByteArray(kModeBand, '\0');
                QVERIFY2(saved.mid(at, kModeBand) == want, qPrintable(QStringLiteral("ch %1 band %2").arg(ch).arg(n)));
            }
        }
        QCOMPARE(saved.mid(MODE_TONE_TAIL_OFFSET, MODE_TONE_TAIL_SIZE),
                 device.mid(MODE_TONE_TAIL_OFFSET, MODE_TONE_TAIL_SIZE));
    }

    // A loaded mode file shows in every panel and the device ends up holding it.
    void loadedModeFileShowsAndReachesTheDevice()
    {
        MainWindowRig rig(SimulatedVT40::VT40);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        // The image of other blocks, built by the simulated device itself.
        SimulatedVT40 other(SimulatedVT40::VT40);
        for (int ch = 1; ch <= 7; ++ch)
            QVERIFY(other.setBlock(ch, distinctChannelBlock(other.block(ch), ch + 1)));
        const QByteArray image = other.modeImage();
        QTemporaryDir dir;
        const QString path = longChinesePath(dir.path(), 300, QStringLiteral(".dat"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(image);
        }
        Answerer answer(path);
        action(rig, "actionImport")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(rig.device().uploadsApplied() >= 1, 20000);
        MainWindowRig::settle();
        for (int ch = 1; ch <= 7; ++ch) {
            QCOMPARE(rig.block(ch).left(kBandsAt), other.block(ch).left(kBandsAt));
            checkChannelShown(rig, ch, other.block(ch));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Export writes the six presets; import brings an archive back; a
    // device that refuses a piece mid-import ends the transfer as failed.
    void archiveOutAndBackIn()
    {
        MainWindowRig rig(SimulatedVT40::VT40B);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());
        SimulatedVT40 other(SimulatedVT40::VT40B);
        for (int n = 1; n <= ARCHIVE_MODE_COUNT; ++n) {
            QByteArray preset = rig.device().preset(n);
            preset[modeChannelOffset(1) + 1] = char(n % 2);
            putFloat(preset, modeChannelOffset(2) + 3, -1.0f * n);
            QVERIFY(rig.device().setPreset(n, preset));
        }

        QTemporaryDir dir;
        const QString path = longChinesePath(dir.path(), 300, QStringLiteral(".datAll"));
        QProgressDialog* progress = rig.window().progressDialog();
        {
            Answerer answer(path);
            action(rig, "actionExportAll")->trigger();
            QVERIFY(progress->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 30000);
        }
        QVERIFY(!progress->isVisible());
        const QByteArray archive = readFile(path);
        QCOMPARE(archive.size(), ARCHIVE_FILE_SIZE);
        for (int n = 1; n <= ARCHIVE_MODE_COUNT; ++n)
            QCOMPARE(archive.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (n - 1), MODE_IMAGE_SIZE),
                     rig.device().preset(n));

        // Back in, after the presets changed on the device.
        for (int n = 1; n <= ARCHIVE_MODE_COUNT; ++n)
            QVERIFY(rig.device().setPreset(n, other.preset(n)));
        {
            Answerer answer(path);
            action(rig, "actionImportAll")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 30000);
        }
        QVERIFY(!progress->isVisible());
        for (int n = 1; n <= ARCHIVE_MODE_COUNT; ++n)
            QCOMPARE(rig.device().preset(n), archive.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (n - 1), MODE_IMAGE_SIZE));

        // Refused mid-import: the dialog stays with the failure, which says
        // the presets may be partly written.
        rig.device().setRefuseTarget(0, 0xF1);
        {
            Answerer answer(path);
            action(rig, "actionImportAll")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 30000);
        }
        rig.device().setRefuseTarget(-1, 0);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->labelText(), QStringLiteral("传输异常!\n预设可能只写入了一部分!"));
        QTest::mouseClick(rig.find<QPushButton>(QStringLiteral("pushButtonProgressCancel")), Qt::LeftButton);
        QVERIFY(!progress->isVisible());
    }
};

QTEST_MAIN(tst_window_e2e)
#include "tst_window_e2e.moc"
