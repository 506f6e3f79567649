// The USB HID transport against the simulated VT40 on the simulated backend.
#include <QtTest>

#include <QRandomGenerator>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>

#include "CommTestSupport.h"
#include "CommunicationExecutor.h"
#include "CommunicationWHidWorker.h"
#include "HidCommunicationInfo.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "TestWaits.h"

namespace {

QByteArray statusRead() { return hostFrame(CMD_READ, 0x00, 0x15); }

// Short waits that keep the proportions of the real ones: a 20 ms window polled every 2 ms gives
// ten polls, as 100 ms and 10 ms do. Four unanswered windows then take about 80 ms instead of 400
// ms.
CommunicationWHidWorker::Timing fastTiming()
{
    CommunicationWHidWorker::Timing t;
    t.pollMs = 2;
    t.answerWindowMs = 20;
    t.recvPauseMs = 1;
    t.closeWaitMs = 50;
    return t;
}

// The timing is set before the worker is given to a harness or started, so its loops do not see
// the values change while running.
CommunicationWHidWorker* newWorker(const CommunicationWHidWorker::Timing& timing = fastTiming())
{
    auto* worker = new CommunicationWHidWorker();
    worker->setTiming(timing);
    return worker;
}

// The index counts only VT40s that can be opened, from 0, as the findDevice rows show. The tests
// pass the pointer on to the worker and do not delete it.
HidCommunicationInfo* info(int index = 0)
{
    return new HidCommunicationInfo{HID_VENDOR_ID, HID_PRODUCT_ID, index};
}

// True for an empty array too, so a check of the bytes after a full buffer passes when there are
// none.
bool allZero(const QByteArray& bytes)
{
    return bytes.count(char(0)) == bytes.size();
}

}  // namespace

class tst_CommunicationWHidWorker : public QObject {
    Q_OBJECT

private:
    // A VT40 attached to the test backend, owned by it.
    SimulatedVT40* addDevice();
    // Owns the devices added by a test. Workers are local to the test body, so they are gone
    // before cleanup() frees this.
    std::unique_ptr<SimulatedHidBackend> m_backend;
    HidBackend* m_previous = nullptr;

private slots:
    void init();
    void cleanup();

    void findDevice_data();
    void findDevice();
    void answerLengths_data();
    void answerLengths();
    void paddingRule();
    void realRhythm();
    void newInfoDiscardsInOrder();
    void removalMidRequest();
    void closeServesFramesForItsWait();
    void closeWithNothingOpen();
    void newInfoDuringCloseWaitStaysOpen();
    void closeBetweenSendAndWindow();
    void workersComeAndGoWithRequestsInFlight();
    void destructorOnAnyThreadEndsLoops();
    void busyGlobalPoolLeavesLoopsRunning();
};

void tst_CommunicationWHidWorker::init()
{
    m_backend.reset(new SimulatedHidBackend());
    m_previous = HidPlatform::setBackend(m_backend.get());
}

// Puts the previous backend back before freeing the simulated one, so HidPlatform is not left with
// a pointer to a freed object.
void tst_CommunicationWHidWorker::cleanup()
{
    HidPlatform::setBackend(m_previous);
    m_backend.reset();
}

// The raw pointer is taken before ownership moves to the backend and stays valid until cleanup()
// resets it. The device is attached first, so devices are found in the order they were added.
SimulatedVT40* tst_CommunicationWHidWorker::addDevice()
{
    auto device = std::make_unique<SimulatedVT40>(SimulatedVT40::VT40B);
    SimulatedVT40* raw = device.get();
    raw->attach(*m_backend);
    m_backend->adopt(std::move(device));
    return raw;
}

void tst_CommunicationWHidWorker::findDevice_data()
{
    // Interfaces in enumeration order: "vt" a VT40, "locked" a VT40 that
    // cannot be opened, "foreign" another maker's device.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("opened");  // position in the layout of the device kept open, -1 none

    QTest::newRow("first of one") << "vt" << 0 << 1 << 0;
    QTest::newRow("second of two") << "vt vt" << 1 << 1 << 1;
    QTest::newRow("index 1 of one") << "vt" << 1 << 3 << -1;
    // Index 0 skips the locked device at position 0 and opens the one at position 1.
    QTest::newRow("unopenable not counted") << "locked vt" << 0 << 1 << 1;
    QTest::newRow("only unopenable") << "locked" << 0 << 3 << -1;
    // The VT40s stand at positions 1 and 3, so index 1, the second of them, is position 3.
    QTest::newRow("foreign not counted") << "foreign vt foreign vt" << 1 << 1 << 3;
    QTest::newRow("nothing attached") << "" << 0 << 3 << -1;
    // A negative index ends like one that is too large: status 3 and nothing opened.
    QTest::newRow("negative index") << "vt vt" << -1 << 3 << -1;
}

void tst_CommunicationWHidWorker::findDevice()
{
    QFETCH(QString, layout);
    QFETCH(int, index);
    QFETCH(int, status);
    QFETCH(int, opened);

    QList<SimulatedVT40*> devices;  // null for the foreign ones
    QList<SimulatedPassiveEndpoint*> foreign;
    // Empty parts are skipped, so the empty layout gives no devices instead of one with an empty
    // name.
    for (const QString& kind : layout.split(' ', Qt::SkipEmptyParts)) {
        if (kind == "foreign") {
            auto endpoint = std::make_unique<SimulatedPassiveEndpoint>(0x046D, 0xC077);
            foreign << endpoint.get();
            m_backend->attach(endpoint.get());
            m_backend->adopt(std::move(endpoint));
            // The null entry keeps list positions equal to layout positions, which the opened
            // column refers to.
            devices << nullptr;
        } else {
            devices << addDevice();
            devices.last()->setOpenable(kind != "locked");
        }
    }

    WorkerHarness h(newWorker());
    CommunicationWorker* worker = h.worker();
    h.changeInfo(info(index));
    // Status 0 means that the new info has not been acted on yet; waiting for it to change avoids
    // reading the status before the search is done.
    QTRY_VERIFY_WITH_TIMEOUT(worker->getConnectStatus() != 0, kWaitMs);
    QCOMPARE(worker->getConnectStatus(), status);
    QCOMPARE(worker->isConnected(), status == 1);
    // One handle at most: devices opened and passed over during the search must have been closed
    // again.
    QCOMPARE(m_backend->openHandles(), opened >= 0 ? 1 : 0);
    // Other makers' interfaces are never opened.
    for (SimulatedPassiveEndpoint* endpoint : qAsConst(foreign))
        QCOMPARE(endpoint->outputReportCount(), 0);

    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    if (opened < 0) {
        // No device to send to: the request uses its tries unsent and
        // comes back timed out instead of waiting for ever.
        QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
        QCOMPARE(request->status, COMMUNICATION_ERROR_TIMEOUT);
        QCOMPARE(request->tries, COMMUNICATION_MAX_TRIES);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
        QCOMPARE(request->status, COMMUNICATION_OK);
    }
    // Only the chosen device may have seen the request, and only once; for opened = -1 every VT40
    // must show zero.
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i))
            QCOMPARE(devices.at(i)->requestCount(), i == opened ? 1 : 0);
    }
}

void tst_CommunicationWHidWorker::answerLengths_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("claimed");
    QTest::addColumn<int>("recvLen");

    QTest::newRow("empty") << int(SimulatedVT40::AnswerForm::Empty) << 0 << 0;
    QTest::newRow("one byte") << int(SimulatedVT40::AnswerForm::Short) << 1 << 1;
    QTest::newRow("whole report") << int(SimulatedVT40::AnswerForm::OverLong) << 254 << 254;
    // The limit is the request's buffer, not the report. A claim of 1025 is accepted though the
    // report carries 254 bytes, while 1026 is refused and stores nothing.
    QTest::newRow("1025, past the report") << int(SimulatedVT40::AnswerForm::OverLong) << 1025 << 1025;
    QTest::newRow("1026, too long") << int(SimulatedVT40::AnswerForm::OverLong) << 1026 << 0;
    QTest::newRow("65535") << int(SimulatedVT40::AnswerForm::OverLong) << 65535 << 0;
}

void tst_CommunicationWHidWorker::answerLengths()
{
    QFETCH(int, form);
    QFETCH(int, claimed);
    QFETCH(int, recvLen);

    SimulatedVT40* device = addDevice();
    device->setAnswerForm(SimulatedVT40::AnswerForm(form), claimed);
    WorkerHarness h(newWorker());
    h.changeInfo(info());
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);

    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    // A refused length still completes the request on its first try; the caller sees it only from
    // recvLen being 0.
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);
    QCOMPARE(request->recvLen, recvLen);
    QCOMPARE(device->answersRead(), 1);

    // Copies the whole buffer, not just recvLen bytes, so anything written beyond the answer shows
    // up.
    const QByteArray stored(reinterpret_cast<const char*>(request->recvBuf), FRAME_BUFFER_SIZE);
    if (recvLen == 0) {
        QVERIFY(allZero(stored));
        return;
    }
    QCOMPARE(std::uint8_t(stored.at(0)), std::uint8_t(0xE0));
    // The report carries 254 answer bytes; what the length claims beyond
    // them reads as zero.
    const int carried = std::min(recvLen, 254);
    // Skipped for the one-byte answer, whose last byte is its first, 0xE0.
    if (carried > 20)
        QCOMPARE(std::uint8_t(stored.at(carried - 1)), std::uint8_t(0xA5));
    QVERIFY(allZero(stored.mid(carried)));
}

void tst_CommunicationWHidWorker::paddingRule()
{
    SimulatedVT40* device = addDevice();
    WorkerHarness h(newWorker());
    h.changeInfo(info());

    const QByteArray longFrame = hostFrame(CMD_WRITE, 0x01, 0x08, QByteArray(20, char(0x5A)));
    const QByteArray shortFrame = statusRead();
    QByteArray oversized(300, char(0x33));
    oversized.replace(0, 4, QByteArray::fromHex("E0A22801"));
    h.send(makeRequest(longFrame));
    h.send(makeRequest(shortFrame));
    // Both answers must be in before the device goes silent, or the short frame would be sent
    // again and shift the report positions checked below.
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    device->setSilent(true);
    h.send(makeRequest(oversized));
    // At least three, as the unanswered frame is repeated while the test looks; only the first
    // three reports are compared in detail.
    QTRY_VERIFY_WITH_TIMEOUT(device->requestCount() >= 3, kWaitMs);

    const QList<SimulatedVT40::Request> reports = device->requests();
    for (const SimulatedVT40::Request& report : reports)
        QCOMPARE(report.body.size(), CommunicationWHidWorker::REPORT_SIZE - 1);
    // First report after start: zero after the frame.
    QCOMPARE(reports.at(0).body.left(longFrame.size()), longFrame);
    // Depends on this being the worker's first report, when its send buffer holds nothing from
    // earlier frames.
    QVERIFY(allZero(reports.at(0).body.mid(longFrame.size())));
    // A shorter frame leaves the longer one's tail in place.
    QCOMPARE(reports.at(1).body.left(shortFrame.size()), shortFrame);
    // The buffer is not cleared between sends: the short frame covers only its own length, and the
    // bytes up to the end of the long frame are still the long frame's.
    QCOMPARE(reports.at(1).body.mid(shortFrame.size(), longFrame.size() - shortFrame.size()),
             longFrame.mid(shortFrame.size()));
    QVERIFY(allZero(reports.at(1).body.mid(longFrame.size())));
    // A frame longer than one report: its first 256 bytes.
    QCOMPARE(reports.at(2).body, oversized.left(256));
}

// The rhythm at its real values: a 10 ms send loop, 100 ms answer windows
// polled every 10 ms, 5 ms receive pause.
void tst_CommunicationWHidWorker::realRhythm()
{
    SimulatedVT40* device = addDevice();
    // A default Timing, not fastTiming(), as this test measures the real waits.
    WorkerHarness h(newWorker(CommunicationWHidWorker::Timing{}));
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(h.worker()->getConnectStatus(), 1, kWaitMs);

    SystemRequest* answered = makeRequest(statusRead());
    h.send(answered);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(answered->status, COMMUNICATION_OK);

    // Switched only after the first answer has arrived, so exactly one answered report comes
    // before the unanswered ones.
    device->setSilent(true);
    QElapsedTimer clock;
    clock.start();
    SystemRequest* unanswered = makeRequest(statusRead());
    h.send(unanswered);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    QCOMPARE(unanswered->status, COMMUNICATION_ERROR_TIMEOUT);
    // One report for the answered request, then one for each try of the unanswered one.
    QCOMPARE(device->requestCount(), 1 + COMMUNICATION_MAX_TRIES);
    // Four full answer windows went by before the time-out.
    QVERIFY2(clock.elapsed() >= 4 * 100, qPrintable(QString::number(clock.elapsed())));
}

void tst_CommunicationWHidWorker::newInfoDiscardsInOrder()
{
    SimulatedVT40* device = addDevice();
    device->setSilent(true);
    WorkerHarness h(newWorker());
    h.changeInfo(info());
    QList<SystemRequest*> sent;
    for (int i = 0; i < 3; ++i) {
        sent << makeRequest(statusRead());
        h.send(sent.last());
    }
    // Ensures that the head has gone out before the new info comes, so that the tries below can
    // tell a sent request from waiting ones.
    QTRY_VERIFY_WITH_TIMEOUT(device->requestCount() >= 1, kWaitMs);

    // The info names the same device as before; the queue is emptied all the same.
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 3, kWaitMs);
    QCOMPARE(h.sink().received, sent);
    QCOMPARE(h.sink().countWithStatus(COMMUNICATION_ERROR_DISCARD), 3);
    QVERIFY(sent.at(0)->tries >= 1);
    // Requests go out one at a time, so those behind the unanswered head were discarded without a
    // try.
    QCOMPARE(sent.at(1)->tries, 0);
    QCOMPARE(sent.at(2)->tries, 0);

    // The device opened again; traffic goes on.
    device->setSilent(false);
    QTRY_COMPARE_WITH_TIMEOUT(h.worker()->getConnectStatus(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->openHandles(), 1, kWaitMs);  // the old handle goes when its last report call returns
    SystemRequest* next = makeRequest(statusRead());
    h.send(next);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 4, kWaitMs);
    QCOMPARE(next->status, COMMUNICATION_OK);
}

void tst_CommunicationWHidWorker::removalMidRequest()
{
    SimulatedVT40* device = addDevice();
    WorkerHarness h(newWorker());
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(h.worker()->getConnectStatus(), 1, kWaitMs);
    // Set after the connection is up. The first request is answered, and the device disappears at
    // the second.
    device->setRemoveAt(2);

    QList<SystemRequest*> sent;
    for (int i = 0; i < 3; ++i) {
        sent << makeRequest(statusRead());
        h.send(sent.last());
    }
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 3, kWaitMs);
    QCOMPARE(h.sink().received, sent);
    QCOMPARE(sent.at(0)->status, COMMUNICATION_OK);
    QCOMPARE(sent.at(1)->status, COMMUNICATION_ERROR_TIMEOUT);
    // The removed device uses up the tries of the request just as a silent one would, and the
    // request behind it then goes the same way.
    QCOMPARE(sent.at(1)->tries, COMMUNICATION_MAX_TRIES);
    QCOMPARE(sent.at(2)->status, COMMUNICATION_ERROR_TIMEOUT);
    QVERIFY(!device->isAttached());
    // The removal is learnt from the time-outs, not from the status.
    QCOMPARE(h.worker()->getConnectStatus(), 1);

    // Plugged in again and connected anew.
    device->attach(*m_backend);
    // New info makes the worker search again and open the device; its status has stayed at 1
    // through the removal and cannot show that by itself.
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->openHandles(), 1, kWaitMs);
    SystemRequest* again = makeRequest(statusRead());
    h.send(again);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 4, kWaitMs);
    QCOMPARE(again->status, COMMUNICATION_OK);
}

// The close at its real 500 ms: a frame that arrives during the wait still
// goes out and is answered; then the device closes.
void tst_CommunicationWHidWorker::closeServesFramesForItsWait()
{
    LogCapture log;
    SimulatedVT40* device = addDevice();
    WorkerHarness h(newWorker(CommunicationWHidWorker::Timing{}));
    CommunicationWorker* worker = h.worker();
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 1, kWaitMs);

    QElapsedTimer clock;
    // Started before the close is asked for, so the 500 ms checked at the end cover the whole
    // wait.
    clock.start();
    // Only asks for the close. The request sent next reaches the worker during the wait, while the
    // device is still open.
    h.close();
    SystemRequest* last = makeRequest(hostFrame(CMD_WRITE, 0x00, 0x03, QByteArray(1, char(0xAA))));
    h.send(last);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(last->status, COMMUNICATION_OK);
    QCOMPARE(last->recvBuf[0], ANSWER_HEAD);
    QCOMPARE(device->requestCount(), 1);
    // The time is read before the status. If 450 of the 500 ms have already gone, the check that
    // the worker is still connected is skipped, so a slow machine does not fail it.
    const bool early = clock.elapsed() < 450;
    const int statusEarly = worker->getConnectStatus();
    if (early)
        QCOMPARE(statusEarly, 1);

    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 0, kWaitMs);
    QVERIFY(clock.elapsed() >= 500);
    QVERIFY(!worker->isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->openHandles(), 0, kWaitMs);
    // Written once, for the handle that was really closed; closeWithNothingOpen expects the same
    // line not to appear.
    QCOMPARE(log.count(QStringLiteral("当前HID通讯中，关闭HANDLE")), 1);
}

void tst_CommunicationWHidWorker::closeWithNothingOpen()
{
    LogCapture log;
    WorkerHarness h(newWorker());
    CommunicationWorker* worker = h.worker();
    h.changeInfo(info());
    // The search must have failed before the close is asked for, so that the later 0 can be told
    // from the 0 of a worker that has done nothing.
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 3, kWaitMs);
    h.close();
    // Closing takes the status from 3 back to 0 even though there was no handle to close.
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 0, kWaitMs);
    QCOMPARE(log.count(QStringLiteral("当前HID通讯中，关闭HANDLE")), 0);
}

void tst_CommunicationWHidWorker::newInfoDuringCloseWaitStaysOpen()
{
    addDevice();
    auto timing = fastTiming();
    // Long enough for the new info, sent right after the close, to arrive while the wait is still
    // running.
    timing.closeWaitMs = 200;
    WorkerHarness h(newWorker(timing));
    CommunicationWorker* worker = h.worker();
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 1, kWaitMs);

    h.close();
    h.changeInfo(info());
    // Three times the close wait: if the first close were still going to take effect, it would
    // have done so by now and the checks below would see it.
    QTest::qWait(600);
    QCOMPARE(worker->getConnectStatus(), 1);
    QVERIFY(worker->isConnected());
    QCOMPARE(m_backend->openHandles(), 1);
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
}

// The receive loop looks for a pending send only now and then; the device
// closes after a send and before the window that would have served it. The
// send loop must not stay blocked on that window.
void tst_CommunicationWHidWorker::closeBetweenSendAndWindow()
{
    SimulatedVT40* device = addDevice();
    auto timing = fastTiming();
    // The long pause keeps the receive loop away for up to 800 ms, and a close wait of 0 lets the
    // close happen inside it. The request is sent, the device closes, and the window for its
    // answer has not opened yet.
    timing.recvPauseMs = 800;
    timing.closeWaitMs = 0;
    WorkerHarness h(newWorker(timing));
    CommunicationWorker* worker = h.worker();
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 1, kWaitMs);
    QTest::qWait(50);  // the receive loop is in its pause

    SystemRequest* stranded = makeRequest(statusRead());
    h.send(stranded);
    // The report must have reached the device before the close; otherwise the request would merely
    // be waiting in the queue.
    QTRY_COMPARE_WITH_TIMEOUT(device->requestCount(), 1, kWaitMs);
    h.close();
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 0, kWaitMs);

    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    // The new info hands the stranded request back as discarded. That the next request is answered
    // shows that the send loop came free.
    QCOMPARE(stranded->status, COMMUNICATION_ERROR_DISCARD);
    QTRY_COMPARE_WITH_TIMEOUT(worker->getConnectStatus(), 1, kWaitMs);
    SystemRequest* next = makeRequest(statusRead());
    h.send(next);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 2, kWaitMs);
    QCOMPARE(next->status, COMMUNICATION_OK);
}

// Workers are created, fed and dropped or destroyed while requests are in
// flight; each request comes back once when the worker is dropped, and
// nothing leaks or touches freed memory when it is destroyed.
void tst_CommunicationWHidWorker::workersComeAndGoWithRequestsInFlight()
{
    SimulatedVT40* device = addDevice();
    // A fixed seed gives the same series of waits on each run, though the threads may still
    // interleave differently.
    QRandomGenerator random(20240517);
    for (int round = 0; round < 24; ++round) {
        // Every third round is silent, starting with round 1, and rounds 2, 6, 10 and so on answer
        // 5 ms late. Drops therefore meet answered, delayed and unanswered requests.
        device->setSilent(round % 3 == 1);
        device->setAnswerDelay(round % 4 == 2 ? 5 : 0);
        std::unique_ptr<WorkerHarness> h(new WorkerHarness(newWorker()));
        h->changeInfo(info());
        QList<SystemRequest*> sent;
        for (int i = 0; i < 8; ++i) {
            sent << makeRequest(statusRead());
            h->send(sent.last());
        }
        // From 0 to 29 ms, so that the teardown falls at different points of a send or an answer
        // window.
        QTest::qWait(static_cast<int>(random.bounded(30)));
        // Even rounds drop the worker first and count what comes back, which must be all eight.
        // Odd rounds destroy the harness with the requests still under way, where nothing is
        // counted.
        if (round % 2 == 0) {
            h->dropWorker();
            QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), sent.size(), kWaitMs);
            for (SystemRequest* request : qAsConst(sent))
                QCOMPARE(h->sink().countOf(request), 1);
        }
        h.reset();
    }
    device->setAnswerDelay(0);
}

// A worker deleted straight away, with its loops running and requests
// queued, on the thread it was made on.
void tst_CommunicationWHidWorker::destructorOnAnyThreadEndsLoops()
{
    SimulatedVT40* device = addDevice();
    device->setSilent(true);
    for (int round = 0; round < 10; ++round) {
        auto* worker = newWorker();
        // The slots are called directly, so they run on the test thread, and no worker thread or
        // executor takes part.
        worker->on_startThread();
        worker->on_changeCommunicationInfo(info());
        for (int i = 0; i < 4; ++i)
            worker->on_sendPacket(makeRequest(statusRead()));
        // Waits of 0 to 27 ms; in round 0 the worker is deleted at once, when its loops may hardly
        // have begun.
        QTest::qWait(round * 3);
        delete worker;
    }
    // Checked without waiting: each destructor must have ended its loops and closed its device
    // before returning.
    QCOMPARE(m_backend->openHandles(), 0);
}

// The two loops run on the worker's own pool: with every thread of the
// global pool busy, a request is still sent and answered.
void tst_CommunicationWHidWorker::busyGlobalPoolLeavesLoopsRunning()
{
    addDevice();
    QThreadPool* global = QThreadPool::globalInstance();
    QSemaphore started;
    QSemaphore release;
    const int busy = global->maxThreadCount();
    for (int i = 0; i < busy; ++i) {
        // Each task reports that it runs and then blocks, so one task for each allowed thread
        // keeps the global pool full.
        global->start([&started, &release] {
            started.release();
            release.acquire();
        });
    }
    // Frees the blocked tasks even when a failed check returns from the test early. It waits for
    // them to finish, because they hold references to the two semaphores, which are declared
    // earlier and so destroyed after this object.
    struct Release {
        QSemaphore& semaphore;
        int count;
        ~Release()
        {
            semaphore.release(count);
            QThreadPool::globalInstance()->waitForDone();
        }
    } releaseAtEnd{release, busy};
    // Waits until every task has started; a task still in the queue would leave a pool thread
    // free.
    QVERIFY(started.tryAcquire(busy, kWaitMs));
    QCOMPARE(global->activeThreadCount(), busy);

    // Declared after releaseAtEnd and so destroyed before it: the worker must also shut down while
    // the global pool is still full.
    WorkerHarness h(newWorker());
    h.changeInfo(info());
    QTRY_COMPARE_WITH_TIMEOUT(h.worker()->getConnectStatus(), 1, kWaitMs);
    SystemRequest* request = makeRequest(statusRead());
    h.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(h.sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
}

QTEST_GUILESS_MAIN(tst_CommunicationWHidWorker)
#include "tst_CommunicationWHidWorker.moc"
