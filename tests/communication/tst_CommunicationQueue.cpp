// The queue helpers of the worker base, driven directly and from several
// threads at once.
#include <QtTest>

#include <QMutex>
#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>

#include "CommTestSupport.h"
#include "CommunicationWorker.h"

// A worker whose transport is the test itself.
class QueueProbe : public CommunicationWorker {
    Q_OBJECT
public:
    using CommunicationWorker::completeHead;
    using CommunicationWorker::discardRequests;
    using CommunicationWorker::nextSend;
    using CommunicationWorker::Outgoing;

    bool isConnected() override { return true; }
    int getConnectStatus() override { return 1; }

public slots:
    void on_startThread() override {}
    // The pointer is cast back without a check, so callers must pass a SystemRequest. It is queued
    // on the calling thread, which lets several threads drive the queue at once.
    void on_sendPacket(void* requestData) override { queueRequest(static_cast<SystemRequest*>(requestData)); }
    // Ignores its argument; it only empties the queue.
    void on_changeCommunicationInfo(void*) override { discardRequests(); }
    void on_closeCommunication() override {}
};

// Collects what the probe hands back, from any thread.
class ThreadSafeSink : public QObject {
    Q_OBJECT
public:
    // Frees each request once: take() keeps a pointer in the list only the first time it comes.
    ~ThreadSafeSink() override
    {
        for (SystemRequest* request : qAsConst(order))
            CommunicationWorker::freeRequest(request);
    }
    // Guards order and duplicates while threads deliver. The test reads both without it, but only
    // after those threads have been joined.
    QMutex mutex;
    QList<SystemRequest*> order;
    int duplicates = 0;

public slots:
    // Requests are kept until the sink is destroyed, so no later request can be allocated at the
    // address of an earlier one. A pointer seen twice is therefore a real second delivery.
    void take(SystemRequest* request)
    {
        QMutexLocker lock(&mutex);
        if (order.contains(request))
            ++duplicates;
        else
            order.append(request);
    }
};

class tst_CommunicationQueue : public QObject {
    Q_OBJECT

private slots:
    void storeAnswer_data();
    void storeAnswer();
    void frameLengthIsBounded_data();
    void frameLengthIsBounded();
    void strayAnswerIsDroppedAndNotMatched();
    void exactlyOnceAcrossThreads();
};

void tst_CommunicationQueue::storeAnswer_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("recvLen");

    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("whole buffer") << FRAME_BUFFER_SIZE << FRAME_BUFFER_SIZE;
    // An answer one byte too long is refused as a whole, not cut to fit, and recvLen keeps its
    // earlier 7. A negative length is treated alike.
    QTest::newRow("one past") << FRAME_BUFFER_SIZE + 1 << 7;
    QTest::newRow("negative") << -1 << 7;
}

void tst_CommunicationQueue::storeAnswer()
{
    QFETCH(int, length);
    QFETCH(int, recvLen);
    // Filled with one value that the zeroed request does not contain, so counting that value in
    // recvBuf gives the number of bytes copied.
    QByteArray answer(2000, char(0x42));
    SystemRequest request{};
    request.recvLen = 7;  // what an answer that stores nothing leaves alone
    CommunicationWorker::storeAnswer(&request, reinterpret_cast<const std::uint8_t*>(answer.constData()), length);
    QCOMPARE(request.recvLen, recvLen);
    const QByteArray stored(reinterpret_cast<const char*>(request.recvBuf), FRAME_BUFFER_SIZE);
    // No row stores seven real bytes, so 7 can only mean that nothing was stored and that no 0x42
    // may be found.
    QCOMPARE(stored.count(char(0x42)), recvLen == 7 ? 0 : recvLen);
}

void tst_CommunicationQueue::frameLengthIsBounded_data()
{
    QTest::addColumn<int>("sendLen");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("copied");

    QTest::newRow("fits") << 8 << 256 << 8;
    // The smallest limit wins. Of 300 bytes, 256 fit the capacity; of 5000 bytes into 4096, only
    // FRAME_BUFFER_SIZE exist in the request; -3 copies none.
    QTest::newRow("cut to the output unit") << 300 << 256 << 256;
    QTest::newRow("beyond the send buffer") << 5000 << 4096 << FRAME_BUFFER_SIZE;
    QTest::newRow("negative") << -3 << 256 << 0;
}

void tst_CommunicationQueue::frameLengthIsBounded()
{
    QFETCH(int, sendLen);
    QFETCH(int, capacity);
    QFETCH(int, copied);
    QueueProbe probe;
    SystemRequest* request = makeRequest(QByteArray(FRAME_BUFFER_SIZE, char(0x11)));
    // Overwrites the length after the buffer has been filled, so the claimed length can be larger
    // than the buffer or negative.
    request->sendLen = sendLen;
    probe.on_sendPacket(request);

    QByteArray out(4096, char(0));
    const QueueProbe::Outgoing next = probe.nextSend(reinterpret_cast<std::uint8_t*>(out.data()), capacity);
    // Even a negative length gives a Send, with length 0, and uses up a try; such a request cannot
    // block the head of the queue.
    QCOMPARE(int(next.kind), int(QueueProbe::Outgoing::Send));
    QCOMPARE(next.length, copied);
    QCOMPARE(out.count(char(0x11)), copied);
    QCOMPARE(request->tries, 1);
}

void tst_CommunicationQueue::strayAnswerIsDroppedAndNotMatched()
{
    LogCapture log;
    QueueProbe probe;
    RequestSink sink;
    // Direct delivery puts the request in the sink before completeHead() returns, so the checks
    // need no event loop.
    connect(&probe, &CommunicationWorker::evt_recvMessage, &sink, &RequestSink::on_recvMessage, Qt::DirectConnection);
    const std::uint8_t stray[] = {0xEE, 0x55};
    const std::uint8_t answer[] = {0xEE, 0xBB};

    QVERIFY(!probe.completeHead(stray, 2));  // nothing queued
    SystemRequest* request = makeRequest(QByteArray::fromHex("E0A20400B00015A5"));
    probe.on_sendPacket(request);
    QVERIFY(!probe.completeHead(stray, 2));  // queued but not sent yet
    QCOMPARE(log.count("recv empty"), 2);
    QCOMPARE(sink.count(), 0);

    std::uint8_t out[256];
    // nextSend() is what makes the head ready for an answer. The same queue refused one a moment
    // ago, when the request was queued but not sent.
    QCOMPARE(int(probe.nextSend(out, 256).kind), int(QueueProbe::Outgoing::Send));
    QVERIFY(probe.completeHead(answer, 2));
    QCOMPARE(sink.received, QList<SystemRequest*>{request});
    QCOMPARE(request->recvBuf[1], std::uint8_t(0xBB));
    QCOMPARE(request->status, COMMUNICATION_OK);
}

// A producer, a sender that answers or lets requests run out of tries, and a
// discarding thread work on one queue; every request comes back once.
void tst_CommunicationQueue::exactlyOnceAcrossThreads()
{
    QueueProbe probe;
    ThreadSafeSink sink;
    connect(&probe, &CommunicationWorker::evt_recvMessage, &sink, &ThreadSafeSink::take, Qt::DirectConnection);
    constexpr int total = 3000;
    std::atomic_bool producing{true};

    std::unique_ptr<QThread> producer(QThread::create([&] {
        for (int i = 0; i < total; ++i)
            probe.on_sendPacket(makeRequest(QByteArray::fromHex("E0A20400B00015A5")));
        // Cleared only after the last request is queued; the other two threads use it to know when
        // to end.
        producing = false;
    }));
    std::unique_ptr<QThread> sender(QThread::create([&] {
        std::uint8_t out[256];
        const std::uint8_t answer[] = {0xEE, 0xBB};
        int n = 0;
        // The flag is read before the count. Once it reads false nothing more is added, so an
        // empty queue seen after it is final.
        while (producing || probe.queuedRequestCount() > 0) {
            // Only real sends are counted, and the 5th, 10th, 15th and so on get an answer. The
            // sends between are repeated until the head's tries run out, so answers and time-outs
            // both occur.
            if (probe.nextSend(out, 256).kind == QueueProbe::Outgoing::Send && ++n % 5 == 0)
                probe.completeHead(answer, 2);
        }
    }));
    std::unique_ptr<QThread> discarder(QThread::create([&] {
        while (producing) {
            // Races with the sender: a request may be discarded between its send and its answer,
            // and must still come back just once.
            probe.discardRequests();
            QThread::usleep(200);
        }
    }));
    // Set up before the threads start, so that each time-out line is captured and can be compared
    // with the count below.
    LogCapture log;
    producer->start();
    sender->start();
    discarder->start();
    producer->wait();
    discarder->wait();
    sender->wait();
    // With all threads joined, this hands back anything still queued before the totals are
    // checked.
    probe.discardRequests();

    QCOMPARE(sink.duplicates, 0);
    // Together with no duplicates this means that none of the 3000 requests was lost.
    QCOMPARE(sink.order.size(), total);
    int timedOut = 0;
    for (SystemRequest* request : qAsConst(sink.order)) {
        timedOut += request->status == COMMUNICATION_ERROR_TIMEOUT ? 1 : 0;
        QVERIFY(request->status == COMMUNICATION_OK || request->status == COMMUNICATION_ERROR_TIMEOUT
                || request->status == COMMUNICATION_ERROR_DISCARD);
        if (request->status == COMMUNICATION_ERROR_TIMEOUT)
            QCOMPARE(request->tries, COMMUNICATION_MAX_TRIES);
    }
    QVERIFY(timedOut > 0);
    // Each time-out writes its log line once, no matter which thread was working on the queue
    // beside it.
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), timedOut);
}

QTEST_GUILESS_MAIN(tst_CommunicationQueue)
#include "tst_CommunicationQueue.moc"
