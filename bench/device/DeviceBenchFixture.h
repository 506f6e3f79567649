// The device side wired as the program wires it, against a simulated VT40
// that answers at once: for timing the read-out and the archive transfers.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <memory>

#include "CommunicationExecutor.h"
#include "CommunicationManager.h"
#include "CommunicationWHidWorker.h"
#include "DeviceRecords.h"
#include "HidPlatform.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "VirtualDeviceDW510Executor.h"
#include "VirtualDeviceManager.h"

// Counts what reaches the window and frees it.
class BenchWindow : public QObject {
    Q_OBJECT
public:
    int updates = 0;
    int blockUpdates = 0;
    int lastFunc = -1;
    int lastValue = 0;
    int connectResult = 0;

public slots:
    void on_updateUi(RequestData* data)
    {
        ++updates;
        blockUpdates += data->id == System_Read_Module;
        delete data;
    }
    void on_systemResult(SystemData* data)
    {
        lastFunc = data->funcId;
        lastValue = data->data_int;
        if (data->funcId == FUNC_CONNECT)
            connectResult = data->data_int;
        delete data;
    }
};

class DeviceBenchFixture {
public:
    explicit DeviceBenchFixture(int limitMs, int pollMs = -1)
        : device(new SimulatedVT40(SimulatedVT40::VT40B))
    {
        previous = HidPlatform::setBackend(&backend);
        device->attach(backend);
        comm = CommunicationManager::instance();
        comm->setCommunicationType(2);
        if (pollMs > 0) {
            auto* hid = dynamic_cast<CommunicationWHidWorker*>(comm->executor()->currentWorker());
            CommunicationWHidWorker::Timing t = hid->timing();
            t.pollMs = pollMs;
            t.recvPauseMs = 0;
            hid->setTiming(t);
        }
        manager = VirtualDeviceManager::instance();
        manager->setLimitInterval(limitMs);
        manager->setHeartInterval(60 * 60 * 1000);  // no status reads while timing
        QObject::connect(comm, &CommunicationManager::evt_recvMessage, manager, &VirtualDeviceManager::evt_recvMsg,
                         Qt::QueuedConnection);
        QObject::connect(manager, &VirtualDeviceManager::evt_sendMsg, comm, &CommunicationManager::evt_sendPacket,
                         Qt::QueuedConnection);
        QObject::connect(manager, &VirtualDeviceManager::evt_updateUi, &window, &BenchWindow::on_updateUi,
                         Qt::QueuedConnection);
        QObject::connect(manager, &VirtualDeviceManager::evt_systemResult, &window, &BenchWindow::on_systemResult,
                         Qt::QueuedConnection);
    }
    ~DeviceBenchFixture()
    {
        manager->shutdown();
        delete comm;
        delete manager;
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        device.reset();
        HidPlatform::setBackend(previous);
    }

    // Serves this thread's events until pred() holds; sleeps while none come.
    template <typename Pred>
    bool waitFor(Pred pred, int timeoutMs)
    {
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(timeoutMs);
        while (!pred()) {
            if (!deadline.isActive())
                return false;
            // As the program's event loop: the thread sleeps until something arrives.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    // Connects (quick heart-beat), then slows the heart-beat down so that no
    // status read comes between what is timed.
    bool connectAndSettle()
    {
        manager->setHeartInterval(50);
        emit manager->evt_systemFunc(newSystemData(FUNC_CONNECT), false);
        const bool ok = waitFor([this] { return window.connectResult == CONNECT_RESULT_OK && window.updates >= 13; },
                                10000);
        manager->setHeartInterval(60 * 60 * 1000);
        const int seen = window.updates;
        waitFor([this, seen] { return window.updates > seen; }, 2000);  // the last quick tick's status read
        return ok;
    }

    void fileRequest(int funcId, const QString& path)
    {
        const QByteArray utf8 = path.toUtf8();
        emit manager->evt_systemFunc(
            newFileRequest(funcId, CATEGORY_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size()))), false);
    }

    SimulatedHidBackend backend;
    HidBackend* previous = nullptr;
    std::unique_ptr<SimulatedVT40> device;
    CommunicationManager* comm = nullptr;
    VirtualDeviceManager* manager = nullptr;
    BenchWindow window;
};

// Process CPU time in milliseconds (every thread).
inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
