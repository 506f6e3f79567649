// What the tool saves, and what the device exports, restores the device:
// through the real window against the simulated VT40 of each model, a
// device holding any state a device can hold (DeviceStates.h) is saved to a
// mode file, changed, and loaded again; its presets are exported to an
// archive, changed, and imported again. A preset the import would refuse
// is exported corrected, and the user is told.
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "DeviceStates.h"
#include "Dialog.h"
#include "FileRefusalText.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "ModeImageCheck.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"
#include "WindowFiles.h"

using namespace WindowFiles;

namespace {

// Where channel block `now` differs from `original` in what a mode file
// restores: all but the bands the channel lacks. A save keeps the delay to
// 0.1 ms (after the car panel's 0.023 ms step), so the delay comes back on
// that grid, within half of each.
QString channelDifference(const QByteArray& original, const QByteArray& now, int ch)
{
    using namespace ModeRecord;
    if (original.left(DELAY) != now.left(DELAY))
        return QStringLiteral("CH%1 routing, mute, phase or level").arg(ch);
    const float was = floatAt(original, DELAY);
    const float is = floatAt(now, DELAY);
    const float tenths = is * 10;
    if (std::fabs(is - was) > 0.05f + 0.0115f + 1e-4f || std::fabs(tenths - std::round(tenths)) > 1e-3f)
        return QStringLiteral("CH%1 delay %2, was %3").arg(ch).arg(double(is)).arg(double(was));
    if (original.mid(HPF, BANDS - HPF) != now.mid(HPF, BANDS - HPF))
        return QStringLiteral("CH%1 crossover or pass-through").arg(ch);
    for (int n = 1; n <= ModeLimits::bandCountOf(ch); ++n) {
        const int at = DeviceState::bandAt(n);
        if (original.mid(at, DeviceState::BAND_ENTRY) != now.mid(at, DeviceState::BAND_ENTRY))
            return QStringLiteral("CH%1 band %2").arg(ch).arg(n);
    }
    return QString();
}

}  // namespace

class tst_window_file_roundtrip : public QObject {
    Q_OBJECT

    // Channel and tone blocks of the device.
    static QList<QByteArray> blocks(MainWindowRig& rig)
    {
        QList<QByteArray> all;
        for (int b : {1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
            all << rig.block(b);
        return all;
    }

    // One row per model.
    static void modelsData()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("VT40") << int(SimulatedVT40::VT40);
        QTest::newRow("VT40B") << int(SimulatedVT40::VT40B);
        QTest::newRow("VT40C") << int(SimulatedVT40::VT40C);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The device's state, saved by the window and loaded back into a
    // changed device, is the device's state again.
    void modeFileRestoresTheDevice_data() { modelsData(); }

    void modeFileRestoresTheDevice()
    {
        QFETCH(int, variant);
        MainWindowRig rig{SimulatedVT40::Variant(variant)};
        QVERIFY(DeviceState::apply(rig.device(), 1));
        const QList<QByteArray> original = blocks(rig);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        // Nothing to correct, nothing refused: no notice comes up.
        NoticeCloser notices;
        const QString path = m_dir.filePath(QStringLiteral("state-%1.dat").arg(variant));
        QVERIFY(save(rig, path));
        QVERIFY(accepted(readFile(path)));
        QVERIFY(drained(rig));
        QCOMPARE(correctionResults(rig), 0);

        QVERIFY(DeviceState::apply(rig.device(), 4));
        QVERIFY(blocks(rig) != original);
        QVERIFY(load(rig, path));
        QCOMPARE(notices.texts, QStringList());
        QCOMPARE(rig.device().lastUpload(), readFile(path));
        const QList<QByteArray> now = blocks(rig);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            const QString why = channelDifference(original[ch - 1], now[ch - 1], ch);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        for (int t = 0; t < 4; ++t)
            QCOMPARE(now[OUTPUT_CHANNEL_COUNT + t], original[OUTPUT_CHANNEL_COUNT + t]);
    }

    // The presets the device holds, exported and imported into a device
    // whose presets changed, are the presets again, byte for byte.
    void archiveRestoresThePresets_data() { modelsData(); }

    void archiveRestoresThePresets()
    {
        QFETCH(int, variant);
        MainWindowRig rig{SimulatedVT40::Variant(variant)};
        QList<QByteArray> presets;
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m) {
            QVERIFY(DeviceState::apply(rig.device(), 10 + m));
            presets << rig.device().modeImage();
            QVERIFY(rig.device().setPreset(m, presets.last()));
        }
        QVERIFY(DeviceState::apply(rig.device(), 2));
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        NoticeCloser notices;
        const QString path = m_dir.filePath(QStringLiteral("presets-%1.datAll").arg(variant));
        QProgressDialog* progress = rig.window().progressDialog();
        triggerWithFile(rig, "actionExportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 4 * kWait);
        QVERIFY(!progress->isVisible());  // done, not failed
        const QByteArray archive = readFile(path);
        QCOMPARE(archive.size(), ARCHIVE_FILE_SIZE);
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QCOMPARE(archive.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE), presets[m - 1]);
        QVERIFY(drained(rig));
        QCOMPARE(correctionResults(rig), 0);
        QCOMPARE(notices.texts, QStringList());

        const QByteArray other = ModeSample::modeImage(8);
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QVERIFY(rig.device().setPreset(m, other));
        triggerWithFile(rig, "actionImportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 4 * kWait);
        QVERIFY(!progress->isVisible());
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QCOMPARE(rig.device().preset(m), presets[m - 1]);
        QCOMPARE(notices.texts, QStringList());
    }

    // A preset the device holds with values the import would refuse: the
    // export writes them corrected and says so, and the archive imports.
    void corruptedPresetExportsCorrected()
    {
        MainWindowRig rig{SimulatedVT40::VT40C};
        using namespace ModeSample;
        QByteArray spoiled = modeImage(6);
        putFloat(spoiled, modeChannelOffset(2) + DELAY, 1e30f);
        putFloat(spoiled, modeChannelOffset(5) + band(3) + BAND_Q, 20.0f);
        QVERIFY(rig.device().setPreset(3, spoiled));
        QByteArray corrected = spoiled;
        putFloat(corrected, modeChannelOffset(2) + DELAY, ModeLimits::DELAY_HIGHEST_MS);
        putFloat(corrected, modeChannelOffset(5) + band(3) + BAND_Q, ModeLimits::BAND_Q_MAX);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        const QString path = m_dir.filePath(QStringLiteral("corrected.datAll"));
        NoticeReader notice(DialogReset::staticMetaObject);  // not the progress dialog
        triggerWithFile(rig, "actionExportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(notice.seen, 4 * kWait);
        QCOMPARE(notice.text, FileRefusalText::correctedText(FUNC_EXPORT_ALL_FILE));
        QVERIFY(!rig.window().transferRunning());
        QVERIFY(!rig.window().progressDialog()->isVisible());
        const QByteArray archive = readFile(path);
        QCOMPARE(archive.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * 2, MODE_IMAGE_SIZE), corrected);

        NoticeCloser notices;
        QVERIFY(rig.device().setPreset(3, modeImage(8)));
        triggerWithFile(rig, "actionImportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 4 * kWait);
        QVERIFY(!rig.window().progressDialog()->isVisible());
        QCOMPARE(rig.device().preset(3), corrected);
        QCOMPARE(notices.texts, QStringList());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_window_file_roundtrip)
#include "tst_window_file_roundtrip.moc"
