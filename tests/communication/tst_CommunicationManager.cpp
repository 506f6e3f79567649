// The communication manager and its executor: factories, worker threads,
// relays, direct status calls, replacement and teardown.
#include <QtTest>

#include <QThread>

#include <atomic>
#include <memory>

#include "CommTestSupport.h"
#include "CommunicationBleWorker.h"
#include "CommunicationComWorker.h"
#include "CommunicationExecutor.h"
#include "CommunicationManager.h"
#include "CommunicationTcpWorker.h"
#include "CommunicationWHidWorker.h"
#include "CommunicationWorkerFactory.h"
#include "HidCommunicationInfo.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "TestWaits.h"

namespace {

// Passes 0x15 as the last argument; requestRoundTripThroughBothThreads looks for the same value at
// recvBuf[6] of the answer.
QByteArray statusRead() { return hostFrame(CMD_READ, 0x00, 0x15); }

// Made with new and not deleted in these tests: each caller passes the pointer straight to
// changeCommunicationInfo and lets go of it. The index picks one of the matching devices, counted
// from 0, so with the single device from init() index 0 connects and index 1 finds nothing.
HidCommunicationInfo* info(int index = 0)
{
    return new HidCommunicationInfo{HID_VENDOR_ID, HID_PRODUCT_ID, index};
}

// Calls getConnectStatus from a thread of its own, as the device thread does.
int statusFromOtherThread()
{
    // Starts at -1, which none of the tests expects, so a call that did not run cannot pass for a
    // real status.
    std::atomic_int status{-1};
    std::unique_ptr<QThread> thread(
        QThread::create([&status] { status = CommunicationManager::instance()->getConnectStatus(); }));
    thread->start();
    // Blocks the test thread without running its event loop. The status call must therefore finish
    // on the calling thread alone; if it needed an event handled by the test thread, both threads
    // would wait for ever.
    thread->wait();
    return status;
}

// Asks the object's own thread for its id by running a lambda there. That thread must have a
// running event loop, and it must not be the caller's thread, because a blocking queued call to
// one's own thread deadlocks.
Qt::HANDLE threadIdOf(QObject* object)
{
    Qt::HANDLE id = nullptr;
    QMetaObject::invokeMethod(object, [] { return QThread::currentThreadId(); }, Qt::BlockingQueuedConnection, &id);
    return id;
}

}  // namespace

class tst_CommunicationManager : public QObject {
    Q_OBJECT

private:
    CommunicationManager* manager();
    // Must outlive the manager of each test, whose worker holds handles opened on it; cleanup()
    // keeps that order.
    std::unique_ptr<SimulatedHidBackend> m_backend;
    // The backend that was installed before init(), put back by cleanup().
    HidBackend* m_previous = nullptr;
    // Borrowed pointer to the device that attachDefault() put on m_backend; cleared together with
    // the backend.
    SimulatedVT40* m_device = nullptr;

private slots:
    void init();
    void cleanup();

    void factoriesInRegistrationOrder();
    void selectType_data();
    void selectType();
    void hidWorkerStartsOnItsOwnThread();
    void requestRoundTripThroughBothThreads();
    void connectStatusFromTheDeviceThread_data();
    void connectStatusFromTheDeviceThread();
    void replacedWorkerHandsBackItsRequests_data();
    void replacedWorkerHandsBackItsRequests();
    void requestWithoutTransportComesBackUnsent();
    void deletedWithRequestsInFlight();
    void managersComeAndGoWithRequestsInFlight();
};

// Asks for the instance on each call instead of keeping a pointer, because tests delete the
// manager. After a delete the next call gives a new manager, which deletedWithRequestsInFlight
// relies on.
CommunicationManager* tst_CommunicationManager::manager()
{
    return CommunicationManager::instance();
}

// Installs the simulated backend before the test body first asks for a manager, so no worker can
// reach the real HID platform.
void tst_CommunicationManager::init()
{
    m_backend.reset(new SimulatedHidBackend());
    m_device = SimulatedVT40::attachDefault(*m_backend);
    m_previous = HidPlatform::setBackend(m_backend.get());
}

// The manager goes first, so that its worker can still close its handles on the simulated backend.
// Only then is the old backend put back and the simulated one freed. If the test has already
// deleted its manager, instance() makes a new one here just to be deleted.
void tst_CommunicationManager::cleanup()
{
    delete CommunicationManager::instance();
    HidPlatform::setBackend(m_previous);
    m_backend.reset();
    m_device = nullptr;
}

void tst_CommunicationManager::factoriesInRegistrationOrder()
{
    const auto& factories = manager()->executor()->registeredFactories();
    QCOMPARE(int(factories.size()), 4);
    QVERIFY(dynamic_cast<CommunicationBleFactory*>(factories.at(0)));
    QVERIFY(dynamic_cast<CommunicationComFactory*>(factories.at(1)));
    QVERIFY(dynamic_cast<CommunicationTcpFactory*>(factories.at(2)));
    QVERIFY(dynamic_cast<CommunicationWHidFactory*>(factories.at(3)));
    QList<int> ids;
    for (CommunicationWorkerFactory* factory : factories)
        ids << factory->communicationType();
    // Id 4 stands twice, for Bluetooth LE at position 0 and serial at position 1. The order
    // matters: selectType expects the later of the two to be chosen for id 4.
    QCOMPARE(ids, (QList<int>{4, 4, 5, 2}));
}

void tst_CommunicationManager::selectType_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("workerClass");  // empty: no worker

    QTest::newRow("2: USB HID") << QList<int>{2} << "CommunicationWHidWorker";
    QTest::newRow("4: serial wins over Bluetooth LE") << QList<int>{4} << "CommunicationComWorker";
    QTest::newRow("5: TCP") << QList<int>{5} << "CommunicationTcpWorker";
    // Id 3 has no factory. Selecting it after 2 leaves the HID worker in place, although the
    // manager then reports type 3.
    QTest::newRow("3 after 2 keeps HID") << QList<int>{2, 3} << "CommunicationWHidWorker";
    // With no earlier choice an id without a factory leaves the executor with no worker at all.
    QTest::newRow("1: nothing") << QList<int>{1} << "";
    QTest::newRow("2 after 4") << QList<int>{4, 2} << "CommunicationWHidWorker";
}

void tst_CommunicationManager::selectType()
{
    QFETCH(QList<int>, types);
    QFETCH(QString, workerClass);

    // Each id of the row is set in turn on the same manager, and each call must return true, also
    // for ids that no factory serves.
    for (int type : types)
        QVERIFY(manager()->setCommunicationType(type));
    // The reported type is the last id asked for, not the one of the running worker: the row {2,
    // 3} reports 3 while the HID worker stays.
    QCOMPARE(manager()->getCommunicationType(), types.last());

    CommunicationWorker* worker = manager()->executor()->currentWorker();
    QThread* thread = manager()->executor()->currentWorkerThread();
    // Without a worker the manager must still answer status questions, with 0 and not connected,
    // instead of reaching through a null pointer.
    if (workerClass.isEmpty()) {
        QVERIFY(!worker);
        QCOMPARE(manager()->getConnectStatus(), 0);
        QVERIFY(!manager()->isConnected());
        return;
    }
    QVERIFY(worker);
    QCOMPARE(QString(worker->metaObject()->className()), workerClass);
    QVERIFY(thread && thread->isRunning());
    // The worker's thread affinity must be the executor's worker thread, as queued calls to the
    // worker run there.
    QCOMPARE(worker->thread(), thread);
    QVERIFY(thread != QThread::currentThread());
    QVERIFY(manager()->getDeviceList().isEmpty());
}

void tst_CommunicationManager::hidWorkerStartsOnItsOwnThread()
{
    // Captures from before the type is set; a worker thread could otherwise write its first lines
    // unseen.
    LogCapture log;
    manager()->setCommunicationType(2);
    QTRY_COMPARE_WITH_TIMEOUT(log.count("t_sendSem"), 1, kWaitMs);
    CommunicationWorker* worker = manager()->executor()->currentWorker();
    // The list holds one thread per matching line, so equality shows both that the line came once
    // and that it came from the worker's thread.
    QCOMPARE(log.threadsOf("t_sendSem"), QList<Qt::HANDLE>{threadIdOf(worker)});
    QVERIFY(threadIdOf(worker) != QThread::currentThreadId());
    // Both loops run, on threads of their own.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("threadFuncSend begin"), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(log.count("threadFuncRecv begin"), 1, kWaitMs);
    const Qt::HANDLE sendThread = log.threadsOf("threadFuncSend begin").first();
    const Qt::HANDLE recvThread = log.threadsOf("threadFuncRecv begin").first();
    QVERIFY(sendThread != recvThread);
    QVERIFY(sendThread != threadIdOf(worker));
}

// A frame goes device thread -> GUI thread -> worker thread and its answer
// comes back to the GUI thread and on to the device thread, as the same
// pointer, once.
void tst_CommunicationManager::requestRoundTripThroughBothThreads()
{
    QThread deviceThread;
    RequestSink deviceSide;
    deviceSide.moveToThread(&deviceThread);
    deviceThread.start();
    QThread* emittedOn = nullptr;
    // A direct connection runs the lambda on whichever thread emits, so it records the emitting
    // thread itself. It is connected before the queued one and does not touch the request.
    connect(manager(), &CommunicationManager::evt_recvMessage, this,
            [&emittedOn](SystemRequest*) { emittedOn = QThread::currentThread(); }, Qt::DirectConnection);
    connect(manager(), &CommunicationManager::evt_recvMessage, &deviceSide, &RequestSink::on_recvMessage,
            Qt::QueuedConnection);

    manager()->setCommunicationType(2);
    SystemRequest* request = makeRequest(statusRead());
    // Runs on the device thread and returns when the lambda is done, so both the info and the
    // packet have been handed over from that thread, in this order, before the test goes on.
    QMetaObject::invokeMethod(&deviceSide, [this, request] {
        manager()->changeCommunicationInfo(QStringLiteral("ignored"), info());
        emit manager()->evt_sendPacket(request);
    }, Qt::BlockingQueuedConnection);

    QTRY_COMPARE_WITH_TIMEOUT(emittedOn, QThread::currentThread(), kWaitMs);
    QThread* testThread = QThread::currentThread();
    // An object can be moved only from the thread it lives in, so the sink moves itself. This call
    // is also posted behind the queued on_recvMessage, which was posted in the emission that set
    // emittedOn; the answer is therefore recorded before the sink changes threads.
    QMetaObject::invokeMethod(&deviceSide, [&deviceSide, testThread] { deviceSide.moveToThread(testThread); },
                              Qt::BlockingQueuedConnection);
    deviceThread.quit();
    // Once the device thread has ended, the sink's lists can be read here without a lock.
    deviceThread.wait();
    QCOMPARE(deviceSide.received, QList<SystemRequest*>{request});
    QCOMPARE(deviceSide.threads, QList<QThread*>{&deviceThread});
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->recvBuf[6], std::uint8_t(0x15));
}

// The rows differ only in the name, while both expect the same statuses: the device is chosen by
// the info alone.
void tst_CommunicationManager::connectStatusFromTheDeviceThread_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty name") << QString();
    QTest::newRow("any name") << QStringLiteral("USB2");
}

void tst_CommunicationManager::connectStatusFromTheDeviceThread()
{
    QFETCH(QString, name);
    QCOMPARE(statusFromOtherThread(), 0);  // no worker yet

    manager()->setCommunicationType(2);
    QCOMPARE(statusFromOtherThread(), 0);
    // Only one device is attached, so index 1 finds none: the status becomes 3, which does not
    // count as connected. Index 0 below finds it and gives 1.
    manager()->changeCommunicationInfo(name, info(1));
    QTRY_COMPARE_WITH_TIMEOUT(statusFromOtherThread(), 3, kWaitMs);
    QVERIFY(!manager()->isConnected());
    manager()->changeCommunicationInfo(name, info(0));
    QTRY_COMPARE_WITH_TIMEOUT(statusFromOtherThread(), 1, kWaitMs);
    QVERIFY(manager()->isConnected());
    manager()->closeCommunication();
    QTRY_COMPARE_WITH_TIMEOUT(statusFromOtherThread(), 0, kWaitMs);
    QCOMPARE(m_backend->openHandles(), 0);
}

void tst_CommunicationManager::replacedWorkerHandsBackItsRequests_data()
{
    QTest::addColumn<int>("nextType");
    QTest::newRow("HID again") << 2;
    QTest::newRow("serial") << 4;
}

void tst_CommunicationManager::replacedWorkerHandsBackItsRequests()
{
    QFETCH(int, nextType);
    RequestSink sink;
    connect(manager(), &CommunicationManager::evt_recvMessage, &sink, &RequestSink::on_recvMessage);
    manager()->setCommunicationType(2);
    CommunicationWorker* first = manager()->executor()->currentWorker();
    // Nothing is open: the requests wait in the queue, some still on their
    // way to the worker when it is replaced.
    QList<SystemRequest*> sent;
    for (int i = 0; i < 3; ++i) {
        sent << makeRequest(statusRead());
        emit manager()->evt_sendPacket(sent.last());
    }
    // Waits until the first three sit in the worker's own queue. The two sent after this are still
    // between the threads at the replacement, so both places are covered.
    QTRY_COMPARE_WITH_TIMEOUT(first->queuedRequestCount(), 3, kWaitMs);
    for (int i = 0; i < 2; ++i) {
        sent << makeRequest(statusRead());
        emit manager()->evt_sendPacket(sent.last());
    }
    // Delivers the executor's pending events at once, without a turn of the whole event loop, so
    // the last two packets are passed on towards the worker just before it is replaced.
    QCoreApplication::sendPostedEvents(manager()->executor());  // relayed, not yet served

    manager()->setCommunicationType(nextType);
    QTRY_COMPARE_WITH_TIMEOUT(sink.count(), sent.size(), kWaitMs);
    // Same pointers in the order sent: the three from the queue first, then the two that were
    // still on their way.
    QCOMPARE(sink.received, sent);
    QCOMPARE(sink.countWithStatus(COMMUNICATION_ERROR_DISCARD), sent.size());
    QVERIFY(manager()->executor()->currentWorker());
    // The new worker starts with an empty queue; old requests are handed back, not carried over.
    QCOMPARE(manager()->executor()->currentWorker()->queuedRequestCount(), 0);
}

void tst_CommunicationManager::requestWithoutTransportComesBackUnsent()
{
    RequestSink sink;
    connect(manager(), &CommunicationManager::evt_recvMessage, &sink, &RequestSink::on_recvMessage);
    manager()->setCommunicationType(3);  // no transport has this id
    SystemRequest* request = makeRequest(statusRead());
    emit manager()->evt_sendPacket(request);
    QTRY_COMPARE_WITH_TIMEOUT(sink.count(), 1, kWaitMs);
    QCOMPARE(sink.at(0), request);
    QCOMPARE(request->status, COMMUNICATION_ERROR_DISCARD);
    // No try was counted, so the caller can tell a request that was refused from one that went out
    // unanswered.
    QCOMPARE(request->tries, 0);
}

void tst_CommunicationManager::deletedWithRequestsInFlight()
{
    // A silent device keeps the head request waiting and being sent again, so the manager is
    // deleted in the middle of a request.
    m_device->setSilent(true);
    CommunicationManager* first = manager();
    first->setCommunicationType(2);
    first->changeCommunicationInfo(QString(), info());
    QTRY_COMPARE_WITH_TIMEOUT(first->getConnectStatus(), 1, kWaitMs);
    for (int i = 0; i < 5; ++i)
        emit first->evt_sendPacket(makeRequest(statusRead()));
    QTRY_VERIFY_WITH_TIMEOUT(m_device->requestCount() >= 2, kWaitMs);

    // Nobody listens: whatever is queued or on its way (these two have not
    // even reached the executor) is freed.
    emit first->evt_sendPacket(makeRequest(statusRead()));
    emit first->evt_sendPacket(makeRequest(statusRead()));
    delete first;
    // Checked right after the delete with no waiting: the destructor must return only when the
    // worker has closed its device.
    QCOMPARE(m_backend->openHandles(), 0);

    CommunicationManager* second = manager();
    QVERIFY(second);
    // The new manager takes nothing over from the deleted one: type 0, no worker, status 0.
    QCOMPARE(second->getCommunicationType(), 0);
    QVERIFY(!second->executor()->currentWorker());
    QCOMPARE(second->getConnectStatus(), 0);
}

// Managers are created, fed and deleted while frames are sent, answered and
// timed out; with the real rhythm at its default values.
void tst_CommunicationManager::managersComeAndGoWithRequestsInFlight()
{
    for (int round = 0; round < 12; ++round) {
        // Rounds 2, 5, 8 and 11 get no answers, so their requests are still being retried when the
        // manager goes.
        m_device->setSilent(round % 3 == 2);
        // Declared before the manager is deleted and destroyed at the end of the round, so it is
        // still there for whatever the teardown emits.
        RequestSink sink;
        CommunicationManager* current = manager();
        connect(current, &CommunicationManager::evt_recvMessage, &sink, &RequestSink::on_recvMessage);
        current->setCommunicationType(2);
        current->changeCommunicationInfo(QString(), info());
        for (int i = 0; i < 6; ++i)
            emit current->evt_sendPacket(makeRequest(statusRead()));
        // Waits from 0 ms in round 0 to 77 ms in round 11, so that the delete meets the requests
        // at different stages.
        QTest::qWait(round * 7);
        // Rounds 1, 5 and 9 replace the worker immediately before the delete, so two teardowns
        // follow each other closely.
        if (round % 4 == 1)
            current->setCommunicationType(2);
        delete current;
        // Fewer than six is allowed, since requests still under way at the delete may be freed
        // instead of delivered. What did arrive must have arrived once.
        QVERIFY(sink.count() <= 6);
        for (SystemRequest* request : qAsConst(sink.received))
            QCOMPARE(sink.countOf(request), 1);
    }
}

QTEST_GUILESS_MAIN(tst_CommunicationManager)
#include "tst_CommunicationManager.moc"
