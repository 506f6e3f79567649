// The TCP transport against servers on 127.0.0.1 that play the VT40.
#include <QtTest>

#include <memory>

#include "CommTestSupport.h"
#include "CommunicationTcpWorker.h"
#include "StreamPeers.h"
#include "StreamTransportFixtures.h"
#include "TestWaits.h"
#include "TransportWire.h"

namespace {

QByteArray statusRead() { return hostFrame(CMD_READ, 0x00, 0x15); }
QByteArray dspRead() { return hostFrame(CMD_READ, 0x00, 0x27); }
const QByteArray kAccepted("\xEE\xBB", 2);

CommunicationTcpWorker* newWorker(int tickMs = kFixtureTickMs)
{
    auto* worker = new CommunicationTcpWorker();
    worker->setSendTickMs(tickMs);
    worker->setCloseWaitMs(kFixtureCloseWaitMs);
    worker->setReconnectIntervalMs(kFixtureReconnectMs);
    return worker;
}

TcpCommunicationInfo* hostInfo(quint16 port)
{
    return new TcpCommunicationInfo{QStringLiteral("127.0.0.1"), port};
}

}  // namespace

class tst_CommunicationTcpWorker : public QObject {
    Q_OBJECT

private slots:
    void stateLines();
    void queuedBeforeConnectingSentOnceConnected();
    void deviceNotice_data();
    void deviceNotice();
    void reconnectAfterServerDrops();
    void reconnectAtRealInterval();
    void newInfoReplacesSocket();
    void closeStopsReconnecting();
};

// Host lookup, connecting and connected each write their line, in order;
// the worker counts as connected only at the last.
void tst_CommunicationTcpWorker::stateLines()
{
    LogCapture log;
    TcpPeer peer;
    QVERIFY(peer.listen());
    WorkerHarness h(newWorker());
    QVERIFY(!h.worker()->isConnected());
    h.changeInfo(hostInfo(peer.port()));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);
    QCOMPARE(h.worker()->getConnectStatus(), int(CommunicationTcpWorker::TCP_STATUS_CONNECTED));

    const QStringList states = log.lines().filter(QStringLiteral("clientState : "));
    QCOMPARE(states, (QStringList{"clientState : HostLookupState", "clientState : ConnectingState",
                                  "clientState : ConnectedState"}));
    QVERIFY(log.lines().contains(QStringLiteral("ip =  \"127.0.0.1\"  port =  %1").arg(peer.port())));
    QCOMPARE(log.count("on_socketConnected"), 1);
}

// A refused host is tried again at the reconnect interval, not in a tight
// loop; a request queued meanwhile waits, untried, and goes out once.
void tst_CommunicationTcpWorker::queuedBeforeConnectingSentOnceConnected()
{
    TcpPeer peer;
    QVERIFY(peer.listen());
    const quint16 port = peer.port();
    peer.stopListening();

    WorkerHarness h(newWorker());
    auto* worker = static_cast<CommunicationTcpWorker*>(h.worker());
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    h.changeInfo(hostInfo(port));

    QTest::qWait(10 * kFixtureReconnectMs);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(request->tries, 0);
    QVERIFY(!worker->isConnected());
    const int attempts = worker->connectAttempts();
    QVERIFY2(attempts >= 2, qPrintable(QString::number(attempts)));
    QVERIFY2(attempts <= 12, qPrintable(QString::number(attempts)));

    QVERIFY(peer.listen(port));
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);
    QCOMPARE(request->recvBuf[6], std::uint8_t(0x15));
    QCOMPARE(peer.device().frames(), QList<QByteArray>{statusRead()});
    QCOMPARE(peer.connectionsAccepted(), 1);
}

void tst_CommunicationTcpWorker::deviceNotice_data()
{
    QTest::addColumn<QByteArray>("batch");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<QByteArray>("stored");

    const QByteArray notice = ::deviceNotice();
    QTest::newRow("notice alone") << notice << false << QByteArray();
    QTest::newRow("two notices") << notice + notice << false << QByteArray();
    QTest::newRow("notice, then an answer") << notice + kAccepted << true << kAccepted;
    QTest::newRow("answer, then a notice") << kAccepted + notice << true << kAccepted + notice;
    QTest::newRow("notice cut short") << notice.left(3) << true << notice.left(3);
}

// The device's notice answers nothing; an answer behind it in the same batch
// completes the head without it.
void tst_CommunicationTcpWorker::deviceNotice()
{
    QFETCH(QByteArray, batch);
    QFETCH(bool, completes);
    QFETCH(QByteArray, stored);

    TcpPeer peer;
    peer.setAutoAnswer(false);
    QVERIFY(peer.listen());
    // The real tick: the notice is given long before a resend.
    WorkerHarness h(newWorker(CommunicationTickedWorker::SEND_TICK_MS));
    h.changeInfo(hostInfo(peer.port()));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected() && peer.clientCount() == 1, kWaitMs);

    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(peer.device().frames().size(), 1, kWaitMs);
    peer.writeToClients(batch);

    if (completes) {
        QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
        QCOMPARE(request->status, COMMUNICATION_OK);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(request->recvBuf), request->recvLen), stored);
        return;
    }
    QTest::qWait(100);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(h.worker()->queuedRequestCount(), 1);
    // Still waiting for its own answer, which completes it.
    peer.writeToClients(kAccepted);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->recvLen, 2);
}

// The server drops the client: the worker connects again by itself, and
// requests sent after that are answered over the new connection.
void tst_CommunicationTcpWorker::reconnectAfterServerDrops()
{
    TcpPeer peer;
    QVERIFY(peer.listen());
    WorkerHarness h(newWorker());
    h.changeInfo(hostInfo(peer.port()));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected() && peer.clientCount() == 1, kWaitMs);

    SystemRequest* first = makeRequest(statusRead());
    SystemRequest* second = makeRequest(dspRead());
    h.send(first);
    h.send(second);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    QCOMPARE(peer.connectionsAccepted(), 1);  // one connection for both

    peer.dropClients();
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionsAccepted(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected(), kWaitMs);

    SystemRequest* third = makeRequest(statusRead());
    h.send(third);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 3, kWaitMs);
    QCOMPARE(third->status, COMMUNICATION_OK);
    QCOMPARE(third->tries, 1);
    QCOMPARE(peer.device().frames(), (QList<QByteArray>{statusRead(), dspRead(), statusRead()}));
}

// The default reconnect interval, 10 s: no attempt before it, one after it.
void tst_CommunicationTcpWorker::reconnectAtRealInterval()
{
    TcpPeer peer;
    QVERIFY(peer.listen());
    auto* worker = new CommunicationTcpWorker();
    QCOMPARE(worker->reconnectIntervalMs(), 10000);
    WorkerHarness h(worker);
    h.changeInfo(hostInfo(peer.port()));
    QTRY_VERIFY_WITH_TIMEOUT(worker->isConnected() && peer.clientCount() == 1, kWaitMs);

    QElapsedTimer clock;
    clock.start();
    peer.dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!worker->isConnected(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionsAccepted(), 2, 30000);
    QVERIFY2(clock.elapsed() >= 9000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(worker->connectAttempts(), 2);
}

// New connection info cuts the old socket off: it leaves the old host and
// never comes back to it; requests go to the new host.
void tst_CommunicationTcpWorker::newInfoReplacesSocket()
{
    TcpPeer oldHost;
    TcpPeer newHost;
    QVERIFY(oldHost.listen());
    QVERIFY(newHost.listen());
    oldHost.device().setSilent(true);
    WorkerHarness h(newWorker());
    h.changeInfo(hostInfo(oldHost.port()));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected() && oldHost.clientCount() == 1, kWaitMs);

    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(oldHost.device().frames().size(), 1, kWaitMs);

    h.changeInfo(hostInfo(newHost.port()));
    QTRY_COMPARE_WITH_TIMEOUT(oldHost.clientCount(), 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);  // the queue was kept
    QCOMPARE(newHost.device().frames(), QList<QByteArray>{statusRead()});

    QTest::qWait(10 * kFixtureReconnectMs);
    QCOMPARE(oldHost.connectionsAccepted(), 1);
    QCOMPARE(newHost.connectionsAccepted(), 1);
}

// Closing ends the connection after the close wait and stops reconnecting;
// requests wait until new connection info opens it again.
void tst_CommunicationTcpWorker::closeStopsReconnecting()
{
    TcpPeer peer;
    QVERIFY(peer.listen());
    WorkerHarness h(newWorker());
    h.changeInfo(hostInfo(peer.port()));
    QTRY_VERIFY_WITH_TIMEOUT(h.worker()->isConnected() && peer.clientCount() == 1, kWaitMs);

    h.close();
    QTRY_VERIFY_WITH_TIMEOUT(!h.worker()->isConnected(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(peer.clientCount(), 0, kWaitMs);
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTest::qWait(10 * kFixtureReconnectMs);
    QCOMPARE(peer.connectionsAccepted(), 1);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(request->tries, 0);

    h.changeInfo(hostInfo(peer.port()));
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(peer.connectionsAccepted(), 2);
}

QTEST_GUILESS_MAIN(tst_CommunicationTcpWorker)
#include "tst_CommunicationTcpWorker.moc"
