// Connect, heart-beat and identity check; dispatch of answers by attribute id.
#include <QtTest>

#include <memory>

#include "DeviceTestSupport.h"
#include "TestWaits.h"
#include "VirtualDeviceDW510Executor.h"

class TestDeviceAnswers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void variants_data();
    void variants();
    void mismatch_data();
    void mismatch();
    void silentDevice();
    void timeoutAfterTransportGaveUp();
    void statusTimeoutWhileConnected();
    void earlierLinkDecidesNothing_data();
    void earlierLinkDecidesNothing();
    void identityReadHeldOverAReconnect_data();
    void identityReadHeldOverAReconnect();
    void replacedIdentityReadIsForgotten();
    void noDevice_data();
    void noDevice();
    void transportNotOpenRelinks();
    void disconnect();
    void lateAnswersAfterDisconnect();
    void heartBeatAtRealInterval();

    void blocks_data();
    void blocks();
    void blockCopyStaysWhole();
    void cutBlockAnswersKeepTheImage_data();
    void cutBlockAnswersKeepTheImage();
    void values_data();
    void values();
    void block42();
    void timeoutsAndDiscards();

private:
    void connectUntilIdentityRead();
    void tick() { m_executor->on_heartTimeOut(); }

    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    FakeTransport m_transport;
};

namespace {

QByteArray identity(const char* prefix, char fill = 'x')
{
    QByteArray t(prefix);
    while (t.size() < IDENTITY_TEXT_SIZE)
        t.append(fill);
    return t;
}

QByteArray blockAnswer(int block, const QByteArray& value)
{
    return dataAnswer(block, value) + QByteArray(1, '\x5C');  // trailing checksum byte
}

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((seed + 13 * i) & 0xFF);
    return b;
}

const QByteArray kConnectFrame = hexBytes("E0 A2 05 00 B7 00 03 11 AB");
const QByteArray kIdentityReadFrame = hexBytes("E0 A2 04 00 B0 00 09 99");
const QByteArray kStatusReadFrame = hexBytes("E0 A2 04 00 B0 00 15 A5");

}  // namespace

void TestDeviceAnswers::init()
{
    m_transport = FakeTransport();
    startExecutor(m_executor, m_transport, m_sink, m_results, [](VirtualDeviceDW510Executor& e) {
        // Heart-beat ticks are fired by the tests themselves (tick()), so no
        // tick comes in between the steps however busy the machine; the real
        // interval has a test of its own.
        e.setHeartInterval(3600 * 1000);
        e.setLimitInterval(5);
    });
}

void TestDeviceAnswers::cleanup()
{
    stopExecutor(m_executor, m_sink, m_results);
}

void TestDeviceAnswers::connectUntilIdentityRead()
{
    SystemData* request = newSystemData(FUNC_CONNECT);
    request->data_int = 1;
    m_executor->on_systemFunc(request, false);
    QCOMPARE(m_transport.connectIndexes, QVector<int>{1});
    QCOMPARE(m_sink->count(), 0);  // nothing before the first tick
    QVERIFY(m_executor->isHeartBeatRunning());
    tick();
    QCOMPARE(m_sink->count(), 1);
    QCOMPARE(m_sink->frame(0), kConnectFrame);
    m_sink->answer(0, acceptedAnswer());
    QCOMPARE(m_sink->count(), 2);
    QCOMPARE(m_sink->frame(1), kIdentityReadFrame);
}

void TestDeviceAnswers::variants_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("versionLength");
    QTest::newRow("VT40") << identity("R950-A-VT40-", 'a') << DEVICE_MODEL_VT40 << 28;
    QTest::newRow("VT40B") << identity("R950-A-VT40B", 'b') << DEVICE_MODEL_VT40B << 29;
    QTest::newRow("VT40C") << identity("R950-A-VT40C", 'c') << DEVICE_MODEL_VT40C << 29;
}

void TestDeviceAnswers::variants()
{
    QFETCH(QByteArray, text);
    QFETCH(int, model);
    QFETCH(int, versionLength);

    connectUntilIdentityRead();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("检验通过,成功建立连接"));
    m_sink->answer(1, dataAnswer(0, text));

    // Results in order: connected, model, identity text.
    QCOMPARE(m_results->resultFuncs(), (QVector<int>{FUNC_CONNECT, FUNC_DEVICE_MODEL, FUNC_VERSION}));
    QCOMPARE(m_results->results[0]->data_int, int(CONNECT_RESULT_OK));
    QCOMPARE(m_results->results[1]->data_int, model);
    SystemData* version = m_results->results[2];
    QCOMPARE(version->len, versionLength);
    QCOMPARE(bytesOf(version->data, versionLength), text.left(versionLength));
    QCOMPARE(bytesOf(version->data + versionLength, 8), QByteArray(8, '\0'));
    QVERIFY(m_executor->isVerified());
    QCOMPARE(m_executor->model(), model);

    // Then the read-out is already on its way: twelve block reads, the DSP switch.
    QCOMPARE(m_sink->count(), 2 + 13);
    const int blocks[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(m_sink->frame(2 + i).left(8), hexBytes("E0 A2 05 00 B0 00 04") + char(blocks[i]));
    }
    QCOMPARE(m_sink->frame(14), hexBytes("E0 A2 04 00 B0 00 27 B7"));

    // Connected: the heart-beat reads the status, and the transport stays open.
    tick();
    QCOMPARE(m_sink->count(), 16);
    QCOMPARE(m_sink->frame(15), kStatusReadFrame);
    QCOMPARE(m_transport.closes, 0);
    QVERIFY(m_executor->isHeartBeatRunning());
}

void TestDeviceAnswers::mismatch_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("twelfth byte D") << dataAnswer(0, identity("R950-A-VT40D"));
    QTest::newRow("other device") << dataAnswer(0, identity("R950-A-DW510"));
    QTest::newRow("prefix only to byte 11") << dataAnswer(0, QByteArray("R950-A-VT40"));
    QTest::newRow("EE BB holds no identity") << acceptedAnswer();
    QTest::newRow("EE 55") << refusedAnswer();
    QTest::newRow("empty answer") << QByteArray();
}

void TestDeviceAnswers::mismatch()
{
    QFETCH(QByteArray, answer);
    connectUntilIdentityRead();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^版本号"));
    m_sink->answer(1, answer);

    QCOMPARE(m_results->resultFuncs(), QVector<int>{FUNC_CONNECT});
    QCOMPARE(m_results->results[0]->data_int, int(CONNECT_RESULT_VERSION_MISMATCH));
    QVERIFY(!m_executor->isVerified());
    QVERIFY(!m_executor->isHeartBeatRunning());
    QCOMPARE(m_transport.closes, 1);
    QCOMPARE(m_executor->model(), DEVICE_MODEL_VT40B);
    QTest::qWait(100);
    QCOMPARE(m_sink->count(), 2);  // nothing more on the wire
}

void TestDeviceAnswers::silentDevice()
{
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    tick();
    QCOMPARE(m_sink->count(), 1);
    m_sink->timeout(0);
    QCOMPARE(m_results->resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_TIMEOUT});
    QVERIFY(!m_executor->isHeartBeatRunning());
    QCOMPARE(m_transport.closes, 0);  // the transport is not closed
    QTest::qWait(100);
    QCOMPARE(m_sink->count(), 1);
}

// The connect command times out after the transport gave the device up (it
// reports "not found"): no device, not a silent one.
void TestDeviceAnswers::timeoutAfterTransportGaveUp()
{
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    tick();
    QCOMPARE(m_sink->count(), 1);
    m_transport.status = TRANSPORT_STATUS_NOT_FOUND;
    QTest::ignoreMessage(QtDebugMsg, "初始化未发现设备");
    m_sink->timeout(0);
    QCOMPARE(m_results->resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_NO_DEVICE});
    QVERIFY(!m_executor->isHeartBeatRunning());
    QCOMPARE(m_transport.closes, 1);
}

void TestDeviceAnswers::statusTimeoutWhileConnected()
{
    connectUntilIdentityRead();
    m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40C")));
    tick();
    QCOMPARE(m_sink->count(), 16);
    QCOMPARE(m_sink->frame(15), kStatusReadFrame);

    // A status answer is passed on, then a status read gets no answer.
    m_sink->answer(15, dataAnswer(0, hexBytes("01 01 02 00 00 C0 C0")));
    QCOMPARE(m_results->updates.size(), 1);
    QCOMPARE(m_results->updates[0]->id, int(System_Status));
    QCOMPARE(m_results->updates[0]->valueKind, int(DATA_TYPE_STATUS));
    QCOMPARE(bytesOf(m_results->updates[0]->data, 8), hexBytes("01 01 02 00 00 C0 C0 00"));

    tick();
    QCOMPARE(m_sink->count(), 17);
    m_sink->timeout(16);
    QCOMPARE(m_results->resultInts(FUNC_CONNECT), (QVector<int>{CONNECT_RESULT_OK, CONNECT_RESULT_TIMEOUT}));
    QVERIFY(!m_executor->isVerified());
    QVERIFY(!m_executor->isHeartBeatRunning());

    // Further time-outs of reads already queued do not report again.
    const int sent = m_sink->count();
    for (int i = 17; i < sent; ++i)
        m_sink->timeout(i);
    QCOMPARE(m_results->resultInts(FUNC_CONNECT).size(), 2);
}

// Two status reads were on their way when the link was lost. The first one's
// time-out ends the link; the user connects again. The second one belongs to
// the lost link: its time-out or late answer, whenever it comes, neither
// fails the new attempt nor reaches the window, and the new link is verified
// by its own requests and keeps its heart-beat.
void TestDeviceAnswers::earlierLinkDecidesNothing_data()
{
    QTest::addColumn<QString>("when");  // the stale read comes back
    QTest::addColumn<bool>("answered");  // with a status answer, else a time-out
    for (const char* when : {"before the first tick", "while linking", "while identifying", "after the new link"}) {
        QTest::addRow("time-out %s", when) << when << false;
        QTest::addRow("late answer %s", when) << when << true;
    }
}

void TestDeviceAnswers::earlierLinkDecidesNothing()
{
    QFETCH(QString, when);
    QFETCH(bool, answered);
    connectUntilIdentityRead();
    m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40B")));
    answerReadOut(*m_sink, 2);
    tick();
    tick();
    const int first = m_sink->count() - 2;
    const int second = m_sink->count() - 1;
    QCOMPARE(m_sink->frame(first), kStatusReadFrame);
    QCOMPARE(m_sink->frame(second), kStatusReadFrame);
    m_sink->timeout(first);
    QCOMPARE(m_results->resultInts(FUNC_CONNECT), (QVector<int>{CONNECT_RESULT_OK, CONNECT_RESULT_TIMEOUT}));
    QVERIFY(!m_executor->isHeartBeatRunning());
    const int updates = m_results->updates.size();

    auto staleComesBack = [&] {
        if (answered)
            m_sink->answer(second, dataAnswer(0, hexBytes("01 01 02 00 00 C0 C0")));
        else
            m_sink->timeout(second);
    };
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    if (when == "before the first tick")
        staleComesBack();
    tick();
    const int connect = m_sink->count() - 1;
    QCOMPARE(m_sink->frame(connect), kConnectFrame);
    if (when == "while linking")
        staleComesBack();
    m_sink->answer(connect, acceptedAnswer());
    const int identityRead = m_sink->count() - 1;
    QCOMPARE(m_sink->frame(identityRead), kIdentityReadFrame);
    if (when == "while identifying")
        staleComesBack();
    m_sink->answer(identityRead, dataAnswer(0, identity("R950-A-VT40C")));
    answerReadOut(*m_sink, identityRead + 1);
    if (when == "after the new link")
        staleComesBack();

    QCOMPARE(m_results->resultInts(FUNC_CONNECT),
             (QVector<int>{CONNECT_RESULT_OK, CONNECT_RESULT_TIMEOUT, CONNECT_RESULT_OK}));
    QVERIFY(m_executor->isLinkReady());
    QCOMPARE(m_executor->model(), int(DEVICE_MODEL_VT40C));
    for (int i = updates; i < m_results->updates.size(); ++i)
        QVERIFY(m_results->updates[i]->id != System_Status);  // the stale answer is not shown
    // The heart-beat of the new link reads the status.
    tick();
    QCOMPARE(m_sink->frames().last(), kStatusReadFrame);
    m_sink->answer(m_sink->count() - 1, dataAnswer(0, hexBytes("01 01 02 00 00 C0 C0")));
    QCOMPARE(m_results->updates.last()->id, int(System_Status));
    QVERIFY(m_executor->isLinkReady());
}

// The connect command went out twice, so the identity read of the second
// waits in the limiter behind the first (same target); the user connects
// again meanwhile. That read goes out on the new link, and its answer
// verifies the new link at once; the one sent on the earlier link decides
// nothing, whenever it comes back.
void TestDeviceAnswers::identityReadHeldOverAReconnect_data()
{
    QTest::addColumn<QString>("earlier");  // what becomes of the earlier link's identity read
    QTest::newRow("answered before") << "before";
    QTest::newRow("answered after") << "after";
    QTest::newRow("timed out before") << "timeout";
}

void TestDeviceAnswers::identityReadHeldOverAReconnect()
{
    QFETCH(QString, earlier);
    m_executor->setLimitInterval(3600 * 1000);  // the held read goes when the test says
    connectUntilIdentityRead();
    tick();
    QCOMPARE(m_sink->frame(2), kConnectFrame);
    m_sink->answer(2, acceptedAnswer());
    QCOMPARE(m_sink->count(), 3);  // the second identity read waits
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    m_executor->on_limitTimeOut();
    QCOMPARE(m_sink->count(), 4);
    QCOMPARE(m_sink->frame(3), kIdentityReadFrame);

    if (earlier == "before")
        m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40B")));
    else if (earlier == "timeout")
        m_sink->timeout(1);
    QVERIFY(!m_executor->isVerified());
    QVERIFY(m_results->results.isEmpty());
    m_sink->answer(3, dataAnswer(0, identity("R950-A-VT40C")));
    QVERIFY(m_executor->isLinkReady());
    QCOMPARE(m_executor->model(), int(DEVICE_MODEL_VT40C));
    if (earlier == "after")
        m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40B")));
    QCOMPARE(m_results->resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_OK});
    QCOMPARE(m_results->resultInts(FUNC_DEVICE_MODEL), QVector<int>{DEVICE_MODEL_VT40C});
    // One read-out, of the new link.
    QCOMPARE(m_sink->ids().count(System_Read_Module), 12);
    answerReadOut(*m_sink, 4);
    QCOMPARE(m_executor->trackedRequests(), 0);
}

// The connect command goes out three times before the identity is read:
// the third command's identity read takes the place of the second's in the
// limiter, and the one replaced takes its bookkeeping with it. Once every
// request came back, nothing is tracked (an entry left behind would name a
// freed record, and a later record at that address would be judged by it).
void TestDeviceAnswers::replacedIdentityReadIsForgotten()
{
    m_executor->setLimitInterval(3600 * 1000);
    connectUntilIdentityRead();
    for (int k = 0; k < 2; ++k) {
        tick();
        const int connect = m_sink->count() - 1;
        QCOMPARE(m_sink->frame(connect), kConnectFrame);
        m_sink->answer(connect, acceptedAnswer());
    }
    QCOMPARE(m_sink->count(), 4);  // two identity reads held in turn, the second kept
    m_executor->on_limitTimeOut();
    QCOMPARE(m_sink->count(), 5);
    QCOMPARE(m_sink->frame(4), kIdentityReadFrame);
    m_executor->on_limitTimeOut();
    QCOMPARE(m_sink->count(), 5);  // the replaced one is never sent

    m_sink->timeout(1);
    m_sink->answer(4, dataAnswer(0, identity("R950-A-VT40B")));
    QVERIFY(m_executor->isLinkReady());
    answerReadOut(*m_sink, 5);
    QCOMPARE(m_sink->unanswered(), 0);
    QCOMPARE(m_executor->trackedRequests(), 0);
}

void TestDeviceAnswers::noDevice_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("USB transport: not found") << TRANSPORT_STATUS_NOT_FOUND;
    QTest::newRow("no device") << TRANSPORT_STATUS_NO_DEVICE;
}

void TestDeviceAnswers::noDevice()
{
    QFETCH(int, status);
    m_transport.status = status;
    QTest::ignoreMessage(QtDebugMsg, "初始化未发现设备");
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    tick();
    QCOMPARE(m_results->results.size(), 1);
    QCOMPARE(m_results->resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_NO_DEVICE});
    QVERIFY(!m_executor->isHeartBeatRunning());
    QCOMPARE(m_transport.closes, 1);
    QCOMPARE(m_sink->count(), 0);
}

void TestDeviceAnswers::transportNotOpenRelinks()
{
    connectUntilIdentityRead();
    m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40B")));
    QVERIFY(m_executor->isVerified());

    // The transport stops reporting an open device: back to linking.
    m_transport.status = TRANSPORT_STATUS_IDLE;
    QTest::ignoreMessage(QtDebugMsg, "初始化 略过");
    tick();
    QVERIFY(!m_executor->isVerified());
    QVERIFY(m_executor->isHeartBeatRunning());
    const int before = m_sink->count();
    m_transport.status = TRANSPORT_STATUS_OPEN;
    tick();
    QCOMPARE(m_sink->count(), before + 1);
    QCOMPARE(m_sink->frames().last(), kConnectFrame);
}

void TestDeviceAnswers::disconnect()
{
    connectUntilIdentityRead();
    m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40B")));
    const int before = m_sink->count();
    m_executor->on_systemFunc(newSystemData(FUNC_DISCONNECT), false);
    QCOMPARE(m_sink->count(), before + 1);
    QCOMPARE(m_sink->frames().last(), hexBytes("E0 A2 05 00 B7 00 03 AA 44"));
    QVERIFY(!m_executor->isHeartBeatRunning());
    QCOMPARE(m_transport.closes, 1);
    QVERIFY(m_executor->isVerified());  // left as it was
    QVERIFY(m_results->resultInts(FUNC_CONNECT) == QVector<int>{CONNECT_RESULT_OK});

    // Disconnect before any connect: no timer yet, no crash.
    VirtualDeviceDW510Executor fresh;
    FakeTransport t;
    fresh.setTransport(&t);
    fresh.on_startThread();
    RecordingSink sink(&fresh);
    fresh.on_systemFunc(newSystemData(FUNC_DISCONNECT), false);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(t.closes, 1);
}

void TestDeviceAnswers::lateAnswersAfterDisconnect()
{
    // Disconnect while the identity read is on its way: its answer and the
    // acceptance of the disconnect command connect nothing.
    connectUntilIdentityRead();
    m_executor->on_systemFunc(newSystemData(FUNC_DISCONNECT), false);
    const int disconnectAt = m_sink->count() - 1;
    m_sink->answer(disconnectAt, acceptedAnswer());
    m_sink->answer(1, dataAnswer(0, identity("R950-A-VT40B")));
    QVERIFY(m_results->results.isEmpty());
    QCOMPARE(m_sink->count(), disconnectAt + 1);
    QVERIFY(!m_executor->isVerified());
}

void TestDeviceAnswers::heartBeatAtRealInterval()
{
    m_executor->setHeartInterval(HEART_INTERVAL_MS);
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    QTest::qWait(HEART_INTERVAL_MS - 150);
    QCOMPARE(m_sink->count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->count() >= 1, kWaitMs);
    QVERIFY2(m_sink->at(0).atMs >= HEART_INTERVAL_MS - 100, qPrintable(QString::number(m_sink->at(0).atMs)));
    QCOMPARE(m_sink->frame(0), kConnectFrame);
    // Not yet accepted: the next tick sends the command again.
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->count() >= 2, HEART_INTERVAL_MS + 5000);
    QCOMPARE(m_sink->frame(1), kConnectFrame);
    // Two intervals after the connect (a coarse timer may fire up to 5 %
    // early). The gap between the two ticks is not bounded: a late first
    // tick shortens it.
    QVERIFY2(m_sink->at(1).atMs >= 2 * (HEART_INTERVAL_MS - 100), qPrintable(QString::number(m_sink->at(1).atMs)));
}

void TestDeviceAnswers::blocks_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("offset");   // in the device image, -1: not a block
    QTest::addColumn<QByteArray>("expected");

    const QByteArray sys = pattern(SYSTEM_BLOCK_SIZE, 1);
    const QByteArray ch = pattern(CHANNEL_BLOCK_SIZE, 2);
    const QByteArray tone = pattern(TONE_BLOCK_SIZE, 3);
    QTest::newRow("block 0") << 0 << blockAnswer(0, sys) << 128 << sys;
    QTest::newRow("block 1") << 1 << blockAnswer(1, ch) << 384 << ch;
    QTest::newRow("block 7") << 7 << blockAnswer(7, ch) << 128 + 256 * 7 << ch;
    QTest::newRow("tone 0x20") << 0x20 << blockAnswer(0x20, tone) << 2176 << tone;
    QTest::newRow("tone 0x23") << 0x23 << blockAnswer(0x23, tone) << 2176 + 768 << tone;
    // The HID report carries at most 254 answer bytes: the tail reads as zero.
    QTest::newRow("channel block cut by the report") << 2 << blockAnswer(2, ch).left(254) << 128 + 512
                                                     << ch.left(247) + QByteArray(20, '\0');
    QTest::newRow("unknown block 8") << 8 << blockAnswer(8, ch) << -1 << QByteArray();
    QTest::newRow("unknown block 0x24") << 0x24 << blockAnswer(0x24, tone) << -1 << QByteArray();
    QTest::newRow("EE 55 is no block") << 0 << refusedAnswer() << -1 << QByteArray();
    QTest::newRow("EE BB is no block") << 3 << acceptedAnswer() << -1 << QByteArray();
}

void TestDeviceAnswers::blocks()
{
    QFETCH(int, block);
    QFETCH(QByteArray, answer);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);

    // The image before: a marker everywhere the answer may land.
    const QByteArray before = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);
    RequestData* read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    read->data[0] = std::uint8_t(block);
    m_executor->on_dataChanged(read);
    QCOMPARE(m_sink->count(), 1);
    if (offset < 0) {
        if (answer.size() > 2)
            QTest::ignoreMessage(QtDebugMsg, "不识别的模块ID");
        m_sink->answer(0, answer);
        QVERIFY(m_results->updates.isEmpty());
        QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), before);
        return;
    }
    m_sink->answer(0, answer);
    QCOMPARE(m_results->updates.size(), 1);
    RequestData* update = m_results->updates[0];
    QCOMPARE(update->id, int(System_Read_Module));
    QCOMPARE(update->valueKind, int(DATA_TYPE_BLOCK));
    QCOMPARE(int(update->data[0]), block);
    // The pointer names the record's own copy of the block.
    const std::uint8_t* copy = getPointer(update->data + 1);
    QVERIFY(copy >= update->data && copy + expected.size() <= update->data + RECORD_DATA_SIZE);
    QCOMPARE(bytesOf(copy, expected.size()), expected);
    // And the device image holds the block at its place, nothing else changed.
    QByteArray after = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);
    QCOMPARE(after.mid(offset, expected.size()), expected);
    after.replace(offset, expected.size(), before.mid(offset, expected.size()));
    QCOMPARE(after, before);
}

void TestDeviceAnswers::blockCopyStaysWhole()
{
    // A later read-out of the same block does not change what an earlier
    // answer record shows.
    for (int round = 0; round < 2; ++round) {
        RequestData* read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
        read->data[0] = 5;
        m_executor->on_dataChanged(read);
        m_sink->answer(round, blockAnswer(5, QByteArray(CHANNEL_BLOCK_SIZE, char(0x10 + round))));
    }
    QCOMPARE(m_results->updates.size(), 2);
    QCOMPARE(bytesOf(getPointer(m_results->updates[0]->data + 1), CHANNEL_BLOCK_SIZE),
             QByteArray(CHANNEL_BLOCK_SIZE, char(0x10)));
    QCOMPARE(bytesOf(getPointer(m_results->updates[1]->data + 1), CHANNEL_BLOCK_SIZE),
             QByteArray(CHANNEL_BLOCK_SIZE, char(0x11)));
}

// An answer too short to hold its header and its block (as far as one input
// report carries it) is no block: the image keeps what it had and the window
// is not told. An empty answer would otherwise read as block 0.
void TestDeviceAnswers::cutBlockAnswersKeepTheImage_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");

    const QByteArray sys = pattern(SYSTEM_BLOCK_SIZE, 7);
    const QByteArray ch = pattern(CHANNEL_BLOCK_SIZE, 8);
    const QByteArray tone = pattern(TONE_BLOCK_SIZE, 9);
    QTest::newRow("empty, read as block 0") << 0 << QByteArray() << 128 << SYSTEM_BLOCK_SIZE;
    QTest::newRow("header cut before the block number") << 0 << blockAnswer(0, sys).left(5) << 128
                                                         << SYSTEM_BLOCK_SIZE;
    QTest::newRow("header only") << 0 << blockAnswer(0, sys).left(7) << 128 << SYSTEM_BLOCK_SIZE;
    QTest::newRow("block 0 one byte short") << 0 << dataAnswer(0, sys.left(SYSTEM_BLOCK_SIZE - 1)) << 128
                                            << SYSTEM_BLOCK_SIZE;
    QTest::newRow("20 bytes of block 1") << 1 << blockAnswer(1, ch).left(20) << 384 << CHANNEL_BLOCK_SIZE;
    QTest::newRow("block 3 short of one report") << 3 << blockAnswer(3, ch).left(253) << 128 + 768
                                                 << CHANNEL_BLOCK_SIZE;
    QTest::newRow("tone cut") << 0x21 << dataAnswer(0x21, tone.left(10)) << 2176 + 256 << TONE_BLOCK_SIZE;
}

void TestDeviceAnswers::cutBlockAnswersKeepTheImage()
{
    QFETCH(int, block);
    QFETCH(QByteArray, answer);
    QFETCH(int, offset);
    QFETCH(int, size);

    // The block as the device sent it whole, first.
    const QByteArray whole = pattern(size, 0x40 + block);
    RequestData* read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    read->data[0] = std::uint8_t(block);
    m_executor->on_dataChanged(read);
    m_sink->answer(0, blockAnswer(block, whole));
    QCOMPARE(m_results->updates.size(), 1);
    QCOMPARE(bytesOf(m_executor->deviceImageBytes() + offset, size), whole);
    const QByteArray before = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);

    // Then the cut answer.
    read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    read->data[0] = std::uint8_t(block);
    m_executor->on_dataChanged(read);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^block \\d+ answer of \\d+ bytes is cut"));
    m_sink->answer(1, answer);
    QCOMPARE(m_results->updates.size(), 1);
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), before);
}

void TestDeviceAnswers::values_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("log");        // expected debug line, or empty
    QTest::addColumn<int>("valueKind");      // -1: nothing passed on
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("noise write accepted") << int(System_Noise) << int(CMD_WRITE) << acceptedAnswer()
                                          << "噪声设置成功" << -1 << QByteArray();
    QTest::newRow("noise read") << int(System_Noise) << int(CMD_READ) << dataAnswer(0, hexBytes("00 00 48 C2"))
                                << QString() << int(DATA_TYPE_FLOAT) << hexBytes("00 00 48 C2");
    QTest::newRow("noise refused") << int(System_Noise) << int(CMD_WRITE) << refusedAnswer()
                                   << "System_Noise: answer carries no value" << -1 << QByteArray();
    QTest::newRow("status") << int(System_Status) << int(CMD_READ)
                            << dataAnswer(0, hexBytes("01 00 01 00 00 A0 C0"))
                            << QString() << int(DATA_TYPE_STATUS) << hexBytes("01 00 01 00 00 A0 C0");
    QTest::newRow("short status") << int(System_Status) << int(CMD_READ) << dataAnswer(0, hexBytes("01 01"))
                                  << QString() << int(DATA_TYPE_STATUS) << hexBytes("01 01 00 00 00 00 00");
    QTest::newRow("status refused") << int(System_Status) << int(CMD_READ) << refusedAnswer()
                                    << "System_Status: answer carries no value" << -1 << QByteArray();
    QTest::newRow("DSP write accepted") << int(DW510_System_DSPEnable) << int(CMD_WRITE) << acceptedAnswer()
                                        << "DW510_System_DSPEnable" << -1 << QByteArray();
    QTest::newRow("DSP read off") << int(DW510_System_DSPEnable) << int(CMD_READ) << dataAnswer(0, hexBytes("00"))
                                  << QString() << int(DATA_TYPE_U8) << hexBytes("00");
    QTest::newRow("DSP read on") << int(DW510_System_DSPEnable) << int(CMD_READ) << dataAnswer(0, hexBytes("01"))
                                 << QString() << int(DATA_TYPE_U8) << hexBytes("01");
    QTest::newRow("plain write accepted") << channelBase(2) + Channel_Mute << int(CMD_WRITE) << acceptedAnswer()
                                          << QString() << -1 << QByteArray();
    QTest::newRow("plain write refused") << channelBase(2) + Channel_Mute << int(CMD_WRITE) << refusedAnswer()
                                         << QString() << -1 << QByteArray();
}

void TestDeviceAnswers::values()
{
    QFETCH(int, id);
    QFETCH(int, cmd);
    QFETCH(QByteArray, answer);
    QFETCH(QString, log);
    QFETCH(int, valueKind);
    QFETCH(QByteArray, value);

    RequestData* rd = newRequest(cmd == CMD_READ ? DATA_TYPE_NONE : DATA_TYPE_U8, id, std::uint8_t(cmd));
    rd->data[5] = 0x77;  // request bytes do not survive into the answer record
    m_executor->on_dataChanged(rd);
    QCOMPARE(m_sink->count(), 1);
    if (!log.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(log));
    m_sink->answer(0, answer);
    if (valueKind < 0) {
        QVERIFY(m_results->updates.isEmpty());
        return;
    }
    QCOMPARE(m_results->updates.size(), 1);
    RequestData* update = m_results->updates[0];
    QCOMPARE(update->id, id);
    QCOMPARE(update->valueKind, valueKind);
    QCOMPARE(bytesOf(update->data, value.size()), value);
    QCOMPARE(bytesOf(update->data + value.size(), 16), QByteArray(16, '\0'));
}

void TestDeviceAnswers::block42()
{
    RequestData* rd = newRequest(DATA_TYPE_NONE, System_Block_F0, CMD_READ);
    m_executor->on_dataChanged(rd);
    const int c = 10;
    QByteArray value = QByteArray(1, char(c)) + pattern(c + 44, 9);
    m_sink->answer(0, dataAnswer(0xF0, value));
    QCOMPARE(m_results->updates.size(), 1);
    RequestData* update = m_results->updates[0];
    QCOMPARE(update->valueKind, int(DATA_TYPE_BLOCK));
    QCOMPARE(int(update->data[0]), 0xF0);
    QCOMPARE(bytesOf(m_executor->block42Bytes(), c + 45), value);
    // The pointer names byte 1 + c of the record's own copy.
    QCOMPARE(bytesOf(getPointer(update->data + 1), 44), value.mid(1 + c, 44));

    // The largest count stays inside every buffer.
    m_executor->on_dataChanged(newRequest(DATA_TYPE_NONE, System_Block_F0, CMD_READ));
    QTRY_COMPARE_WITH_TIMEOUT(m_sink->count(), 2, kWaitMs);
    m_sink->answer(1, dataAnswer(0xF0, QByteArray(1, char(0xFF)) + pattern(299, 4)));
    QCOMPARE(m_results->updates.size(), 2);
}

void TestDeviceAnswers::timeoutsAndDiscards()
{
    m_executor->setLimitInterval(3600 * 1000);
    m_executor->on_dataChanged(makeLevel(1, -3.0f));
    RequestData* read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    read->data[0] = 1;
    m_executor->on_dataChanged(read);
    QCOMPARE(m_sink->count(), 2);
    const QByteArray image = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);

    QTest::ignoreMessage(QtDebugMsg, "");
    m_sink->timeout(0);
    QTest::ignoreMessage(QtDebugMsg, "清理垃圾消息");
    m_sink->discard(1);
    // Another non-zero status: nothing at all.
    m_executor->on_dataChanged(makeLevel(2, -3.0f));
    m_sink->answer(2, blockAnswer(1, pattern(CHANNEL_BLOCK_SIZE, 5)), 9);

    QVERIFY(m_results->updates.isEmpty());
    QVERIFY(m_results->results.isEmpty());
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), image);
    QVERIFY(!m_executor->isHeartBeatRunning());
}

QTEST_GUILESS_MAIN(TestDeviceAnswers)
#include "tst_device_answers.moc"
