// The same-target send limiter and the system-function dispatch.
#include <QtTest>

#include <memory>

#include "DeviceTestSupport.h"
#include "TestWaits.h"
#include "VirtualDeviceDW510Executor.h"
#include "VirtualDeviceManager.h"

class TestDeviceLimiter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tenChangesAtRealInterval();
    void heldChangeThenOtherTarget();
    void heldWriteThenBlockRead();
    void oldTimerSendsNewerHold();
    void lastTargetNeverExpires();
    void bypass_data();
    void bypass();
    void unknownIdIsDropped_data();
    void unknownIdIsDropped();
    void nullRecordsAreIgnored();

    void systemFunctions_data();
    void systemFunctions();
    void emitHandsTheRecordBack();
    void readAllModulesOrder();

    void managerRunsExecutorInItsThread();
    void managerTeardownReleasesRecordsInFlight();

private:
    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    FakeTransport m_transport;
};

void TestDeviceLimiter::init()
{
    startExecutor(m_executor, m_transport, m_sink, m_results);
}

void TestDeviceLimiter::cleanup()
{
    stopExecutor(m_executor, m_sink, m_results);
}

void TestDeviceLimiter::tenChangesAtRealInterval()
{
    QCOMPARE(m_executor->limitInterval(), LIMIT_INTERVAL_MS);
    // Whether the held value's timer was armed by the second change (and
    // never restarted) is decided without bounding how late a timer fires:
    // once 200 ms have passed since the second change, a single pass of the
    // event loop must send the tenth value, while a timer restarted by the
    // tenth change would not be due yet. A pass that comes too late to tell
    // the two apart (a busy machine) is tried again.
    bool decided = false;
    for (int attempt = 0; attempt < 20 && !decided; ++attempt) {
        if (attempt > 0) {
            cleanup();
            init();
        }
        // Make another parameter the last target first.
        m_executor->on_dataChanged(makeLevel(2, -1.0f));
        QCOMPARE(m_sink->count(), 1);

        // Ten changes of CH1's level, 10 ms apart. The executor lives in this
        // thread and the sleeps serve no events, so no timer fires in between.
        qint64 secondAt = 0;
        qint64 tenthAt = 0;
        for (int i = 1; i <= 10; ++i) {
            m_executor->on_dataChanged(makeLevel(1, -float(i)));
            if (i == 1)
                QCOMPARE(m_sink->count(), 2);  // the first goes at once
            if (i == 2)
                secondAt = m_sink->elapsedMs();
            if (i < 10)
                QTest::qSleep(10);
        }
        tenthAt = m_sink->elapsedMs();
        QCOMPARE(m_sink->count(), 2);
        while (m_sink->elapsedMs() < secondAt + LIMIT_INTERVAL_MS + 2)
            QTest::qSleep(1);
        QCoreApplication::processEvents();
        const bool sent = m_sink->count() == 3;
        // Before the tenth change plus one interval: a restarted timer could
        // not have fired in that pass.
        if (m_sink->elapsedMs() >= tenthAt + LIMIT_INTERVAL_MS)
            continue;
        QVERIFY2(sent, "the held value waits for a timer restarted by a later change");
        decided = true;
    }
    QVERIFY2(decided, "the machine was too busy to tell, twenty times in a row");

    // The tenth value leaves once.
    QCOMPARE(m_sink->frame(1), hexBytes("E0 A2 08 00 B7 01 03 00 00 80 BF DA"));
    QCOMPARE(getValue<float>(m_sink->record(2)->data), -10.0f);
    QCOMPARE(int(m_sink->record(2)->module), 1);
    QCOMPARE(int(m_sink->record(2)->address), 3);

    QTest::qWait(LIMIT_INTERVAL_MS + 50);
    QCOMPARE(m_sink->count(), 3);
}

void TestDeviceLimiter::heldChangeThenOtherTarget()
{
    m_executor->setLimitInterval(150);
    m_executor->on_dataChanged(makeLevel(1, -1.0f));
    m_executor->on_dataChanged(makeLevel(1, -2.0f));  // held
    QCOMPARE(m_sink->count(), 1);
    QTest::qWait(50);
    m_executor->on_dataChanged(makeLevel(3, -3.0f));  // another target: A leaves, then B
    QCOMPARE(m_sink->count(), 3);
    QCOMPARE(m_sink->idAt(1), channelBase(1) + Channel_Level);
    QCOMPARE(getValue<float>(m_sink->record(1)->data), -2.0f);
    QCOMPARE(m_sink->idAt(2), channelBase(3) + Channel_Level);
    QCOMPARE(int(m_sink->record(2)->module), 3);

    // The timer that the hold armed finds nothing to send.
    QTest::qWait(250);
    QCOMPARE(m_sink->count(), 3);
}

void TestDeviceLimiter::heldWriteThenBlockRead()
{
    m_executor->setLimitInterval(60);
    m_executor->on_dataChanged(makeLevel(1, -1.0f));
    m_executor->on_dataChanged(makeLevel(1, -2.0f));  // held
    RequestData* read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    read->data[0] = 3;
    m_executor->on_dataChanged(read);
    QCOMPARE(m_sink->count(), 2);
    QCOMPARE(m_sink->frame(1), hexBytes("E0 A2 05 00 B0 00 04 03 97"));
    QTRY_COMPARE_WITH_TIMEOUT(m_sink->count(), 3, kWaitMs);
    QCOMPARE(getValue<float>(m_sink->record(2)->data), -2.0f);
}

void TestDeviceLimiter::oldTimerSendsNewerHold()
{
    // Timers that never fire on their own: the test fires the first one itself.
    m_executor->setLimitInterval(3600 * 1000);
    m_executor->on_dataChanged(makeLevel(1, -1.0f));  // sent
    m_executor->on_dataChanged(makeLevel(1, -2.0f));  // held, timer T1 armed
    m_executor->on_dataChanged(makeLevel(2, -3.0f));  // sends the hold, then this
    m_executor->on_dataChanged(makeLevel(2, -4.0f));  // held, timer T2 armed
    QCOMPARE(m_sink->count(), 3);

    m_executor->on_limitTimeOut();  // T1 fires: it sends the newer hold
    QCOMPARE(m_sink->count(), 4);
    QCOMPARE(getValue<float>(m_sink->record(3)->data), -4.0f);
    QCOMPARE(int(m_sink->record(3)->module), 2);
    QCOMPARE(int(m_sink->record(3)->address), 3);

    m_executor->on_limitTimeOut();  // T2 fires: nothing left
    QCOMPARE(m_sink->count(), 4);
}

void TestDeviceLimiter::lastTargetNeverExpires()
{
    m_executor->setLimitInterval(80);
    m_executor->on_dataChanged(makeLevel(4, -1.0f));
    QTest::qWait(300);  // long after the last change
    m_executor->on_dataChanged(makeLevel(4, -2.0f));
    QCOMPARE(m_sink->count(), 1);  // still held
    QTRY_COMPARE_WITH_TIMEOUT(m_sink->count(), 2, kWaitMs);
    QVERIFY(m_sink->at(1).atMs - m_sink->at(0).atMs >= 300 + 80 - 5);
}

void TestDeviceLimiter::bypass_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("bypasses");
    for (int id : {2, 3, 4, 5, 6, 7, 21})
        QTest::newRow(qPrintable(QString("id %1").arg(id))) << id << true;
    for (int id : {1, 8, 9, 13, 20, 22, 43, 47})
        QTest::newRow(qPrintable(QString("id %1").arg(id))) << id << false;
    // Bypass compares the whole id; the table only its low 16 bits.
    QTest::newRow("id 65536+5") << 65536 + 5 << false;
}

void TestDeviceLimiter::bypass()
{
    QFETCH(int, id);
    QFETCH(bool, bypasses);
    m_executor->setLimitInterval(3600 * 1000);
    for (int i = 0; i < 3; ++i)
        m_executor->on_dataChanged(makeWrite(id, DATA_TYPE_U8, QByteArray(1, char(i))));
    QCOMPARE(m_sink->count(), bypasses ? 3 : 1);
    if (bypasses) {
        // The limiter's state is untouched: a level change is not held after them.
        m_executor->on_dataChanged(makeLevel(1, 0.0f));
        m_executor->on_dataChanged(makeLevel(2, 0.0f));
        QCOMPARE(m_sink->count(), 5);
    }
}

void TestDeviceLimiter::unknownIdIsDropped_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("536") << 536;
    QTest::newRow("65535") << 65535;
    QTest::newRow("70000") << 70000;
    QTest::newRow("-1") << -1;
}

void TestDeviceLimiter::unknownIdIsDropped()
{
    QFETCH(int, id);
    m_executor->setLimitInterval(40);
    m_executor->on_dataChanged(makeLevel(1, -1.0f));
    m_executor->on_dataChanged(makeLevel(1, -2.0f));  // held
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^on_dataChanged: no address for attribute id"));
    m_executor->on_dataChanged(makeWrite(id, DATA_TYPE_U8, "\x01"));
    // Nothing sent for it, and the held change is not disturbed (released by LSan's account).
    QCOMPARE(m_sink->count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_sink->count(), 2, kWaitMs);
    QCOMPARE(getValue<float>(m_sink->record(1)->data), -2.0f);
}

void TestDeviceLimiter::nullRecordsAreIgnored()
{
    m_executor->on_dataChanged(nullptr);
    m_executor->on_systemFunc(nullptr, false);
    m_executor->on_recvMsg(nullptr);
    auto* orphan = new SystemRequest{};  // an answer without its request record
    m_executor->on_recvMsg(orphan);
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(m_results->results.isEmpty());
}

void TestDeviceLimiter::systemFunctions_data()
{
    QTest::addColumn<int>("funcId");
    QTest::addColumn<bool>("recognised");
    QTest::newRow("3") << 3 << true;
    QTest::newRow("6") << 6 << true;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("10 model") << 10 << false;
    QTest::newRow("11 version") << 11 << false;
    QTest::newRow("12") << 12 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("1000") << 1000 << false;
}

void TestDeviceLimiter::systemFunctions()
{
    QFETCH(int, funcId);
    QFETCH(bool, recognised);
    SystemData* request = newSystemData(funcId);
    // Garbage in `data` is never taken for a pointer by an unknown function.
    std::memset(request->data, 0xAB, sizeof request->data);
    QTest::ignoreMessage(QtDebugMsg, "on_systemFunc");
    if (!recognised)
        QTest::ignoreMessage(QtDebugMsg, "不识别的功能ID");
    m_executor->on_systemFunc(request, false);
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(m_results->results.isEmpty());
    QVERIFY(!m_executor->isHeartBeatRunning());
}

void TestDeviceLimiter::emitHandsTheRecordBack()
{
    SystemData* request = newSystemData(FUNC_CONNECT);
    request->data_int = 2;
    m_executor->on_systemFunc(request, true);
    QCOMPARE(m_results->results.size(), 1);
    QCOMPARE(m_results->results.first(), request);
    QCOMPARE(m_transport.connectIndexes, QVector<int>{2});
    QCOMPARE(m_transport.lastVendor, HID_VENDOR_ID);
    QCOMPARE(m_transport.lastProduct, HID_PRODUCT_ID);
    QVERIFY(m_executor->isHeartBeatRunning());

    // A file request handed back no longer points to its buffers.
    const QByteArray path = QDir::temp().filePath("vt40-missing-dir/none.dat").toUtf8();
    SystemData* load = newFileRequest(FUNC_LOAD_MODE_FILE, CATEGORY_FILE, newPathBuffer(path.constData(), size_t(path.size())));
    m_executor->on_systemFunc(load, true);
    // The refusal (no verified link), then the request itself.
    QCOMPARE(m_results->results.size(), 3);
    QCOMPARE(m_results->results.at(1)->funcId, int(FUNC_FILE_REFUSED));
    QCOMPARE(m_results->results.last(), load);
    QCOMPARE(getPointer<char>(load->data), nullptr);
}

void TestDeviceLimiter::readAllModulesOrder()
{
    m_executor->setLimitInterval(3600 * 1000);
    m_executor->on_dataChanged(makeWrite(DW510_System_DSPEnable, DATA_TYPE_U8, "\x01"));
    m_executor->on_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
    // Twelve block reads at once; the DSP read is held (same target as the last write).
    QCOMPARE(m_sink->count(), 13);
    const int blocks[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(m_sink->idAt(1 + i), int(System_Read_Module));
        QCOMPARE(int(static_cast<std::uint8_t>(m_sink->frame(1 + i).at(7))), blocks[i]);
    }
    m_executor->on_limitTimeOut();
    QCOMPARE(m_sink->count(), 14);
    QCOMPARE(m_sink->frame(13), hexBytes("E0 A2 04 00 B0 00 27 B7"));
}

void TestDeviceLimiter::managerRunsExecutorInItsThread()
{
    auto* manager = VirtualDeviceManager::instance();
    QCOMPARE(VirtualDeviceManager::instance(), manager);
    QVERIFY(manager->deviceThread()->isRunning());
    QCOMPARE(manager->executor()->thread(), manager->deviceThread());
    manager->executor()->setTransport(&m_transport);

    // A change travels the manager's queued links and leaves as a frame.
    QList<SystemRequest*> sent;
    QThread* sendThread = nullptr;
    connect(manager->executor(), &VirtualDeviceExecutor::evt_sendMsg, this,
            [&sendThread](void*) { sendThread = QThread::currentThread(); }, Qt::DirectConnection);
    connect(manager, &VirtualDeviceManager::evt_sendMsg, this,
            [&sent](void* r) { sent.append(static_cast<SystemRequest*>(r)); });
    emit manager->evt_dataChanged(makeWrite(DW510_System_DSPEnable, DATA_TYPE_U8, "\x01"));
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, kWaitMs);
    QCOMPARE(sendThread, manager->deviceThread());
    QCOMPARE(bytesOf(sent[0]->sendBuf, sent[0]->sendLen), hexBytes("E0 A2 05 00 B7 00 27 01 BF"));

    // The answer comes back through the manager and reaches the window side.
    QList<RequestData*> updates;
    connect(manager, &VirtualDeviceManager::evt_updateUi, this, [&updates](RequestData* d) { updates.append(d); });
    RequestData* read = newRequest(DATA_TYPE_NONE, DW510_System_DSPEnable, CMD_READ);
    emit manager->evt_dataChanged(read);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, kWaitMs);  // held by the limiter, then sent
    const QByteArray answer = dataAnswer(0, QByteArray(1, '\x01'));
    std::memcpy(sent[1]->recvBuf, answer.constData(), size_t(answer.size()));
    sent[1]->recvLen = answer.size();
    emit manager->evt_recvMsg(sent.takeAt(1));
    QTRY_COMPARE_WITH_TIMEOUT(updates.size(), 1, kWaitMs);
    QCOMPARE(updates[0]->id, int(DW510_System_DSPEnable));
    QCOMPARE(int(updates[0]->data[0]), 1);

    qDeleteAll(updates);
    for (SystemRequest* r : sent) {
        delete r->requestData;
        delete r;
    }
    QTest::ignoreMessage(QtDebugMsg, "*****************************");
    delete manager;
    QVERIFY(VirtualDeviceManager::instance() != nullptr);  // a fresh one
    delete VirtualDeviceManager::instance();
}

void TestDeviceLimiter::managerTeardownReleasesRecordsInFlight()
{
    // Records queued both ways when the manager goes are released, not leaked.
    for (int round = 0; round < 5; ++round) {
        auto* manager = new VirtualDeviceManager;
        manager->executor()->setTransport(&m_transport);
        for (int i = 0; i < 20; ++i) {
            emit manager->evt_dataChanged(makeLevel(1 + i % 7, -float(i)));
            RequestData* rd = newRequest(DATA_TYPE_NONE, System_Status, CMD_READ);
            auto* answered = new SystemRequest{};
            answered->requestData = rd;
            const QByteArray a = dataAnswer(0, QByteArray(7, '\x02'));
            std::memcpy(answered->recvBuf, a.constData(), size_t(a.size()));
            answered->recvLen = a.size();
            emit manager->evt_recvMsg(answered);
            const QByteArray path = QByteArray("/nonexistent/dir/file.dat");
            emit manager->evt_systemFunc(newFileRequest(FUNC_SAVE_MODE_FILE, CATEGORY_SAVE_FILE,
                                                        newPathBuffer(path.constData(), size_t(path.size())),
                                                        newModeImage()),
                                         false);
        }
        if (round % 2)
            QTest::qWait(5);  // let some of it reach the executor and come back
        delete manager;
    }
    // After the manager is gone, nothing arrives anywhere.
}

QTEST_GUILESS_MAIN(TestDeviceLimiter)
#include "tst_device_limiter.moc"
