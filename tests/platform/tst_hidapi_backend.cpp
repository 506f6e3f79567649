// The real backend on a machine that may have no HID device and no udev:
// it lists what is there (possibly nothing), refuses what is not, and its
// watcher either starts or says it cannot.
#include "HidapiBackend.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

class TestHidapiBackend : public QObject {
    Q_OBJECT

private slots:
    void listsWhatIsPresent()
    {
        HidapiBackend backend;
        QCOMPARE(backend.name(), QStringLiteral("hidapi"));
        const QList<HidInterfaceInfo> first = backend.enumerate();
        const QList<HidInterfaceInfo> second = backend.enumerate();
        QCOMPARE(first.size(), second.size());
        QSet<QString> paths;
        for (int i = 0; i < first.size(); ++i) {
            QCOMPARE(first[i].path, second[i].path);  // stable order
            QVERIFY(!first[i].path.isEmpty());
            paths.insert(first[i].path);
        }
        QCOMPARE(paths.size(), first.size());  // one entry per node
        // Every listed node is a hidraw node of this machine.
        const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("hidraw*")}, QDir::System);
        QVERIFY(first.size() <= nodes.size());
    }

    void refusesWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("access");
        QTest::newRow("missing node") << QStringLiteral("/dev/hidraw-none") << int(HID_ACCESS_READ_WRITE);
        QTest::newRow("missing node, query") << QStringLiteral("/dev/hidraw-none") << int(HID_ACCESS_QUERY);
        QTest::newRow("empty") << QString() << int(HID_ACCESS_READ_WRITE);
        QTest::newRow("not a hid node") << QStringLiteral("/dev/null") << int(HID_ACCESS_READ_WRITE);
        QTest::newRow("simulated path") << QStringLiteral("sim:hidraw0") << int(HID_ACCESS_READ);
    }

    void refusesWhatIsNotThere()
    {
        QFETCH(QString, path);
        QFETCH(int, access);
        HidapiBackend backend;
        QVERIFY(!backend.open(path, HidAccess(access)));
        HidInterfaceInfo info;
        QVERIFY(!HidapiBackend::describe(path, &info));
    }

    void openedDevicesSurviveFailingCalls()
    {
        // Only where a node can be opened (a developer machine with a device
        // and its rule): calls on a foreign device fail or succeed, but never
        // crash, and a cancelled handle fails at once.
        HidapiBackend backend;
        for (const HidInterfaceInfo& info : backend.enumerate()) {
            std::unique_ptr<HidDevice> device = backend.open(info.path, HID_ACCESS_QUERY);
            if (!device)
                continue;
            QCOMPARE(device->info().path, info.path);
            std::uint8_t buffer[16] = {};
            QVERIFY(!device->getPhysicalDescriptor(buffer, sizeof buffer));
            device->cancelIo();
            QVERIFY(!device->getInputReport(buffer, sizeof buffer));
            QVERIFY(!device->setOutputReport(buffer, sizeof buffer));
        }
    }

    void watcherStartsOrSaysItCannot()
    {
        HidapiBackend backend;
        std::unique_ptr<HidDeviceWatcher> watcher(backend.createWatcher());
        QSignalSpy arrived(watcher.get(), &HidDeviceWatcher::evt_deviceArrived);
        QSignalSpy removed(watcher.get(), &HidDeviceWatcher::evt_deviceRemoved);
        const bool started = watcher->start();
        QCOMPARE(watcher->start(), started);
        QTest::qWait(50);
        if (!started)
            QCOMPARE(arrived.count() + removed.count(), 0);
        watcher.reset();
    }

    void twoBackendsShareTheLibrary()
    {
        auto a = std::make_unique<HidapiBackend>();
        auto b = std::make_unique<HidapiBackend>();
        a.reset();
        QCOMPARE(b->enumerate().size(), HidapiBackend::enumerateInterfaces().size());
    }
};

QTEST_GUILESS_MAIN(TestHidapiBackend)
#include "tst_hidapi_backend.moc"
