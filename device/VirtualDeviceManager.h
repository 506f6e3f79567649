// Process-wide facade of the device side: owns the device executor and the
// device thread it runs in, and relays records both ways between them and
// the rest of the program. Lives in the GUI thread.
#pragma once

#include <QObject>

#include "DeviceRecords.h"

class QThread;
class VirtualDeviceDW510Executor;

class VirtualDeviceManager : public QObject {
    Q_OBJECT
public:
    static VirtualDeviceManager* instance();

    explicit VirtualDeviceManager(QObject* parent = nullptr);
    // Stops the device side (see shutdown) and clears the instance, so that
    // instance() makes a fresh one afterwards.
    ~VirtualDeviceManager() override;

    // Stops the heart-beat and the device thread and deletes the executor;
    // every record still on its way to or from the executor is released.
    // Call before the transport goes away. Idempotent.
    void shutdown();

    // The executor (lives in the device thread; null after shutdown).
    VirtualDeviceDW510Executor* executor() const { return m_executor; }
    QThread* deviceThread() const { return m_thread; }

    // Intervals of the limiter and the heart-beat (tests shorten them).
    void setLimitInterval(int ms);
    void setHeartInterval(int ms);

signals:
    void evt_updateUi(RequestData* data);
    void evt_systemResult(SystemData* data);
    void evt_sendMsg(void* request);
    void evt_startThread();
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
    void evt_recvMsg(SystemRequest* request);

private slots:
    void on_executorUpdateUi(RequestData* data);
    void on_executorSystemResult(SystemData* data);
    void on_executorSendMsg(void* request);

private:
    static VirtualDeviceManager* s_instance;

    VirtualDeviceDW510Executor* m_executor = nullptr;
    QThread* m_thread = nullptr;
    bool m_closing = false;
};
