// The serial transport over pseudo-terminal pairs; the test plays the VT40
// at the master side.
#include <QtTest>

#include <QSerialPortInfo>

#include <termios.h>

#include <memory>

#include "CommTestSupport.h"
#include "CommunicationComWorker.h"
#include "StreamPeers.h"
#include "StreamTransportFixtures.h"
#include "TestWaits.h"

namespace {

QByteArray statusRead() { return hostFrame(CMD_READ, 0x00, 0x15); }
QByteArray dspRead() { return hostFrame(CMD_READ, 0x00, 0x27); }

CommunicationComWorker* newWorker(int tickMs = kFixtureTickMs)
{
    auto* worker = new CommunicationComWorker();
    worker->setSendTickMs(tickMs);
    worker->setCloseWaitMs(kFixtureCloseWaitMs);
    return worker;
}

QString* portInfo(const PtyPeer& peer)
{
    return new QString(peer.slavePath());
}

}  // namespace

class tst_CommunicationComWorker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void portSettings();
    void openFailureKeepsQueue();
    void silenceAtRealTick();
    void newInfoKeepsQueue();
    void frameWrittenWhole_data();
    void frameWrittenWhole();
    void closeAfterWait();
    void hangUpLeavesRequestsWaiting();
    void portScan();
};

void tst_CommunicationComWorker::init()
{
    PtyPeer probe;
    if (!probe.isValid())
        QSKIP("no pseudo-terminals on this machine");
}

void tst_CommunicationComWorker::portSettings()
{
    LogCapture log;
    PtyPeer peer;
    WorkerHarness h(newWorker());
    h.changeInfo(portInfo(peer));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);
    QCOMPARE(h.worker()->getConnectStatus(), int(CommunicationComWorker::COM_STATUS_OPEN));
    QCOMPARE(log.count("打开串口成功"), 1);

    // 115200 baud both ways, 8 data bits, no parity, one stop bit, no flow
    // control, raw bytes.
    struct termios settings {};
    QVERIFY(peer.slaveSettings(&settings));
    QCOMPARE(cfgetospeed(&settings), speed_t(B115200));
    QCOMPARE(cfgetispeed(&settings), speed_t(B115200));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(settings.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    QCOMPARE(settings.c_lflag & (ICANON | ECHO), tcflag_t(0));
}

void tst_CommunicationComWorker::openFailureKeepsQueue()
{
    LogCapture log;
    PtyPeer peer;
    WorkerHarness h(newWorker());
    const QString missing = QStringLiteral("/nonexistent/ttyVT40");
    h.changeInfo(new QString(missing));
    QTRY_COMPARE_WITH_TIMEOUT(h.worker()->getConnectStatus(),
                              int(CommunicationComWorker::COM_STATUS_OPEN_FAILED), kWaitMs);
    QVERIFY(!h.worker()->isConnected());
    QVERIFY(log.lines().contains(QStringLiteral("\"%1\" 打开失败!").arg(missing)));

    // Nothing to send through: the request waits, untouched, past the ticks
    // that would have timed it out.
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTest::qWait(20 * kFixtureTickMs);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(request->tries, 0);

    h.changeInfo(portInfo(peer));
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);
    QCOMPARE(peer.device().frames(), QList<QByteArray>{statusRead()});
}

// The real 100 ms tick: four writes, each resend on its own send tick, then
// the time-out on the next send tick.
void tst_CommunicationComWorker::silenceAtRealTick()
{
    LogCapture log;
    PtyPeer peer;
    peer.device().setSilent(true);
    auto* worker = new CommunicationComWorker();
    QCOMPARE(worker->sendTickMs(), 100);
    WorkerHarness h(worker);
    h.changeInfo(portInfo(peer));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);

    SystemRequest* request = makeRequest(statusRead());
    QElapsedTimer clock;
    clock.start();
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(request->status, COMMUNICATION_ERROR_TIMEOUT);
    QCOMPARE(request->tries, COMMUNICATION_MAX_TRIES);
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 1);
    QCOMPARE(log.count("msg len = "), COMMUNICATION_MAX_TRIES);
    // The same frame each try, in order; nothing else went out.
    const QList<QByteArray> frames = peer.device().frames();
    QCOMPARE(frames.size(), COMMUNICATION_MAX_TRIES);
    for (const QByteArray& frame : frames)
        QCOMPARE(frame, statusRead());
    // The rhythm where it is made, in the worker's own order of events: sent
    // at once, then each resend and the time-out on a send tick ("222") of
    // its own. Gaps are not timed at the peer: a tick that fires late
    // shortens the next gap as seen there.
    QStringList events;
    bool started = false;
    for (const QString& line : log.lines()) {
        started = started || line == QLatin1String("111");
        if (!started)
            continue;
        if (line == QLatin1String("111") || line == QLatin1String("222"))
            events << line;
        else if (line.startsWith(QLatin1String("msg len = ")))
            events << QStringLiteral("send");
        else if (line.startsWith(QLatin1String("request COMMUNICATION_ERROR_TIMEOUT")))
            events << QStringLiteral("timeout");
    }
    const QStringList rhythm{"111", "send", "222", "send", "222", "send", "222", "send", "222", "timeout"};
    QCOMPARE(events, rhythm);
    // All of it well inside ten seconds, even under load.
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
}

// New connection info keeps the queue: the head goes out through the new
// port on the next send tick, and the rest follows.
void tst_CommunicationComWorker::newInfoKeepsQueue()
{
    PtyPeer first;
    PtyPeer second;
    first.device().setSilent(true);
    WorkerHarness h(newWorker());
    h.changeInfo(portInfo(first));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);

    SystemRequest* head = makeRequest(statusRead());
    SystemRequest* next = makeRequest(dspRead());
    h.send(head);
    h.send(next);
    QTRY_VERIFY_WITH_TIMEOUT(!first.device().frames().isEmpty(), kWaitMs);

    h.changeInfo(portInfo(second));
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    QCOMPARE(h.sink().received, (QList<SystemRequest*>{head, next}));
    QCOMPARE(head->status, COMMUNICATION_OK);
    QCOMPARE(next->status, COMMUNICATION_OK);
    QCOMPARE(head->recvBuf[6], std::uint8_t(0x15));
    QCOMPARE(next->recvBuf[6], std::uint8_t(0x27));
    QCOMPARE(second.device().frames(), (QList<QByteArray>{statusRead(), dspRead()}));
    for (const QByteArray& frame : first.device().frames())
        QCOMPARE(frame, statusRead());
}

void tst_CommunicationComWorker::frameWrittenWhole_data()
{
    QTest::addColumn<int>("payload");
    QTest::newRow("read, no payload") << 0;
    QTest::newRow("255-byte frame") << 247;
    QTest::newRow("256-byte frame") << 248;
    QTest::newRow("600-byte frame") << 592;
    QTest::newRow("whole send buffer") << MAX_FRAME_PAYLOAD;
}

// Every byte of the frame and nothing else reaches the wire, however long.
void tst_CommunicationComWorker::frameWrittenWhole()
{
    QFETCH(int, payload);
    PtyPeer peer;
    WorkerHarness h(newWorker());
    h.changeInfo(portInfo(peer));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);

    QByteArray bytes(payload, Qt::Uninitialized);
    for (int i = 0; i < payload; ++i)
        bytes[i] = char(i * 7 + 3);
    const QByteArray frame = hostFrame(CMD_WRITE, 0x01, 0x03, bytes);
    SystemRequest* request = makeRequest(frame);
    QCOMPARE(request->sendLen, frame.size());
    h.send(request);

    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);
    QCOMPARE(peer.received(), frame);
}

// Closing waits (500 ms by default) with orders still served, so that the
// frame sent just before the close goes out; then the port closes and
// requests wait for new connection info.
void tst_CommunicationComWorker::closeAfterWait()
{
    PtyPeer peer;
    auto* worker = new CommunicationComWorker();
    worker->setSendTickMs(kFixtureTickMs);
    QCOMPARE(worker->closeWaitMs(), 500);
    WorkerHarness h(worker);
    h.changeInfo(portInfo(peer));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);

    QElapsedTimer clock;
    clock.start();
    h.close();
    SystemRequest* last = makeRequest(hostFrame(CMD_WRITE, 0x00, 0x03, QByteArray(1, char(0xAA))));
    h.send(last);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(last->status, COMMUNICATION_OK);
    QTRY_VERIFY_WITH_TIMEOUT(!h.worker()->isConnected(), kWaitMs);
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(h.worker()->getConnectStatus(), int(CommunicationComWorker::COM_STATUS_IDLE));

    SystemRequest* waiting = makeRequest(statusRead());
    h.send(waiting);
    QTest::qWait(20 * kFixtureTickMs);
    QCOMPARE(h.sink().count(), 1);
    QCOMPARE(waiting->tries, 0);

    h.changeInfo(portInfo(peer));
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    QCOMPARE(waiting->status, COMMUNICATION_OK);
}

// The far end goes away: the port is closed, nothing more is sent, and the
// queue waits for new connection info.
void tst_CommunicationComWorker::hangUpLeavesRequestsWaiting()
{
    LogCapture log;
    auto peer = std::make_unique<PtyPeer>();
    PtyPeer spare;
    WorkerHarness h(newWorker());
    h.changeInfo(portInfo(*peer));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);

    peer->hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(!h.worker()->isConnected(), kWaitMs);
    // Reported once: the failing port does not keep signalling.
    QTest::qWait(5 * kFixtureTickMs);
    QCOMPARE(log.lines().filter(QStringLiteral("serial port lost:")).size(), 1);

    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTest::qWait(20 * kFixtureTickMs);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(request->tries, 0);

    h.changeInfo(portInfo(spare));
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
}

// The port list is refreshed on its timer (10 s by default; shortened here)
// and lists what the system lists.
void tst_CommunicationComWorker::portScan()
{
    auto* worker = newWorker();
    QCOMPARE(worker->scanIntervalMs(), CommunicationComWorker::SCAN_INTERVAL_MS);
    QCOMPARE(CommunicationComWorker::SCAN_INTERVAL_MS, 10000);
    worker->setScanIntervalMs(50);
    WorkerHarness h(worker);
    QTRY_VERIFY_WITH_TIMEOUT(worker->portScans() >= 3, kWaitMs);

    QStringList expected;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        expected << info.portName();
    QCOMPARE(worker->getPortList(), expected);
    // The scan opens nothing.
    QVERIFY(!worker->isConnected());
    QCOMPARE(worker->getConnectStatus(), int(CommunicationComWorker::COM_STATUS_IDLE));
}

QTEST_GUILESS_MAIN(tst_CommunicationComWorker)
#include "tst_CommunicationComWorker.moc"
