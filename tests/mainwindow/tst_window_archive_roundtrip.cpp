// The presets a device holds restore the device: through the real window
// against the simulated VT40 of each model, presets holding any state a
// device can hold (DeviceStates.h) are exported to an archive, changed, and
// imported again. A preset the import would refuse is exported corrected,
// and the user is told.
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "DeviceStates.h"
#include "Dialog.h"
#include "FileRefusalText.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"
#include "WindowFiles.h"

using namespace WindowFiles;

class tst_window_archive_roundtrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void archiveRestoresThePresets_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("VT40") << int(SimulatedVT40::VT40);
        QTest::newRow("VT40B") << int(SimulatedVT40::VT40B);
        QTest::newRow("VT40C") << int(SimulatedVT40::VT40C);
    }

    // The presets the device holds, exported and imported into a device
    // whose presets changed, are the presets again, byte for byte.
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

QTEST_MAIN(tst_window_archive_roundtrip)
#include "tst_window_archive_roundtrip.moc"
