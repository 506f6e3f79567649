// The presets a device holds restore the device: through the real window
// against the simulated VT40 of each model, presets holding any state a
// device can hold (DeviceStates.h) are exported to an archive, changed, and
// imported again. A preset the import would refuse, or a slot never stored
// (no "UVT40" marker), is exported corrected, and the user is told; an
// archive whose preset lacks its marker is refused naming the preset.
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

    // Two slots the device never stored, one all 0xFF and one all zero: the
    // export writes them with their marker and values the import accepts,
    // logs them and says so once; the archive imports, and every preset the
    // device held comes back byte for byte.
    void emptySlotsExportWithTheirMarker()
    {
        MainWindowRig rig{SimulatedVT40::VT40B};
        QList<QByteArray> presets;
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m) {
            QVERIFY(DeviceState::apply(rig.device(), 20 + m));
            presets << rig.device().modeImage();
        }
        presets[1] = QByteArray(MODE_IMAGE_SIZE, '\xFF');
        presets[4] = QByteArray(MODE_IMAGE_SIZE, '\0');
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QVERIFY(rig.device().setPreset(m, presets[m - 1]));
        QVERIFY(DeviceState::apply(rig.device(), 2));
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        for (int m : {2, 5})
            QTest::ignoreMessage(
                QtDebugMsg,
                qPrintable(QStringLiteral("exportAllFile: preset %1 corrected, offset 0: UVT40 marker missing -> written")
                               .arg(m)));
        const QString path = m_dir.filePath(QStringLiteral("slots.datAll"));
        NoticeReader notice(DialogReset::staticMetaObject);
        triggerWithFile(rig, "actionExportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(notice.seen, 4 * kWait);
        QCOMPARE(notice.text, FileRefusalText::correctedText(FUNC_EXPORT_ALL_FILE));
        QVERIFY(!rig.window().transferRunning());
        QVERIFY(!rig.window().progressDialog()->isVisible());
        QCOMPARE(correctionResults(rig), 1);
        const QByteArray archive = readFile(path);
        QCOMPARE(archive.size(), ARCHIVE_FILE_SIZE);
        QList<QByteArray> written;
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            written << archive.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE);
        for (int m : {1, 3, 4, 6})
            QCOMPARE(written[m - 1], presets[m - 1]);
        for (int m : {2, 5}) {
            QCOMPARE(written[m - 1].left(5), QByteArray("UVT40"));
            QVERIFY(checkModeImage(reinterpret_cast<const std::uint8_t*>(written[m - 1].constData()), MODE_IMAGE_SIZE,
                                   ModeImageSource::DevicePreset)
                        .ok());
        }

        NoticeCloser notices;
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QVERIFY(rig.device().setPreset(m, ModeSample::modeImage(8)));
        triggerWithFile(rig, "actionImportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), 4 * kWait);
        QVERIFY(!rig.window().progressDialog()->isVisible());
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QCOMPARE(rig.device().preset(m), written[m - 1]);
        QCOMPARE(notices.texts, QStringList());
    }

    // An archive made elsewhere whose preset has no marker: refused before
    // anything is sent, the dialog naming the preset.
    void presetWithoutMarkerIsRefused()
    {
        MainWindowRig rig{SimulatedVT40::VT40B};
        QVERIFY(rig.connectDevice());
        QByteArray archive = ModeSample::archive(5);
        archive.replace(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * 3, MODE_IMAGE_SIZE, QByteArray(MODE_IMAGE_SIZE, '\xFF'));
        const QString path = m_dir.filePath(QStringLiteral("unmarked.datAll"));
        QVERIFY(writeFile(path, archive));
        QList<QByteArray> before;
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            before << rig.device().preset(m);
        rig.device().clearRequests();

        QProgressDialog* progress = rig.window().progressDialog();
        triggerWithFile(rig, "actionImportAll", path);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), kWait);
        QVERIFY(progress->isVisible());
        FileRefusal expected;
        expected.request = FUNC_IMPORT_ALL_FILE;
        expected.reason = FILE_REFUSED_MAGIC;
        expected.preset = 4;
        QCOMPARE(progress->labelText(), FileRefusalText::text(expected));
        QVERIFY(progress->labelText().contains(QStringLiteral("预设4")));
        QVERIFY(drained(rig));
        QVERIFY(rig.parameterWrites().isEmpty());  // no mute, no piece
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
            QCOMPARE(rig.device().preset(m), before[m - 1]);
        QTest::mouseClick(rig.find<QPushButton>(QStringLiteral("pushButtonProgressCancel")), Qt::LeftButton);
        QVERIFY(!progress->isVisible());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_window_archive_roundtrip)
#include "tst_window_archive_roundtrip.moc"
