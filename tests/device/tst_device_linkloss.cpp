// A lost link ends the file transfer it carried: an archive import or
// export, or a mode-file upload, fails at once and nothing more is sent for
// it, whatever comes back later; connected again, the device gets the unmute
// an import owes it once, and is read out.
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "DeviceBlocks.h"
#include "DeviceTestSupport.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"
#include "VirtualDeviceDW510Executor.h"

namespace {

const QByteArray kUnmuteFrame = hexBytes("E0 A2 05 00 B7 00 0D 00 A4");

QByteArray identity()
{
    QByteArray t("R950-A-VT40B");
    while (t.size() < IDENTITY_TEXT_SIZE)
        t.append('s');
    return t;
}

bool isTransferFrame(int id)
{
    return id == System_All_Mode || id == System_Mode_File;
}

}  // namespace

class TestDeviceLinkLoss : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lostLinkEndsTransfer_data();
    void lostLinkEndsTransfer();

private:
    // Connects, verifies the identity and answers the read-out whole.
    bool link();
    // Answers what is unanswered, as a device taking every transfer step,
    // and sends a piece the limiter holds, until `pieces` transfer requests
    // were answered.
    void advance(int pieces);
    void answer(int i);
    void startTransfer(const QString& transfer);

    QTemporaryDir m_dir;
    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    FakeTransport m_transport;
    QByteArray m_preset = ModeSample::modeImage(5);
};

void TestDeviceLinkLoss::init()
{
    QVERIFY(m_dir.isValid());
    m_transport = FakeTransport();
    startExecutor(m_executor, m_transport, m_sink, m_results, [](VirtualDeviceDW510Executor& e) {
        e.setHeartInterval(3600 * 1000);  // ticks are fired by the test
        e.setLimitInterval(3600 * 1000);  // a held piece goes when the test says
    });
    QVERIFY(link());
}

void TestDeviceLinkLoss::cleanup()
{
    stopExecutor(m_executor, m_sink, m_results);
}

bool TestDeviceLinkLoss::link()
{
    const int identityRead = connectWithIdentity(*m_executor, *m_sink, identity());
    if (identityRead < 0)
        return false;
    for (int i = identityRead + 1; i < m_sink->count(); ++i)
        answer(i);
    return true;
}

void TestDeviceLinkLoss::answer(int i)
{
    if (!m_sink->at(i).request)
        return;
    const QByteArray f = m_sink->frame(i);
    const int id = m_sink->idAt(i);
    if (id == System_Read_Module) {
        const int block = std::uint8_t(f[7]);
        m_sink->answer(i, dataAnswer(block, QByteArray(blockSize(block), '\0')));
    } else if (id == DW510_System_DSPEnable && f[4] == char(CMD_READ)) {
        m_sink->answer(i, dataAnswer(0, hexBytes("01")));
    } else if (id == System_All_Mode && f[4] == char(CMD_READ)) {
        // An export read: its header echoed, the preset's bytes after it.
        const int start = std::uint8_t(f[7]) | std::uint8_t(f[8]) << 8;
        m_sink->answer(i, dataAnswer(0, f.mid(7, 6) + m_preset.mid(start, std::uint8_t(f[9]))) + char(0x33));
    } else {
        m_sink->answer(i, acceptedAnswer());
    }
}

void TestDeviceLinkLoss::advance(int pieces)
{
    int answered = 0;
    for (int i = 0; answered < pieces;) {
        if (i == m_sink->count()) {
            const int before = m_sink->count();
            m_executor->on_limitTimeOut();
            QVERIFY2(m_sink->count() > before, "the transfer sent nothing more");
            continue;
        }
        if (m_sink->at(i).request && isTransferFrame(m_sink->idAt(i)))
            ++answered;
        answer(i++);
    }
}

void TestDeviceLinkLoss::startTransfer(const QString& transfer)
{
    QString path;
    int funcId = 0;
    if (transfer == "import") {
        path = m_dir.filePath("in.datAll");
        QVERIFY(writeFile(path, ModeSample::archive(4)));
        funcId = FUNC_IMPORT_ALL_FILE;
    } else if (transfer == "export") {
        path = m_dir.filePath("out.datAll");
        funcId = FUNC_EXPORT_ALL_FILE;
    } else {
        path = m_dir.filePath("mode.dat");
        QVERIFY(writeFile(path, ModeSample::modeImage(9)));
        funcId = FUNC_LOAD_MODE_FILE;
    }
    const QByteArray utf8 = path.toUtf8();
    m_executor->on_systemFunc(newFileRequest(funcId, CATEGORY_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size()))),
                              false);
    QVERIFY(m_executor->isTransferRunning());
}

// The link goes while the transfer's next piece is on its way, or while it
// waits in the limiter (archive pieces pass through it).
void TestDeviceLinkLoss::lostLinkEndsTransfer_data()
{
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("held");
    const char* losses[] = {"status read timed out", "no device", "device not found", "transport closed",
                            "disconnect", "connect again"};
    for (const char* transfer : {"import", "export", "upload"}) {
        for (const char* loss : losses) {
            QTest::addRow("%s, %s, piece on its way", transfer, loss) << transfer << loss << false;
            if (QByteArray(transfer) != "upload")
                QTest::addRow("%s, %s, piece held", transfer, loss) << transfer << loss << true;
        }
    }
}

void TestDeviceLinkLoss::lostLinkEndsTransfer()
{
    QFETCH(QString, transfer);
    QFETCH(QString, loss);
    QFETCH(bool, held);
    m_sink->clear();
    m_results->clear();
    startTransfer(transfer);
    advance(6);
    if (!held)
        m_executor->on_limitTimeOut();
    const int inFlight = m_sink->count() - 1;
    QVERIFY(isTransferFrame(m_sink->idAt(inFlight)));
    QCOMPARE(m_sink->at(inFlight).request != nullptr, !held);

    const int lostAt = m_sink->count();
    if (loss == "status read timed out") {
        m_executor->on_heartTimeOut();
        QCOMPARE(m_sink->idAt(lostAt), int(System_Status));
        m_sink->timeout(lostAt);
    } else if (loss == "no device" || loss == "device not found" || loss == "transport closed") {
        m_transport.status = loss == "no device"          ? TRANSPORT_STATUS_NO_DEVICE
                           : loss == "device not found" ? TRANSPORT_STATUS_NOT_FOUND
                                                        : TRANSPORT_STATUS_IDLE;
        m_executor->on_heartTimeOut();
    } else if (loss == "disconnect") {
        m_executor->on_systemFunc(newSystemData(FUNC_DISCONNECT), false);
    } else {
        m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    }

    // Failed at once, and said once.
    QVERIFY(!m_executor->isTransferRunning());
    if (transfer == "upload") {
        const QList<FileRefusal> refusals = m_results->refusals();
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals.first().request, int(FUNC_LOAD_MODE_FILE));
        QCOMPARE(refusals.first().reason, int(FILE_REFUSED_TRANSFER_FAILED));
        QVERIFY(m_executor->unknownBlocks() & DEVICE_BLOCKS_CHANNELS);
    } else {
        const int funcId = transfer == "import" ? FUNC_IMPORT_ALL_FILE : FUNC_EXPORT_ALL_FILE;
        QCOMPARE(m_results->resultInts(funcId).count(TRANSFER_FAILED), 1);
        QCOMPARE(m_results->resultInts(funcId).last(), int(TRANSFER_FAILED));
    }
    QCOMPARE(m_executor->isUnmuteOwed(), transfer == "import");
    if (transfer == "export")
        QVERIFY(!QFileInfo::exists(m_dir.filePath("out.datAll")));

    // The device answers again: the piece on its way is taken, a held one
    // never goes, and nothing else is sent for the transfer.
    if (!held)
        answer(inFlight);
    m_executor->on_limitTimeOut();
    for (int i = lostAt; i < m_sink->count(); ++i) {
        QVERIFY(!isTransferFrame(m_sink->idAt(i)));
        QVERIFY(m_sink->frame(i) != kUnmuteFrame);
    }
    const QVector<int> resultsAtLoss = m_results->resultFuncs();

    // Connected again: the owed unmute goes out once, ahead of the read-out.
    m_transport.status = TRANSPORT_STATUS_OPEN;
    const int from = m_sink->count();
    QVERIFY(link());
    int unmutes = 0;
    int blockReads = 0;
    for (int i = from; i < m_sink->count(); ++i) {
        QVERIFY(!isTransferFrame(m_sink->idAt(i)));
        if (m_sink->frame(i) == kUnmuteFrame) {
            QCOMPARE(blockReads, 0);
            ++unmutes;
        }
        blockReads += m_sink->idAt(i) == System_Read_Module;
    }
    QCOMPARE(unmutes, transfer == "import" ? 1 : 0);
    QCOMPARE(blockReads, 12);
    QVERIFY(!m_executor->isUnmuteOwed());
    QCOMPARE(m_executor->unknownBlocks(), 0);
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES).last(), 0);  // the window is told it shows the device
    // No transfer result after the failure.
    for (int k = resultsAtLoss.size(); k < m_results->results.size(); ++k) {
        const int f = m_results->results[k]->funcId;
        QVERIFY(f != FUNC_IMPORT_ALL_FILE && f != FUNC_EXPORT_ALL_FILE && f != FUNC_FILE_REFUSED);
    }

    // Whatever of the lost link was left comes back; nothing is tracked after.
    for (int i = 0; i < m_sink->count(); ++i)
        if (m_sink->at(i).request)
            m_sink->timeout(i);
    QVERIFY(m_executor->isLinkReady());
    QCOMPARE(m_executor->trackedRequests(), 0);
}

QTEST_GUILESS_MAIN(TestDeviceLinkLoss)
#include "tst_device_linkloss.moc"
