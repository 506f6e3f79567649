// The Bluetooth LE worker: with no adapter on the machine (its controller
// cannot connect), and with its radio looped back to the simulated VT40.
#include <QtTest>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>

#include <memory>

#include "BleLoopback.h"
#include "CommTestSupport.h"
#include "CommunicationBleWorker.h"
#include "StreamPeers.h"
#include "StreamTransportFixtures.h"
#include "TestWaits.h"

namespace {

QByteArray statusRead() { return hostFrame(CMD_READ, 0x00, 0x15); }
const QByteArray kAccepted("\xEE\xBB", 2);

QBluetoothDeviceInfo* deviceInfo()
{
    return new QBluetoothDeviceInfo(QBluetoothAddress(QStringLiteral("00:11:22:33:44:55")),
                                    QStringLiteral("VT40"), 0);
}

BleLoopbackWorker* loopback(const std::shared_ptr<StreamDevice>& device)
{
    auto* worker = new BleLoopbackWorker(device);
    worker->setSendTickMs(kFixtureTickMs);
    worker->setCloseWaitMs(kFixtureCloseWaitMs);
    return worker;
}

}  // namespace

class tst_CommunicationBleWorker : public QObject {
    Q_OBJECT

private slots:
    void withoutAdapter();
    void noDeviceInfo();
    void framesInPieces_data();
    void framesInPieces();
    void ignoredValues();
    void waitsForLink();
};

// Nothing to connect through: the worker stays without a link, logs why,
// keeps its requests untouched and lets them go when it is dropped.
void tst_CommunicationBleWorker::withoutAdapter()
{
    if (!QBluetoothLocalDevice::allDevices().isEmpty())
        QSKIP("a Bluetooth adapter is present: the worker would really try the device");
    LogCapture log;
    WorkerHarness h(new CommunicationBleWorker());
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    h.changeInfo(deviceInfo());
    QTRY_VERIFY_WITH_TIMEOUT(log.count("ble: connecting to") == 1, kWaitMs);
    h.changeInfo(deviceInfo());  // replaces the controller
    QTRY_VERIFY_WITH_TIMEOUT(log.count("ble: connecting to") == 2, kWaitMs);
    // The controller says why it cannot connect.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("ble: controller error"), 2, kWaitMs);
    QTest::qWait(300);

    QVERIFY(!h.worker()->isConnected());
    QCOMPARE(h.worker()->getConnectStatus(), int(CommunicationBleWorker::BLE_STATUS_IDLE));
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(request->tries, 0);
    QCOMPARE(log.count("msg len = "), 0);

    h.close();
    QTest::qWait(700);
    h.dropWorker();
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_ERROR_DISCARD);
}

void tst_CommunicationBleWorker::noDeviceInfo()
{
    LogCapture log;
    WorkerHarness h(new CommunicationBleWorker());
    h.changeInfo(nullptr);
    h.changeInfo(new QBluetoothDeviceInfo());
    QTRY_COMPARE_WITH_TIMEOUT(log.count("ble: no device to connect to"), 2, kWaitMs);
    QVERIFY(!h.worker()->isConnected());
}

void tst_CommunicationBleWorker::framesInPieces_data()
{
    QTest::addColumn<int>("payload");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("45-byte frame") << 37 << QList<int>{20, 20, 5};
    QTest::newRow("40-byte frame") << 32 << QList<int>{20, 20};
    QTest::newRow("read frame") << 0 << QList<int>{8};
    QTest::newRow("300-byte frame") << 292 << (QVector<int>(15, 20).toList());
}

// Each frame is written in 20-byte pieces, in order, the last one holding
// the rest; the looped-back device answers the whole frame.
void tst_CommunicationBleWorker::framesInPieces()
{
    QFETCH(int, payload);
    QFETCH(QList<int>, sizes);
    auto device = std::make_shared<StreamDevice>();
    auto* worker = loopback(device);
    WorkerHarness h(worker);
    h.changeInfo(deviceInfo());
    QTRY_VERIFY_WITH_TIMEOUT(worker->isConnected(), kWaitMs);

    QByteArray bytes(payload, Qt::Uninitialized);
    for (int i = 0; i < payload; ++i)
        bytes[i] = char(0x30 + i % 40);
    const QByteArray frame = hostFrame(CMD_WRITE, 0x01, 0x03, bytes);
    SystemRequest* request = makeRequest(frame);
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);

    QList<int> got;
    QByteArray joined;
    for (const QByteArray& piece : worker->pieces()) {
        got << piece.size();
        joined += piece;
    }
    QCOMPARE(got, sizes);
    QCOMPARE(joined, frame);
    QCOMPARE(device->frames(), QList<QByteArray>{frame});
}

// The notice and value changes of other characteristics leave the request
// waiting; its own answer completes it.
void tst_CommunicationBleWorker::ignoredValues()
{
    LogCapture log;
    auto device = std::make_shared<StreamDevice>();
    device->setSilent(true);
    auto* worker = loopback(device);
    worker->setSendTickMs(CommunicationTickedWorker::SEND_TICK_MS);
    WorkerHarness h(worker);
    h.changeInfo(deviceInfo());
    QTRY_VERIFY_WITH_TIMEOUT(worker->isConnected(), kWaitMs);

    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(device->frames().size(), 1, kWaitMs);
    worker->deliver(dataCharacteristic(), deviceNotice());
    worker->deliver(otherCharacteristic(), kAccepted);
    QTest::qWait(100);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(worker->queuedRequestCount(), 1);
    QCOMPARE(log.count("recv empty"), 0);

    worker->deliver(dataCharacteristic(), kAccepted);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(request->recvBuf), request->recvLen), kAccepted);
}

// Without a ready link a request is neither sent nor timed out; once the
// link is ready the next send tick sends it.
void tst_CommunicationBleWorker::waitsForLink()
{
    auto device = std::make_shared<StreamDevice>();
    auto* worker = loopback(device);
    WorkerHarness h(worker);
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTest::qWait(20 * kFixtureTickMs);
    QCOMPARE(h.sink().count(), 0);
    QCOMPARE(request->tries, 0);
    QVERIFY(worker->pieces().isEmpty());

    worker->deliverLinkReady(true);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);

    // The link goes down with a request in flight: it waits, keeping its
    // tries, and goes on when the link is back.
    device->setSilent(true);
    SystemRequest* next = makeRequest(statusRead());
    h.send(next);
    QTRY_COMPARE_WITH_TIMEOUT(next->tries, 1, kWaitMs);
    worker->deliverLinkReady(false);
    QTest::qWait(20 * kFixtureTickMs);
    QCOMPARE(next->tries, 1);
    QCOMPARE(h.sink().count(), 1);
    device->setSilent(false);
    worker->deliverLinkReady(true);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    QCOMPARE(next->status, COMMUNICATION_OK);
    QCOMPARE(next->tries, 2);
}

QTEST_GUILESS_MAIN(tst_CommunicationBleWorker)
#include "tst_CommunicationBleWorker.moc"
