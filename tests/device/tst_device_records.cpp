// Records are value-initialised: no stale heap byte reaches the wire or the
// window. Every allocation of this program is filled with a pattern first,
// so a record that is not value-initialised shows it in its bytes.
#include <QtTest>

#include <cstdlib>
#include <new>

#include "DeviceTestSupport.h"
#include "VirtualDeviceDW510Executor.h"

namespace {
constexpr unsigned char kStale = 0xA5;

void* patterned(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    std::memset(p, kStale, size);
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return patterned(size); }
void* operator new[](std::size_t size) { return patterned(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

class TestDeviceRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void patternReachesRecords();
    void framesLeaveClean_data();
    void framesLeaveClean();
    void resultsLeaveClean();

private:
    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    FakeTransport m_transport;
};

namespace {

// Whether every byte of [p + from, p + to) is zero; else where the first
// other one is.
QString zeroFrom(const std::uint8_t* p, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (p[i] != 0)
            return QString("byte %1 is 0x%2").arg(i).arg(p[i], 2, 16, QLatin1Char('0'));
    return QString();
}

}  // namespace

void TestDeviceRecords::init()
{
    m_transport = FakeTransport();
    startExecutor(m_executor, m_transport, m_sink, m_results,
                  [](VirtualDeviceDW510Executor& e) { e.setLimitInterval(1); });
}

void TestDeviceRecords::cleanup()
{
    stopExecutor(m_executor, m_sink, m_results);
}

// The pattern is really there: a record made without value-initialisation
// shows it.
void TestDeviceRecords::patternReachesRecords()
{
    auto* stale = new SystemRequest;
    QCOMPARE(stale->sendBuf[FRAME_BUFFER_SIZE - 1], kStale);
    delete stale;
    auto* fresh = new SystemRequest{};
    QCOMPARE(fresh->sendBuf[FRAME_BUFFER_SIZE - 1], std::uint8_t(0));
    delete fresh;
}

// Frames of the kinds the executor builds: past the frame, every byte of
// the send buffer is zero, the receive buffer is empty, and the record
// carries nothing past its payload.
void TestDeviceRecords::framesLeaveClean_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("payload");  // bytes of the record's data in use
    QTest::newRow("status read") << "status" << 0;
    QTest::newRow("level write") << "level" << 4;
    QTest::newRow("scene recall") << "scene" << 1;
    QTest::newRow("block read") << "block" << 1;
    QTest::newRow("connect") << "connect" << 1;
}

void TestDeviceRecords::framesLeaveClean()
{
    QFETCH(QString, kind);
    QFETCH(int, payload);
    if (kind == "status") {
        m_executor->on_dataChanged(newRequest(DATA_TYPE_NONE, System_Status, CMD_READ));
    } else if (kind == "level") {
        m_executor->on_dataChanged(makeLevel(3, -6.5f));
    } else if (kind == "scene") {
        RequestData* rd = newRequest(DATA_TYPE_U8, System_Scene, CMD_WRITE);
        rd->data[0] = 4;
        m_executor->on_dataChanged(rd);
    } else if (kind == "block") {
        RequestData* rd = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
        rd->data[0] = 2;
        m_executor->on_dataChanged(rd);
    } else {
        m_executor->setHeartInterval(3600 * 1000);
        m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
        m_executor->on_heartTimeOut();
    }
    QTRY_COMPARE(m_sink->count(), 1);
    const RecordingSink::Sent& sent = m_sink->at(0);
    const SystemRequest* r = sent.request;
    QVERIFY(r->sendLen > 0);
    QString where = zeroFrom(r->sendBuf, r->sendLen, FRAME_BUFFER_SIZE);
    QVERIFY2(where.isEmpty(), qPrintable("send buffer: " + where));
    where = zeroFrom(r->recvBuf, 0, FRAME_BUFFER_SIZE);
    QVERIFY2(where.isEmpty(), qPrintable("receive buffer: " + where));
    QCOMPARE(r->recvLen, 0);
    QCOMPARE(r->tries, 0);
    QCOMPARE(r->status, 0);
    QCOMPARE(r->delayMs, 0);
    where = zeroFrom(r->requestData->data, payload, RECORD_DATA_SIZE);
    QVERIFY2(where.isEmpty(), qPrintable("record: " + where));
    QCOMPARE(r->requestData->len, 0);
}

// What goes to the window: results and answers carry nothing past their
// values.
void TestDeviceRecords::resultsLeaveClean()
{
    QVERIFY(verifyLink(*m_executor, *m_sink, *m_results));
    // A status answer: seven value bytes.
    m_executor->on_dataChanged(newRequest(DATA_TYPE_NONE, System_Status, CMD_READ));
    QTRY_VERIFY(m_sink->count() >= 1);
    m_sink->answer(m_sink->count() - 1, dataAnswer(0, hexBytes("01 01 02 00 00 C0 C0")));
    QCOMPARE(m_results->updates.size(), 1);
    QString where = zeroFrom(m_results->updates[0]->data, STATUS_SIZE, RECORD_DATA_SIZE);
    QVERIFY2(where.isEmpty(), qPrintable("status update: " + where));
    QCOMPARE(m_results->updates[0]->len, 0);

    // A progress result: its int, nothing else.
    m_executor->on_systemFunc(newFileRequest(FUNC_IMPORT_ALL_FILE, CATEGORY_FILE, newPathBuffer("", 0)), false);
    QVERIFY(!m_results->results.isEmpty());
    SystemData* result = m_results->results.last();
    where = zeroFrom(result->data, int(sizeof(int)), RECORD_DATA_SIZE);
    QVERIFY2(where.isEmpty(), qPrintable("progress result: " + where));
    QCOMPARE(result->reserved, 0);
    QCOMPARE(result->len, 0);

    // The refusal before it: its seven ints, nothing else.
    QVERIFY(m_results->results.size() >= 2);
    SystemData* refusal = m_results->results.at(m_results->results.size() - 2);
    QCOMPARE(refusal->funcId, int(FUNC_FILE_REFUSED));
    where = zeroFrom(refusal->data, int(sizeof(FileRefusal)), RECORD_DATA_SIZE);
    QVERIFY2(where.isEmpty(), qPrintable("refusal result: " + where));
    QCOMPARE(refusal->reserved, 0);
    QCOMPARE(refusal->len, 0);
    QCOMPARE(fileRefusalOf(refusal).request, int(FUNC_IMPORT_ALL_FILE));
}

QTEST_GUILESS_MAIN(TestDeviceRecords)
#include "tst_device_records.moc"
