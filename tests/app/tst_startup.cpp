// Start-up wiring as the running tool does it, against a simulated VT40.
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTextCodec>
#include <QtTest>

#include "CommunicationManager.h"
#include "DW510_MainWindow.h"
#include "DeviceRecords.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "Startup.h"
#include "VirtualDeviceManager.h"

class tst_startup : public QObject {
    Q_OBJECT

private:
    // The device outlives the start-up (and the backend it owns).
    struct Rig {
        std::unique_ptr<SimulatedVT40> device;
        std::unique_ptr<Startup> startup;
    };

    static Rig makeRig(bool withDevice)
    {
        auto backend = std::make_unique<SimulatedHidBackend>();
        Rig rig;
        if (withDevice) {
            rig.device = std::make_unique<SimulatedVT40>(SimulatedVT40::VT40B);
            rig.device->attach(*backend);
        }
        rig.startup = std::make_unique<Startup>(std::move(backend));
        rig.startup->deviceManager()->setHeartInterval(50);
        rig.startup->deviceManager()->setLimitInterval(20);
        return rig;
    }

    static void connectWindow(Startup& startup, int index = 0)
    {
        SystemData* request = newSystemData(FUNC_CONNECT);
        request->data_int = index;
        emit startup.window().evt_systemFunc(request, false);
    }

private slots:
    // GBK is the locale codec only on Windows; elsewhere the system's stays,
    // so file names in UTF-8 keep working.
    void localeCodecStaysTheSystems()
    {
        QTextCodec* before = QTextCodec::codecForLocale();
        QVERIFY(before);
        Rig rig = makeRig(false);
#ifdef Q_OS_WIN
        QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("GBK"));
#else
        QCOMPARE(QTextCodec::codecForLocale(), before);
        QVERIFY(QTextCodec::codecForLocale()->name() != QByteArray("GBK"));
#endif
    }

    void startsWithoutDeviceAndSendsNothing()
    {
        Rig rig = makeRig(false);
        QSignalSpy sent(rig.startup->communicationManager(), &CommunicationManager::evt_sendPacket);
        QCOMPARE(rig.startup->window().usbDeviceCount(), 0);
        QTest::qWait(150);
        QCOMPARE(sent.count(), 0);
        QVERIFY(!rig.startup->window().isDeviceConnected());
    }

    void connectsReadsAndFillsTheWindow()
    {
        Rig rig = makeRig(true);
        DW510_MainWindow& window = rig.startup->window();
        QCOMPARE(window.usbDeviceCount(), 1);

        QSignalSpy blocks(rig.startup->deviceManager(), &VirtualDeviceManager::evt_updateUi);
        connectWindow(*rig.startup);
        QTRY_VERIFY_WITH_TIMEOUT(window.isDeviceConnected(), 5000);
        QCOMPARE(window.deviceModel(), DEVICE_MODEL_VT40B);
        QCOMPARE(window.identityText().left(12), QStringLiteral("R950-A-VT40B"));
        // Twelve blocks and the DSP switch come back through the window's slot.
        QTRY_VERIFY_WITH_TIMEOUT(blocks.count() >= 13, 5000);
    }

    // A change made before any connection still reaches the transport.
    void changeBeforeConnectTravelsTheChain()
    {
        Rig rig = makeRig(true);
        QSignalSpy sent(rig.startup->communicationManager(), &CommunicationManager::evt_sendPacket);
        RequestData* level = newRequest(DATA_TYPE_FLOAT, channelBase(1) + Channel_Level, CMD_WRITE);
        putValue(level->data, -6.5f);
        emit rig.startup->window().evt_dataChanged(level);
        QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 2000);
        auto* request = static_cast<SystemRequest*>(sent.at(0).at(0).value<void*>());
        const QByteArray frame(reinterpret_cast<const char*>(request->sendBuf), request->sendLen);
        QCOMPARE(frame.toHex(' '), QByteArray("e0 a2 08 00 b7 01 03 00 00 d0 c0 2b"));
    }

    // Teardown while the heart-beat runs: the device side stops first, the
    // communication manager goes before the device manager, nothing crashes
    // or leaks (the sanitizers watch).
    void exitWhileConnectedStopsEverything()
    {
        Rig rig = makeRig(true);
        connectWindow(*rig.startup);
        QTRY_VERIFY_WITH_TIMEOUT(rig.startup->window().isDeviceConnected(), 5000);

        QList<QString> order;
        QObject::connect(rig.startup->communicationManager(), &QObject::destroyed,
                         [&order] { order << QStringLiteral("communication"); });
        QObject::connect(rig.startup->deviceManager(), &QObject::destroyed,
                         [&order] { order << QStringLiteral("device"); });
        rig.startup.reset();
        QCOMPARE(order, (QList<QString>{QStringLiteral("communication"), QStringLiteral("device")}));
        // Nothing reaches the device once the teardown has returned.
        const int before = rig.device->requestCount();
        QTest::qWait(300);
        QCOMPARE(rig.device->requestCount(), before);
        QCoreApplication::sendPostedEvents();
    }

    // The managers can be built again after a teardown (a second start in one
    // process, as the tests do).
    void startsTwice()
    {
        for (int round = 0; round < 2; ++round) {
            Rig rig = makeRig(true);
            connectWindow(*rig.startup);
            QTRY_VERIFY_WITH_TIMEOUT(rig.startup->window().isDeviceConnected(), 5000);
        }
    }
};

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
