// The simulated backend: presence, enumeration order, opening, watchers and
// removal while other threads are using a device.
#include "HidPlatform.h"
#include "SimulatedHidBackend.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Answers each output report with one input report that echoes it; can be
// told to take its time inside a call.
class EchoEndpoint : public SimulatedHidEndpoint {
public:
    explicit EchoEndpoint(std::uint16_t usage = 1) : m_usage(usage) {}

    // The path is left empty here; the tests get it from attach and find the same one in the
    // enumerated entry.
    HidInterfaceInfo endpointInfo() const override
    {
        HidInterfaceInfo info;
        info.vendorId = 0x8888;
        info.productId = 0x1234;
        info.usagePage = 0xFF00;
        info.usage = m_usage;
        // 256 data bytes plus one leading byte, which is why the tests pass arrays of 257.
        info.inputReportLength = 257;
        return info;
    }

    bool outputReport(const std::uint8_t* data, int length) override
    {
        // The delay comes before the lock, so a slow output report does not hold up inputReport in
        // another thread. m_inside covers only the delay, not the whole call, and stays false when
        // m_slowMs is 0.
        if (m_slowMs > 0) {
            m_inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(m_slowMs));
            m_inside = false;
        }
        QMutexLocker lock(&m_mutex);
        // This copies the bytes, because callers pass buffers from their own stack. Only the
        // newest report is kept: a second output before any input replaces the first.
        m_last = QByteArray(reinterpret_cast<const char*>(data), length);
        m_pending = true;
        ++m_calls;
        return true;
    }

    bool inputReport(std::uint8_t* data, int length) override
    {
        QMutexLocker lock(&m_mutex);
        // With nothing to echo the call fails at once instead of waiting, so a polling thread
        // keeps running.
        if (!m_pending)
            return false;
        // The shorter of the two lengths is copied. A 16-byte buffer would get the first 16 of 257
        // bytes and the rest would be lost, since the report counts as read afterwards; a longer
        // buffer keeps its old tail.
        std::memcpy(data, m_last.constData(), size_t(qMin(length, int(m_last.size()))));
        m_pending = false;
        return true;
    }

    bool featureReport(const std::uint8_t*, int) override { return true; }

    // These are atomic because the test thread sets or reads them while a writer thread is inside
    // outputReport, without taking m_mutex.
    std::atomic<int> m_slowMs{0};
    std::atomic<bool> m_inside{false};
    std::atomic<int> m_calls{0};

private:
    std::uint16_t m_usage;
    QMutex m_mutex;
    QByteArray m_last;
    bool m_pending = false;
};

}  // namespace

class TestSimulatedBackend : public QObject {
    Q_OBJECT

private slots:
    void enumerationOrderAndUsages()
    {
        SimulatedHidBackend backend;
        QVERIFY(backend.enumerate().isEmpty());
        EchoEndpoint first;
        SimulatedPassiveEndpoint foreign(0x046D, 0xC077, 0x0001, 0x0002);
        EchoEndpoint boot(0xAA55);
        // Shares vendor and product id with the echo endpoints, so only the path tells the entries
        // apart.
        SimulatedPassiveEndpoint sameIds(0x8888, 0x1234);
        const QString p1 = backend.attach(&first);
        const QString p2 = backend.attach(&foreign);
        const QString p3 = backend.attach(&boot);
        const QString p4 = backend.attach(&sameIds);
        QCOMPARE(backend.attach(&first), p1);  // already present

        QList<HidInterfaceInfo> list = backend.enumerate();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].path, p1);
        QCOMPARE(list[1].path, p2);
        QCOMPARE(list[2].path, p3);
        QCOMPARE(list[3].path, p4);
        QCOMPARE(list[1].vendorId, std::uint16_t(0x046D));
        QCOMPARE(list[1].usagePage, std::uint16_t(0x0001));
        QCOMPARE(list[2].usage, std::uint16_t(0xAA55));
        QCOMPARE(list[3].productId, std::uint16_t(0x1234));
        QCOMPARE(QSet<QString>({p1, p2, p3, p4}).size(), 4);

        // Removing one keeps the order of the others; a return gets a new
        // path and comes last.
        QVERIFY(backend.detach(&foreign));
        QVERIFY(!backend.detach(&foreign));
        const QString again = backend.attach(&foreign);
        QVERIFY(again != p2);
        list = backend.enumerate();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].path, p1);
        // The list is now p1, p3, p4, again: entries behind the removed one moved up by one place.
        QCOMPARE(list[1].path, p3);
        QCOMPARE(list[3].path, again);
        // The old path stays dead although the same endpoint is attached again, so a stale path
        // cannot reach the returned device.
        QVERIFY(!backend.open(p2, HID_ACCESS_READ_WRITE));
        QVERIFY(backend.open(again, HID_ACCESS_READ_WRITE));
        QVERIFY(!backend.open(QStringLiteral("sim:nowhere"), HID_ACCESS_QUERY));
    }

    void openAccessAndReports()
    {
        SimulatedHidBackend backend;
        SimulatedPassiveEndpoint locked(0x8888, 0x1234);
        locked.setOpenable(false);
        EchoEndpoint echo;
        const QString lockedPath = backend.attach(&locked);
        const QString echoPath = backend.attach(&echo);

        QVERIFY(!backend.open(lockedPath, HID_ACCESS_READ_WRITE));
        // An endpoint that refuses read-write access can still be opened for a query, and that
        // handle passes feature reports but no output reports.
        auto query = backend.open(lockedPath, HID_ACCESS_QUERY);
        QVERIFY(query);
        QCOMPARE(query->info().path, lockedPath);
        const std::uint8_t feature[2] = {0, 0x55};
        QVERIFY(query->setFeatureReport(feature, 2));
        QCOMPARE(locked.featureReportCount(), 1);
        std::uint8_t report[257] = {};
        QVERIFY(!query->setOutputReport(report, 257));  // no write access

        auto device = backend.open(echoPath, HID_ACCESS_READ_WRITE);
        QCOMPARE(backend.openHandles(), 2);
        report[1] = 0x42;
        // Nothing has been sent yet, so the echo has no report to give.
        QVERIFY(!device->getInputReport(report, 257));
        QVERIFY(device->setOutputReport(report, 257));
        std::uint8_t in[257] = {};
        QVERIFY(device->getInputReport(in, 257));
        QCOMPARE(int(in[1]), 0x42);
        QVERIFY(!device->getPhysicalDescriptor(in, 16));
        device->cancelIo();
        QVERIFY(!device->setOutputReport(report, 257));
        device.reset();
        query.reset();
        QCOMPARE(backend.openHandles(), 0);
        // The total counts successful opens and does not fall on closing: query and echo make 2,
        // and the refused read-write open is not included.
        QCOMPARE(backend.openCount(), 2);
    }

    void watcherReportsArrivalAndRemoval()
    {
        SimulatedHidBackend backend;
        EchoEndpoint a;
        EchoEndpoint b(0xAA55);
        backend.attach(&a);  // before the watcher: not reported

        std::unique_ptr<HidDeviceWatcher> watcher(backend.createWatcher());
        std::unique_ptr<HidDeviceWatcher> idle(backend.createWatcher());  // never started
        QSignalSpy arrived(watcher.get(), &HidDeviceWatcher::evt_deviceArrived);
        QSignalSpy removed(watcher.get(), &HidDeviceWatcher::evt_deviceRemoved);
        QSignalSpy idleArrived(idle.get(), &HidDeviceWatcher::evt_deviceArrived);
        QVERIFY(watcher->start());
        QVERIFY(watcher->start());  // once only

        const QString pb = backend.attach(&b);
        // Notices are queued, never delivered inside the attach.
        QCOMPARE(arrived.count(), 0);
        backend.detach(&a);
        QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kWaitMs);
        // One arrival although start was called twice, so the second start did not make notices
        // come double. The arrival was queued before the removal, so waiting for the removal is
        // enough.
        QCOMPARE(arrived.count(), 1);
        const HidInterfaceInfo in = arrived.at(0).at(0).value<HidInterfaceInfo>();
        QCOMPARE(in.path, pb);
        QCOMPARE(in.usage, std::uint16_t(0xAA55));
        // The removal notice still carries the description of the endpoint that has gone.
        QCOMPARE(removed.at(0).at(0).value<HidInterfaceInfo>().usage, std::uint16_t(1));
        QCOMPARE(idleArrived.count(), 0);

        // A watcher destroyed with notices on their way is not called.
        backend.detach(&b);
        watcher.reset();
        // Runs the event loop, so that a notice still queued for the destroyed watcher would show
        // up here.
        QTest::qWait(20);
    }

    void watcherInAnotherThread()
    {
        SimulatedHidBackend backend;
        QThread thread;
        thread.start();
        HidDeviceWatcher* watcher = backend.createWatcher();
        watcher->moveToThread(&thread);
        QVERIFY(watcher->start());
        std::atomic<Qt::HANDLE> seenOn{nullptr};
        // A direct connection runs the lambda in whichever thread emits the signal, so seenOn
        // records the emitting thread. A queued one would only show where the receiver lives.
        connect(watcher, &HidDeviceWatcher::evt_deviceArrived, watcher,
                [&seenOn](const HidInterfaceInfo&) { seenOn = QThread::currentThreadId(); }, Qt::DirectConnection);
        EchoEndpoint a;
        backend.attach(&a);
        QTRY_VERIFY_WITH_TIMEOUT(seenOn.load() != nullptr, kWaitMs);
        QVERIFY(seenOn.load() != QThread::currentThreadId());
        // The watcher lives in the other thread, so its deletion is handed over to that thread.
        QMetaObject::invokeMethod(watcher, &QObject::deleteLater);
        thread.quit();
        // A QThread must have finished before it is destroyed at the end of this scope.
        thread.wait();
    }

    void detachWaitsForCallsOfOtherThreads()
    {
        SimulatedHidBackend backend;
        auto echo = std::make_unique<EchoEndpoint>();
        const QString path = backend.attach(echo.get());
        auto device = backend.open(path, HID_ACCESS_READ_WRITE);
        // Set before the writer starts, to leave a window of 100 ms in which detach meets a call
        // in progress.
        echo->m_slowMs = 100;
        std::thread writer([&device]() {
            std::uint8_t report[257] = {};
            device->setOutputReport(report, 257);
        });
        QTRY_VERIFY_WITH_TIMEOUT(echo->m_inside.load(), kWaitMs);
        QVERIFY(backend.detach(echo.get()));
        // detach returned only after the call had left the endpoint, so it
        // may be destroyed now.
        QVERIFY(!echo->m_inside.load());
        // m_inside drops before the call ends, while the counter rises near its end, so a count of
        // 1 shows that the report was processed and not cut off at the delay.
        QCOMPARE(echo->m_calls.load(), 1);
        echo.reset();
        writer.join();
        std::uint8_t report[257] = {};
        // The handle outlives its endpoint: reports fail, but info still answers with the old
        // path.
        QVERIFY(!device->setOutputReport(report, 257));
        QVERIFY(!device->getInputReport(report, 257));
        QCOMPARE(device->info().path, path);
    }

    void removalWhileThreadsReport()
    {
        // Two threads hammer one device (as the transport's loops do) while
        // this thread removes and re-attaches it and opens and closes handles.
        SimulatedHidBackend backend;
        EchoEndpoint echo;
        QString path = backend.attach(&echo);
        std::shared_ptr<HidDevice> device(backend.open(path, HID_ACCESS_READ_WRITE));
        QMutex handleLock;
        std::atomic<bool> run{true};
        // Hands out a shared copy under the lock, so a handle stays alive for the length of a
        // report even if the main loop replaces it meanwhile.
        auto current = [&]() {
            QMutexLocker lock(&handleLock);
            return device;
        };
        std::thread sender([&]() {
            std::uint8_t report[257] = {};
            while (run) {
                if (auto d = current())
                    d->setOutputReport(report, 257);
            }
        });
        std::thread receiver([&]() {
            std::uint8_t report[257] = {};
            while (run) {
                if (auto d = current())
                    d->getInputReport(report, 257);
            }
        });
        QElapsedTimer clock;
        clock.start();
        // At least 200 rounds; if no report has got through by then, it goes on until one does or
        // 10 seconds have passed, so a slow thread start does not fail the test.
        for (int i = 0; i < 200 || (echo.m_calls.load() == 0 && clock.elapsed() < 10000); ++i) {
            // From here until the swap below, the threads still hold the handle of the removed
            // device, and their calls run against the removal.
            backend.detach(&echo);
            path = backend.attach(&echo);
            std::shared_ptr<HidDevice> fresh(backend.open(path, HID_ACCESS_READ_WRITE));
            // Taken only after the open, so the threads are not blocked while the backend works.
            QMutexLocker lock(&handleLock);
            device = fresh;
        }
        // Both loops end only on this flag, so it must be cleared before the joins.
        run = false;
        sender.join();
        receiver.join();
        QVERIFY(echo.m_calls.load() > 0);
    }

    void backendsOutliveNothing()
    {
        // Handles and watchers may outlive the backend; they then fail quietly.
        std::unique_ptr<HidDevice> device;
        std::unique_ptr<HidDeviceWatcher> watcher;
        EchoEndpoint echo;
        {
            SimulatedHidBackend backend;
            device = backend.open(backend.attach(&echo), HID_ACCESS_READ_WRITE);
            watcher.reset(backend.createWatcher());
            watcher->start();
        }
        std::uint8_t report[257] = {};
        QVERIFY(!device->setOutputReport(report, 257));
        // Destroying the watcher and the handle must also work once their backend is gone.
        watcher.reset();
        device.reset();
    }

    void installedBackend()
    {
        SimulatedHidBackend a;
        SimulatedHidBackend b;
        // setBackend returns the backend installed before. It is kept because a and b are locals:
        // the old one must be back before they go out of scope.
        HidBackend* before = HidPlatform::setBackend(&a);
        QCOMPARE(HidPlatform::backend(), &a);
        QCOMPARE(HidPlatform::setBackend(&b), &a);
        QCOMPARE(HidPlatform::backend()->name(), QStringLiteral("simulated"));
        HidPlatform::setBackend(before);
    }
};

// Runs without a display but with a core application, whose event loop the queued notices need.
QTEST_GUILESS_MAIN(TestSimulatedBackend)
#include "tst_simulated_backend.moc"
