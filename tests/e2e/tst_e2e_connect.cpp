// Connect, identity, read-out and heart-beat through the real managers, the
// USB HID worker and the platform layer, against the simulated VT40.
#include <QtTest>

#include "E2EDeviceFixture.h"
#include "SimFrame.h"
#include "TestWaits.h"

class TestE2EConnect : public QObject {
    Q_OBJECT
private slots:
    void variants_data();
    void variants();
    void wrongIdentity();
    void repeatedConnectReadsOutOnce();
    void silentDevice();
    void statusTimeoutWhileConnected();
    void deviceRemovedWhileConnected();
    void unopenableDevice_data();
    void unopenableDevice();
    void kernelWithoutInputReports();
    void secondDeviceByIndex();
    void wrongBlockNumber();
    void disconnectAndReconnect();
    void exitWhileConnected_data();
    void exitWhileConnected();

private:
    // Long enough for a connect command to be answered or time out (four
    // sends) before the next tick.
    static constexpr int kHeartMs = 600;
    void shorten(E2EDeviceFixture& f, int heartMs = kHeartMs)
    {
        f.deviceManager()->setHeartInterval(heartMs);
        f.deviceManager()->setLimitInterval(20);
    }
    // Connects and waits for the read-out to reach the window.
    bool connectAndRead(E2EDeviceFixture& f)
    {
        f.connectDevice();
        return QTest::qWaitFor([&f] { return f.window.countUpdates(DW510_System_DSPEnable) >= 1; }, 10000);
    }
};

namespace {

int target(int module, int address)
{
    return module << 8 | address;
}

// "" when equal, else where and how two byte strings first differ.
QString difference(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return QString();
    int i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return QString("sizes %1/%2, first difference at %3: %4 != %5")
        .arg(actual.size()).arg(expected.size()).arg(i)
        .arg(QString(actual.mid(i, 8).toHex(' '))).arg(QString(expected.mid(i, 8).toHex(' ')));
}

}  // namespace

void TestE2EConnect::variants_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("textLength");
    QTest::newRow("VT40") << int(SimulatedVT40::VT40) << DEVICE_MODEL_VT40 << 28;
    QTest::newRow("VT40B") << int(SimulatedVT40::VT40B) << DEVICE_MODEL_VT40B << 29;
    QTest::newRow("VT40C") << int(SimulatedVT40::VT40C) << DEVICE_MODEL_VT40C << 29;
}

void TestE2EConnect::variants()
{
    QFETCH(int, variant);
    QFETCH(int, model);
    QFETCH(int, textLength);
    E2EDeviceFixture f{SimulatedVT40::Variant(variant)};
    shorten(f);
    QVERIFY(connectAndRead(f));
    QTRY_COMPARE_WITH_TIMEOUT(f.window.countUpdates(System_Read_Module), 12, kWaitMs);

    // Connected, model, identity text, in this order.
    QCOMPARE(f.window.resultFuncs().mid(0, 3), (QVector<int>{FUNC_CONNECT, FUNC_DEVICE_MODEL, FUNC_VERSION}));
    QCOMPARE(f.window.results[0].value, int(CONNECT_RESULT_OK));
    QCOMPARE(f.window.results[1].value, model);
    QCOMPARE(f.window.results[2].len, textLength);
    const QByteArray text = SimulatedVT40::identityText(SimulatedVT40::Variant(variant));
    QCOMPARE(f.window.results[2].data.left(textLength), text.left(textLength));
    QCOMPARE(int(f.window.results[2].data[textLength]), 0);

    // On the wire: connect command, identity read, twelve block reads, DSP
    // read. On a busy machine heart-beat ticks may come in between: a
    // connect command again while the identity is still on its way, a
    // status read once it is accepted; those are left out here.
    QVector<int> expected{target(0, 3), target(0, 9)};
    for (int i = 0; i < 12; ++i)
        expected << target(0, 4);
    expected << target(0, 0x27);
    QVector<int> wire;
    QVector<int> blockNumbers;
    for (const SimulatedVT40::Request& r : f.device().requests()) {
        if (r.parse != SimFrame::ParseStatus::Ok)
            continue;
        const int t = target(r.frame.module, r.frame.address);
        if (t == target(0, 0x15) || (t == target(0, 3) && wire.contains(t)))
            continue;
        wire << t;
        if (t == target(0, 4))
            blockNumbers << int(std::uint8_t(r.frame.payload.at(0)));
    }
    const QVector<int> blocks{0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    QCOMPARE(wire.mid(0, 15), expected);
    QCOMPARE(blockNumbers.mid(0, 12), blocks);
    QVERIFY(f.device().linkOpen());

    // The image, and what the window saw, hold exactly the device's blocks,
    // as far as one input report carries them (254 answer bytes: a channel
    // block's last 20 bytes, which nothing reads, arrive as zeros).
    const QByteArray image = f.deviceImage();
    for (int block : blocks) {
        QByteArray held = f.device().block(block);
        const int carried = 254 - 7;
        if (held.size() > carried)
            held = held.left(carried) + QByteArray(held.size() - carried, '\0');
        const int offset = block == 0 ? DEVICE_IMAGE_BLOCK0_OFFSET
                         : block <= 7 ? deviceImageChannelOffset(block) : deviceImageToneOffset(block);
        // In the image a channel block's last 11 bytes lie under the next
        // block (blocks are 256 bytes apart); the window's copy is whole.
        const int inImageSize = block >= 1 && block <= 7 ? 256 : held.size();
        const QString inImage = difference(image.mid(offset, inImageSize), held.left(inImageSize));
        QVERIFY2(inImage.isEmpty(), qPrintable(QString("block %1: %2").arg(block).arg(inImage)));
        const QString shown = difference(f.window.lastBlock(block), held);
        QVERIFY2(shown.isEmpty(), qPrintable(QString("block %1: %2").arg(block).arg(shown)));
    }
    QCOMPARE(int(std::uint8_t(f.window.updates.last().data[0])), f.device().dspEnabled() ? 1 : 0);

    // The heart-beat reads the status.
    QTRY_VERIFY_WITH_TIMEOUT(f.window.countUpdates(System_Status) >= 1, kWaitMs);
    for (const WindowStandIn::Update& u : f.window.updates)
        if (u.id == System_Status)
            QCOMPARE(u.data.left(STATUS_SIZE), f.device().status());
}

void TestE2EConnect::wrongIdentity()
{
    E2EDeviceFixture f(SimulatedVT40::WrongIdentity);
    shorten(f);
    f.connectDevice();
    QTRY_COMPARE_WITH_TIMEOUT(f.window.results.size(), 1, kWaitMs);
    QCOMPARE(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_VERSION_MISMATCH});
    QVERIFY(!f.heartBeatRunning());
    // The transport closes the device (after serving what is on its way).
    QTRY_COMPARE_WITH_TIMEOUT(f.backend().openHandles(), 0, kWaitMs);
    QCOMPARE(f.communicationManager()->getConnectStatus(), 0);
    const int sent = f.device().requestCount();
    QTest::qWait(3 * kHeartMs);
    QCOMPARE(f.device().requestCount(), sent);
    QCOMPARE(f.window.results.size(), 1);
}

// The connect command repeats at every tick until the identity is accepted:
// with ticks shorter than an identity round trip two identity reads are on
// their way, and only the first answer may start a read-out.
void TestE2EConnect::repeatedConnectReadsOutOnce()
{
    E2EDeviceFixture f(SimulatedVT40::VT40B);
    f.deviceManager()->setHeartInterval(10);
    f.deviceManager()->setLimitInterval(20);
    f.device().setAnswerDelay(30);
    f.connectDevice();
    QTRY_VERIFY_WITH_TIMEOUT(f.window.countUpdates(DW510_System_DSPEnable) >= 1, kWaitMs);
    int identityReads = 0;
    for (const SimulatedVT40::Request& r : f.device().requests())
        identityReads += r.parse == SimFrame::ParseStatus::Ok && r.frame.command == SimFrame::kCmdRead
            && r.frame.module == 0 && r.frame.address == System_Version;
    QVERIFY2(identityReads >= 2, "the identity was read only once: the case is not produced");
    QTest::qWait(500);
    QCOMPARE(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_OK});
    QCOMPARE(f.window.countUpdates(DW510_System_DSPEnable), 1);
    int block0 = 0;
    for (const auto& u : f.window.updates)
        block0 += u.id == System_Read_Module && u.block == 0;
    QCOMPARE(block0, 1);
}

void TestE2EConnect::silentDevice()
{
    E2EDeviceFixture f;
    shorten(f, 1500);  // four unanswered sends fit between two ticks
    f.device().setSilent(true);
    f.connectDevice();
    QTRY_COMPARE_WITH_TIMEOUT(f.window.results.size(), 1, kWaitMs);
    QCOMPARE(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_TIMEOUT});
    QVERIFY(!f.heartBeatRunning());
    // Four sends of the connect command (more only if a busy machine let a
    // second tick in before the time-out), nothing after.
    QTest::qWait(3 * kHeartMs);
    const int sent = f.targets().size();
    QVERIFY2(sent >= 4 && sent % 4 == 0, qPrintable(QString::number(sent)));
    QCOMPARE(f.targets(), QVector<int>(sent, target(0, 3)));
    QTest::qWait(3 * kHeartMs);
    QCOMPARE(f.targets().size(), sent);
}

void TestE2EConnect::statusTimeoutWhileConnected()
{
    E2EDeviceFixture f;
    shorten(f);
    QVERIFY(connectAndRead(f));
    QTRY_VERIFY_WITH_TIMEOUT(f.window.countUpdates(System_Status) >= 1, kWaitMs);
    f.device().setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_CONNECT),
                              (QVector<int>{CONNECT_RESULT_OK, CONNECT_RESULT_TIMEOUT}), kWaitMs);
    QVERIFY(!f.heartBeatRunning());
    QTest::qWait(3 * kHeartMs);
    QCOMPARE(f.window.resultInts(FUNC_CONNECT).size(), 2);
}

void TestE2EConnect::deviceRemovedWhileConnected()
{
    E2EDeviceFixture f;
    shorten(f);
    QVERIFY(connectAndRead(f));
    f.device().detach();
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_CONNECT),
                              (QVector<int>{CONNECT_RESULT_OK, CONNECT_RESULT_TIMEOUT}), kWaitMs);
    QVERIFY(!f.heartBeatRunning());

    // Plugged in again: a new connect works.
    f.device().attach(f.backend());
    f.window.results.clear();
    f.connectDevice();
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_OK}, kWaitMs);
}

void TestE2EConnect::unopenableDevice_data()
{
    QTest::addColumn<bool>("attached");
    QTest::newRow("cannot be opened") << true;
    QTest::newRow("nothing attached") << false;
}

void TestE2EConnect::unopenableDevice()
{
    QFETCH(bool, attached);
    E2EDeviceFixture f(SimulatedVT40::VT40B, attached);
    shorten(f);
    f.device().setOpenable(false);
    f.connectDevice();
    // "not found" from the USB transport reaches the window as no device.
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_NO_DEVICE}, kWaitMs);
    QVERIFY(!f.heartBeatRunning());
    QCOMPARE(f.device().requestCount(), 0);
}

// Counts debug lines that start with a prefix, from any thread.
class LineCounter {
public:
    explicit LineCounter(const QString& prefix)
    {
        QMutexLocker lock(&s_mutex);
        s_prefix = prefix;
        s_count = 0;
        s_previous = qInstallMessageHandler(&LineCounter::handler);
    }
    ~LineCounter() { qInstallMessageHandler(s_previous); }
    int count() const
    {
        QMutexLocker lock(&s_mutex);
        return s_count;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker lock(&s_mutex);
            if (text.startsWith(s_prefix))
                ++s_count;
        }
        s_previous(type, context, text);
    }
    static QMutex s_mutex;
    static QString s_prefix;
    static int s_count;
    static QtMessageHandler s_previous;
};
QMutex LineCounter::s_mutex;
QString LineCounter::s_prefix;
int LineCounter::s_count = 0;
QtMessageHandler LineCounter::s_previous = nullptr;

// A kernel that cannot fetch input reports (no HIDIOCGINPUT): found on the
// first poll, said once in the log with its cause, and the connect fails
// at once instead of timing out request by request.
void TestE2EConnect::kernelWithoutInputReports()
{
    LineCounter cause(QStringLiteral("HID link failed: this system cannot fetch input reports"));
    E2EDeviceFixture f;
    shorten(f);
    f.device().setInputReportsUnsupported(true);
    f.connectDevice();
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_NO_DEVICE}, kWaitMs);
    QVERIFY(!f.heartBeatRunning());
    QCOMPARE(cause.count(), 1);
    QCOMPARE(f.device().answersRead(), 0);
    QTest::qWait(2 * kHeartMs);
    QCOMPARE(f.window.resultInts(FUNC_CONNECT).size(), 1);
    QCOMPARE(cause.count(), 1);
}

void TestE2EConnect::secondDeviceByIndex()
{
    E2EDeviceFixture f(SimulatedVT40::VT40B);
    SimulatedVT40 second(SimulatedVT40::VT40C);
    second.attach(f.backend());
    shorten(f);
    f.connectDevice(1);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_DEVICE_MODEL), QVector<int>{DEVICE_MODEL_VT40C}, kWaitMs);
    QCOMPARE(f.device().requestCount(), 0);
    QVERIFY(second.requestCount() > 0);
    f.exit();
}

void TestE2EConnect::wrongBlockNumber()
{
    E2EDeviceFixture f;
    shorten(f);
    f.device().setWrongBlockNumber(8);
    const QByteArray before = f.deviceImage();
    QVERIFY(connectAndRead(f));
    QTest::qWait(100);
    QCOMPARE(f.window.countUpdates(System_Read_Module), 0);
    const QByteArray after = f.deviceImage();
    QCOMPARE(after, before);
}

void TestE2EConnect::disconnectAndReconnect()
{
    E2EDeviceFixture f;
    shorten(f);
    QVERIFY(connectAndRead(f));
    QVERIFY(f.device().linkOpen());
    f.systemFunc(FUNC_DISCONNECT);
    // The disconnect command leaves before the transport closes.
    QTRY_VERIFY_WITH_TIMEOUT(!f.device().linkOpen(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(f.backend().openHandles(), 0, kWaitMs);
    QVERIFY(!f.heartBeatRunning());
    QCOMPARE(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_OK});

    f.window.results.clear();
    f.connectDevice();
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_OK}, kWaitMs);
}

void TestE2EConnect::exitWhileConnected_data()
{
    QTest::addColumn<int>("settleMs");
    QTest::newRow("during the read-out") << 0;
    QTest::newRow("heart-beat running") << 400;
}

void TestE2EConnect::exitWhileConnected()
{
    QFETCH(int, settleMs);
    // Under the sanitizers: no call into a deleted manager, no loop left
    // running, nothing leaked.
    for (int round = 0; round < 3; ++round) {
        auto f = std::make_unique<E2EDeviceFixture>();
        f->deviceManager()->setHeartInterval(30);
        f->deviceManager()->setLimitInterval(5);
        f->connectDevice();
        QVERIFY(QTest::qWaitFor([&f] { return !f->window.resultInts(FUNC_CONNECT).isEmpty(); }, 5000));
        QTest::qWait(settleMs + 7 * round);
        QThread* deviceThread = f->deviceManager()->deviceThread();
        QVERIFY(deviceThread->isRunning());
        f->exit();
        f.reset();
    }
}

QTEST_GUILESS_MAIN(TestE2EConnect)
#include "tst_e2e_connect.moc"
