// Archive transfers through the real window against the simulated VT40: a
// refused or failed export or import leaves its progress bar where it
// stopped (empty when nothing moved), never full, beside the failure text;
// a good transfer ends with the dialog closed. A link lost mid-way ends an
// archive transfer or a mode-file upload at once, as the window says.
#include <QDir>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Bytes.h"
#include "FileRefusalText.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "ModeImageSamples.h"
#include "PushButtonSwitch.h"
#include "SimDeviceState.h"
#include "TestFiles.h"
#include "TestWaits.h"
#include "WindowFiles.h"

namespace {

const QString kPartlyWritten = QStringLiteral("传输异常!\n预设可能只写入了一部分!");
const QString kFailed = QStringLiteral("传输异常!");

// An archive whose preset 4 holds a Q the tool's controls could not set,
// and what the window says of it.
QByteArray hostileArchive()
{
    using namespace ModeSample;
    QByteArray archive = ModeSample::archive(2);
    putFloat(archive, ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * 3 + modeChannelOffset(6) + band(2) + BAND_Q, -5);
    return archive;
}

QString hostileText()
{
    FileRefusal refusal;
    refusal.request = FUNC_IMPORT_ALL_FILE;
    refusal.reason = FILE_REFUSED_VALUE;
    refusal.field = MODE_FIELD_BAND_Q;
    refusal.channel = 6;
    refusal.band = 2;
    refusal.preset = 4;
    return FileRefusalText::text(refusal);
}

QString refusalText(int request, int reason)
{
    FileRefusal refusal;
    refusal.request = request;
    refusal.reason = reason;
    return FileRefusalText::text(refusal);
}

}  // namespace

class tst_window_transfers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void barShowsWhereTransferStopped_data();
    void barShowsWhereTransferStopped();
    void lostLinkEndsTransfer_data();
    void lostLinkEndsTransfer();

private:
    MainWindowRig& rig() { return *m_rig; }
    // The last percent of `funcId` the device side reported from result
    // `from` on; -1 when none.
    int lastPercent(int funcId, int from) const;
    // Requests of any kind the device received to system address `address`.
    int requestsTo(int address) const;

    std::unique_ptr<MainWindowRig> m_rig;
    QTemporaryDir m_dir;
};

void tst_window_transfers::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QVERIFY(m_dir.isValid());
    m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40B, true, 200, 20);
}

// Connected to a device that answers.
void tst_window_transfers::init()
{
    rig().device().setSilent(false);
    rig().device().setTargetFaultAt(0, SimLayout::kAddrArchive, 0, SimulatedVT40::TargetFault::Refused);
    if (rig().window().isDeviceConnected())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(rig().find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), kWaitMs);
    QVERIFY(rig().connectDevice());
}

void tst_window_transfers::cleanup()
{
    QProgressDialog* progress = rig().window().progressDialog();
    if (progress->isVisible())
        QTest::mouseClick(rig().find<QPushButton>(QStringLiteral("pushButtonProgressCancel")), Qt::LeftButton);
}

void tst_window_transfers::cleanupTestCase()
{
    m_rig.reset();
}

int tst_window_transfers::lastPercent(int funcId, int from) const
{
    int last = -1;
    const QList<QPair<int, int>>& results = m_rig->traffic().results;
    for (int i = from; i < results.size(); ++i)
        if (results[i].first == funcId && results[i].second >= 0 && results[i].second <= 100)
            last = results[i].second;
    return last;
}

int tst_window_transfers::requestsTo(int address) const
{
    int n = 0;
    for (const SimulatedVT40::Request& r : m_rig->device().requests())
        n += r.parse == SimFrame::ParseStatus::Ok && r.frame.module == 0 && r.frame.address == address;
    return n;
}

void tst_window_transfers::barShowsWhereTransferStopped_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("file");   // "good", "hostile", "short", "folder"
    QTest::addColumn<int>("silentAt");   // archive piece at which the device falls silent; 0 none
    QTest::addColumn<int>("refusedAt");  // archive piece the device refuses; 0 none
    QTest::addColumn<QString>("text");   // the failure shown; empty for a good transfer

    QTest::newRow("import, hostile archive") << false << "hostile" << 0 << 0 << hostileText();
    QTest::newRow("import, archive cut short")
        << false << "short" << 0 << 0 << refusalText(FUNC_IMPORT_ALL_FILE, FILE_REFUSED_SIZE);
    QTest::newRow("import, device silent mid-way") << false << "good" << 40 << 0 << kPartlyWritten;
    QTest::newRow("import, device silent at the last piece") << false << "good" << 108 << 0 << kPartlyWritten;
    QTest::newRow("import, piece refused mid-way") << false << "good" << 0 << 60 << kPartlyWritten;
    QTest::newRow("export into a folder")
        << true << "folder" << 0 << 0 << refusalText(FUNC_EXPORT_ALL_FILE, FILE_REFUSED_NOT_REGULAR);
    QTest::newRow("export, device silent mid-way") << true << "good" << 30 << 0 << kFailed;
    QTest::newRow("export, piece refused mid-way") << true << "good" << 0 << 50 << kFailed;
    QTest::newRow("export, refused at the last piece") << true << "good" << 0 << 108 << kFailed;
    QTest::newRow("good export") << true << "good" << 0 << 0 << QString();
    QTest::newRow("good import") << false << "good" << 0 << 0 << QString();
}

void tst_window_transfers::barShowsWhereTransferStopped()
{
    QFETCH(bool, exporting);
    QFETCH(QString, file);
    QFETCH(int, silentAt);
    QFETCH(int, refusedAt);
    QFETCH(QString, text);

    const QString path = m_dir.filePath(QStringLiteral("%1.datAll").arg(QTest::currentDataTag()));
    QByteArray archive = ModeSample::archive(3);
    if (file == QLatin1String("hostile"))
        archive = hostileArchive();
    else if (file == QLatin1String("short"))
        archive.chop(1);
    if (file == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (!exporting)
        QVERIFY(writeFile(path, archive));

    if (silentAt)
        rig().device().setTargetFaultAt(0, SimLayout::kAddrArchive, silentAt, SimulatedVT40::TargetFault::Silent);
    if (refusedAt)
        rig().device().setTargetFaultAt(0, SimLayout::kAddrArchive, refusedAt, SimulatedVT40::TargetFault::Refused);
    const int funcId = exporting ? FUNC_EXPORT_ALL_FILE : FUNC_IMPORT_ALL_FILE;
    const int from = rig().traffic().results.size();
    QProgressDialog* progress = rig().window().progressDialog();
    auto* cancel = rig().find<QPushButton>(QStringLiteral("pushButtonProgressCancel"));

    NoticeCloser notices;  // a lost link is said as well
    triggerWithFile(rig(), exporting ? "actionExportAll" : "actionImportAll", path);
    QVERIFY(progress->isVisible());
    // The device side has reported the end, and the window has taken it.
    const auto ended = [&] {
        const QList<QPair<int, int>>& results = rig().traffic().results;
        for (int i = from; i < results.size(); ++i)
            if (results[i].first == funcId && (results[i].second == TRANSFER_DONE || results[i].second == TRANSFER_FAILED))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), kWaitMs);
    MainWindowRig::settle();
    QVERIFY(!rig().window().transferRunning());

    if (text.isEmpty()) {
        // Ends as before: the dialog goes, cancel enabled for the next one.
        QVERIFY(!progress->isVisible());
        QVERIFY(cancel->isEnabled());
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m) {
            const QByteArray preset = archive.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE);
            if (exporting)
                QCOMPARE(readFile(path).mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE),
                         rig().device().preset(m));
            else
                QCOMPARE(rig().device().preset(m), preset);
        }
        return;
    }

    // The failure with its text, the bar where the transfer stopped.
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->labelText(), text);
    QVERIFY(cancel->isEnabled());
    QVERIFY2(progress->value() < progress->maximum(), qPrintable(QString::number(progress->value())));
    const int reported = lastPercent(funcId, from);
    QCOMPARE(progress->value(), qMax(0, qMin(reported, 99)));
    // Mid-way it shows how far the transfer got.
    if (silentAt > 1 || refusedAt > 1)
        QVERIFY(progress->value() > 0);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!progress->isVisible());
    if (silentAt)
        QTRY_VERIFY_WITH_TIMEOUT(!rig().window().isDeviceConnected(), kWaitMs);
}

// Mid-way through a transfer the device leaves the heart-beat's status read
// unanswered, and answers everything else. The window says the link is
// lost and the transfer failed, and the transfer has stopped: at most the
// piece already on its way reaches the device. Connected again, the device
// gets one unmute after an import and no piece, and the window shows what
// the device holds.
void tst_window_transfers::lostLinkEndsTransfer_data()
{
    QTest::addColumn<QString>("transfer");
    QTest::newRow("import") << "import";
    QTest::newRow("export") << "export";
    QTest::newRow("mode-file upload") << "upload";
}

void tst_window_transfers::lostLinkEndsTransfer()
{
    QFETCH(QString, transfer);
    const bool upload = transfer == QLatin1String("upload");
    const int address = upload ? SimLayout::kAddrModeFile : SimLayout::kAddrArchive;
    const QString path = m_dir.filePath(QStringLiteral("cut-%1").arg(transfer));
    if (transfer == QLatin1String("import")) {
        QVERIFY(writeFile(path, ModeSample::archive(6)));
    } else if (upload) {
        // Levels the device does not hold, shown by the window from the load on.
        QByteArray file = rig().device().modeImage();
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
            ModeSample::putFloat(file, modeChannelOffset(ch) + ModeRecord::LEVEL, -20.5f - ch);
        QVERIFY(writeFile(path, file));
        rig().device().setAnswerDelay(40);  // the upload outlasts a heart-beat
    }
    const int uploads = rig().device().uploadsApplied();
    NoticeCloser notices;
    triggerWithFile(rig(), upload ? "actionImport" : transfer == QLatin1String("import") ? "actionImportAll"
                                                                                          : "actionExportAll",
                    path);
    QTRY_VERIFY_WITH_TIMEOUT(requestsTo(address) >= 3, kWaitMs);
    rig().device().setTargetFaultAt(0, SimLayout::kAddrStatus, 1, SimulatedVT40::TargetFault::Unanswered);

    QTRY_VERIFY_WITH_TIMEOUT(!rig().window().isDeviceConnected(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(notices.said(QStringLiteral("连接超时!")), kWaitMs);
    QProgressDialog* progress = rig().window().progressDialog();
    if (upload) {
        QTRY_VERIFY_WITH_TIMEOUT(notices.said(refusalText(FUNC_LOAD_MODE_FILE, FILE_REFUSED_TRANSFER_FAILED)), kWaitMs);
    } else {
        QVERIFY(!rig().window().transferRunning());
        QVERIFY(progress->isVisible());
        QVERIFY(progress->labelText().startsWith(kFailed));
    }
    // The executor ended the transfer before the window heard of the loss.
    const int piecesAtFailure = requestsTo(address);
    const int mutesAtFailure = rig().payloadsTo(0, System_Master_Mute).size();
    if (!upload)
        QTest::mouseClick(rig().find<QPushButton>(QStringLiteral("pushButtonProgressCancel")), Qt::LeftButton);

    rig().device().setTargetFaultAt(0, SimLayout::kAddrStatus, 0, SimulatedVT40::TargetFault::Unanswered);
    rig().device().setAnswerDelay(0);
    QTRY_VERIFY_WITH_TIMEOUT(rig().find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), kWaitMs);
    QVERIFY(rig().connectDevice());
    QVERIFY(WindowFiles::drained(rig()));

    QVERIFY2(requestsTo(address) <= piecesAtFailure + 1,
             qPrintable(QStringLiteral("%1 pieces after the failure").arg(requestsTo(address) - piecesAtFailure)));
    const QList<QByteArray> mutes = rig().payloadsTo(0, System_Master_Mute).mid(mutesAtFailure);
    if (transfer == QLatin1String("import"))
        QCOMPARE(mutes, QList<QByteArray>{QByteArray(1, '\0')});
    else
        QVERIFY(mutes.isEmpty());
    QCOMPARE(rig().blockByte(0, SimLayout::kSysMasterMute), 0);
    QCOMPARE(int(rig().find<PushButtonSwitch>(QStringLiteral("switchMainMute"))->value()), 0);
    if (transfer == QLatin1String("export"))
        QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(rig().device().uploadsApplied(), uploads);
    // The window shows what the device holds, all of it.
    QVERIFY(!rig().find<QWidget>(QStringLiteral("labelReadOutIncomplete"))->isVisible());
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        QCOMPARE(rig().find<QLineEdit>(QStringLiteral("editChannelLevel%1").arg(ch))->text().toFloat(),
                 rig().blockFloat(ch, ModeRecord::LEVEL));
}

QTEST_MAIN(tst_window_transfers)
#include "tst_window_transfers.moc"
