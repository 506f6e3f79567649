// The queue contract of the worker base, run against every transport.
#include <QtTest>

#include "CommTestSupport.h"
#include "CommunicationWorker.h"
#include "TestWaits.h"
#include "TransportFixture.h"

namespace {

// Reads that the VT40 answers with data: status, DSP switch, block 0x20.
QByteArray statusRead() { return hostFrame(CMD_READ, 0x00, 0x15); }
QByteArray dspRead() { return hostFrame(CMD_READ, 0x00, 0x27); }
QByteArray blockRead() { return hostFrame(CMD_READ, 0x00, 0x04, QByteArray(1, char(0x20))); }

// Builds the frame log expected at the peer after n sends of one frame: with n = 4, four equal
// entries in a row. An n of zero gives an empty list.
QList<QByteArray> repeated(const QByteArray& frame, int n)
{
    QList<QByteArray> out;
    for (int i = 0; i < n; ++i)
        out << frame;
    return out;
}

}  // namespace

// Each test is paired with a _data function that adds one row per transport, so every body runs
// once for each of them and must not assume which one it has. Where transports may differ, the
// body asks the fixture.
class tst_CommunicationContract : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TransportFixture> fixture();

private slots:
    void answeredOnce_data();
    void answeredOnce();
    void silencedTimesOutAfterFourSends_data();
    void silencedTimesOutAfterFourSends();
    void firstInFirstOutOneInFlight_data();
    void firstInFirstOutOneInFlight();
    void silentRequestsAreNotInterleaved_data();
    void silentRequestsAreNotInterleaved();
    void strayAnswerIsDropped_data();
    void strayAnswerIsDropped();
    void requestsQueuedWhileClosed_data();
    void requestsQueuedWhileClosed();
    void exactlyOnceWhenEverythingMeets_data();
    void exactlyOnceWhenEverythingMeets();
};

// The rows carry an index into transportFixtures(), not the entry itself, because a plain int
// needs no metatype registration. The row is named after the transport, so a failure shows which
// one broke.
static void addFixtureRows()
{
    QTest::addColumn<int>("fixtureIndex");
    const QList<TransportFixtureEntry> entries = transportFixtures();
    for (int i = 0; i < entries.size(); ++i)
        QTest::newRow(qPrintable(entries.at(i).name)) << i;
}

// Works only inside a test whose _data function called addFixtureRows(), since QFETCH reads the
// current row. The list is built anew here, so its order must be the same on each call. The caller
// gets a fresh fixture, and no peer state carries over between rows.
std::unique_ptr<TransportFixture> tst_CommunicationContract::fixture()
{
    QFETCH(int, fixtureIndex);
    return transportFixtures().at(fixtureIndex).create();
}

// A harness `h` whose worker has the peer of fixture `f` open.
#define OPEN_HARNESS(h, f)                                            \
    std::unique_ptr<WorkerHarness> h(new WorkerHarness((f)->createWorker())); \
    h->changeInfo((f)->connectionInfo());                             \
    QTRY_VERIFY_WITH_TIMEOUT((f)->peerOpen(h->worker()), kWaitMs)

void tst_CommunicationContract::answeredOnce_data()
{
    addFixtureRows();
}

void tst_CommunicationContract::answeredOnce()
{
    auto f = fixture();
    // The fixture is declared before the harness on purpose: locals are destroyed in reverse
    // order, so the harness goes first and the fixture outlives it. Opening is a macro because a
    // failed QTRY_VERIFY has to return from the test function itself.
    OPEN_HARNESS(h, f);
    SystemRequest* request = makeRequest(statusRead());
    RequestData* data = request->requestData;
    h->send(request);

    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), 1, kWaitMs);
    QCOMPARE(h->sink().at(0), request);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->tries, 1);
    QCOMPARE(request->requestData, data);  // never touched
    // A data answer to the read, stored whole.
    QVERIFY(request->recvLen >= 8);
    // Bytes 5 and 6 must repeat module 0x00 and address 0x15 from statusRead(). The two-byte EE BB
    // answer to a write would already have failed the length check.
    QCOMPARE(request->recvBuf[0], std::uint8_t(0xE0));
    QCOMPARE(request->recvBuf[5], std::uint8_t(0x00));
    QCOMPARE(request->recvBuf[6], std::uint8_t(0x15));
    QCOMPARE(f->framesAtPeer(), QList<QByteArray>{statusRead()});

    // Nothing else comes back later.
    QTest::qWait(100);
    // The 100 ms wait spans more than two 40 ms ticks of the stream fixtures, enough for a second
    // completion of the same request to show up.
    QCOMPARE(h->sink().count(), 1);
}

void tst_CommunicationContract::silencedTimesOutAfterFourSends_data()
{
    addFixtureRows();
}

void tst_CommunicationContract::silencedTimesOutAfterFourSends()
{
    LogCapture log;
    auto f = fixture();
    OPEN_HARNESS(h, f);
    // Silenced after the link is open but before the send, so even the first try goes unanswered.
    f->setPeerSilent(true);
    SystemRequest* request = makeRequest(statusRead());
    h->send(request);

    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_ERROR_TIMEOUT);
    QCOMPARE(request->tries, COMMUNICATION_MAX_TRIES);
    QCOMPARE(request->recvLen, 0);
    // A silent peer still records what it receives, which is how the sends can be counted without
    // any answers.
    QCOMPARE(f->framesAtPeer(), repeated(statusRead(), COMMUNICATION_MAX_TRIES));
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 1);
    QTest::qWait(100);
    // A further resend after the time-out would show here as one frame too many.
    QCOMPARE(f->framesAtPeer().size(), COMMUNICATION_MAX_TRIES);
}

void tst_CommunicationContract::firstInFirstOutOneInFlight_data()
{
    addFixtureRows();
}

void tst_CommunicationContract::firstInFirstOutOneInFlight()
{
    auto f = fixture();
    OPEN_HARNESS(h, f);
    // The first and last frames are equal, so only the request pointers, compared below, can tell
    // their completions apart.
    const QList<QByteArray> frames{statusRead(), blockRead(), dspRead(), statusRead()};
    QList<SystemRequest*> sent;
    for (const QByteArray& frame : frames) {
        sent << makeRequest(frame);
        // Sent without waiting for answers in between, so that later requests have to queue behind
        // the first.
        h->send(sent.last());
    }

    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), frames.size(), kWaitMs);
    QCOMPARE(h->sink().received, sent);
    QCOMPARE(f->framesAtPeer(), frames);
    for (SystemRequest* request : qAsConst(sent)) {
        QCOMPARE(request->status, COMMUNICATION_OK);
        QCOMPARE(request->tries, 1);
        // Each answer belongs to its own request: it names the module (the
        // block number for a block read) and address that were read.
        const bool isBlockRead = request->sendBuf[6] == 0x04;
        // For the block read, sendBuf[7] holds 0x20, so the answer must carry 0x20 in byte 5 and
        // 0x04 in byte 6. For the DSP read it must carry 0x00 and 0x27.
        QCOMPARE(request->recvBuf[5], isBlockRead ? request->sendBuf[7] : request->sendBuf[5]);
        QCOMPARE(request->recvBuf[6], request->sendBuf[6]);
    }
}

void tst_CommunicationContract::silentRequestsAreNotInterleaved_data()
{
    addFixtureRows();
}

void tst_CommunicationContract::silentRequestsAreNotInterleaved()
{
    auto f = fixture();
    OPEN_HARNESS(h, f);
    f->setPeerSilent(true);
    SystemRequest* first = makeRequest(statusRead());
    SystemRequest* second = makeRequest(dspRead());
    h->send(first);
    h->send(second);

    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), 2, kWaitMs);
    QCOMPARE(h->sink().received, (QList<SystemRequest*>{first, second}));
    QCOMPARE(h->sink().countWithStatus(COMMUNICATION_ERROR_TIMEOUT), 2);
    // The second request may start only when the first has used all its tries: four status frames,
    // then four DSP frames. Any overlap would mix the two runs.
    QCOMPARE(f->framesAtPeer(),
             repeated(statusRead(), COMMUNICATION_MAX_TRIES) + repeated(dspRead(), COMMUNICATION_MAX_TRIES));
}

void tst_CommunicationContract::strayAnswerIsDropped_data()
{
    addFixtureRows();
}

void tst_CommunicationContract::strayAnswerIsDropped()
{
    LogCapture log;
    auto f = fixture();
    OPEN_HARNESS(h, f);
    // The call both sends the stray answer and tells whether this transport can read it. QSKIP
    // ends only the current row; the other transports still run.
    if (!f->offerStrayAnswer())
        QSKIP("this transport never reads an answer it did not ask for");
    // The drop must be seen before the request is sent. Otherwise the stray answer could arrive
    // with a request in flight and be taken for its answer.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("recv empty"), 1, kWaitMs);

    SystemRequest* request = makeRequest(statusRead());
    h->send(request);
    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), 1, kWaitMs);
    QCOMPARE(request->status, COMMUNICATION_OK);
    QCOMPARE(request->recvBuf[6], std::uint8_t(0x15));  // its own answer, not the stray one
}

void tst_CommunicationContract::requestsQueuedWhileClosed_data()
{
    addFixtureRows();
}

void tst_CommunicationContract::requestsQueuedWhileClosed()
{
    auto f = fixture();
    // Built by hand instead of with OPEN_HARNESS, because no connection info may reach the worker
    // yet.
    std::unique_ptr<WorkerHarness> h(new WorkerHarness(f->createWorker()));
    SystemRequest* first = makeRequest(statusRead());
    SystemRequest* second = makeRequest(dspRead());
    h->send(first);
    h->send(second);

    if (f->timesOutWhileClosed()) {
        // Never refused, never sent, and never left waiting: each uses its
        // tries and comes back timed out, in order.
        QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), 2, kWaitMs);
        QCOMPARE(h->sink().received, (QList<SystemRequest*>{first, second}));
        for (SystemRequest* r : {first, second}) {
            QCOMPARE(r->status, COMMUNICATION_ERROR_TIMEOUT);
            // Tries are counted here although no frame leaves, as the empty peer log below
            // confirms.
            QCOMPARE(r->tries, COMMUNICATION_MAX_TRIES);
        }
        QVERIFY(f->framesAtPeer().isEmpty());
        return;
    }

    // Never refused, never sent while nothing is open: they wait.
    QTRY_COMPARE_WITH_TIMEOUT(h->worker()->queuedRequestCount(), 2, kWaitMs);
    QTest::qWait(100);
    QCOMPARE(h->sink().count(), 0);
    QCOMPARE(h->worker()->queuedRequestCount(), 2);
    QVERIFY(f->framesAtPeer().isEmpty());

    // Connection info alone must release the queue; the test sends neither request again.
    h->changeInfo(f->connectionInfo());
    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), 2, kWaitMs);
    QCOMPARE(h->sink().received, (QList<SystemRequest*>{first, second}));
    QCOMPARE(first->status, COMMUNICATION_OK);
    QCOMPARE(second->status, COMMUNICATION_OK);
}

void tst_CommunicationContract::exactlyOnceWhenEverythingMeets_data()
{
    addFixtureRows();
}

// Answers, time-outs, new connection info and the worker's replacement meet;
// every request still comes back exactly once.
void tst_CommunicationContract::exactlyOnceWhenEverythingMeets()
{
    auto f = fixture();
    OPEN_HARNESS(h, f);
    QList<SystemRequest*> sent;
    // Each batch starts with a DSP read and alternates, and every request is recorded in sent, so
    // the three batches leave 16 to account for.
    auto sendSome = [&](int n) {
        for (int i = 0; i < n; ++i) {
            sent << makeRequest(i % 2 ? statusRead() : dspRead());
            h->send(sent.last());
        }
    };
    sendSome(6);
    // Shorter than one 40 ms tick of the stream fixtures, so the silence can begin while part of
    // the first batch is still queued.
    QTest::qWait(15);
    f->setPeerSilent(true);
    sendSome(4);
    QTest::qWait(30);
    // A new record is needed for each delivery, as the first one was handed over when the harness
    // opened. It arrives while the peer is silent, so requests may be in flight or between tries.
    h->changeInfo(f->connectionInfo());
    f->setPeerSilent(false);
    sendSome(6);
    QTest::qWait(20);
    // Requests still held by the worker at this point have to come back as discarded, not vanish
    // with it.
    h->dropWorker();
    QCoreApplication::processEvents();
    QTRY_COMPARE_WITH_TIMEOUT(h->sink().count(), sent.size(), kWaitMs);
    for (SystemRequest* request : qAsConst(sent)) {
        // The total alone could hide one lost request behind one returned twice; counting each
        // pointer rules that out.
        QCOMPARE(h->sink().countOf(request), 1);
        // How each request ends depends on timing, so any of the three results is accepted. A
        // discarded one may have no tries at all, hence only an upper bound on them.
        QVERIFY(request->status == COMMUNICATION_OK || request->status == COMMUNICATION_ERROR_TIMEOUT
                || request->status == COMMUNICATION_ERROR_DISCARD);
        QVERIFY(request->tries <= COMMUNICATION_MAX_TRIES);
    }
}

QTEST_GUILESS_MAIN(tst_CommunicationContract)
#include "tst_CommunicationContract.moc"
