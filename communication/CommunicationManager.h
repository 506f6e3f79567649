// Front door of the transport layer: a process-wide singleton on the GUI
// thread that forwards to its CommunicationExecutor.
//
// Frames go in through evt_sendPacket and come back, each exactly once,
// through evt_recvMessage. changeCommunicationInfo, closeCommunication and
// getConnectStatus may be called from the device thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

#include "DeviceRecords.h"

class CommunicationExecutor;

class CommunicationManager : public QObject {
    Q_OBJECT
public:
    // The singleton, created on the first call (and again after deletion).
    static CommunicationManager* instance();
    // Stops the worker and its thread and waits for them; requests still
    // queued or on their way back are freed.
    ~CommunicationManager() override;

    bool setCommunicationType(int type);
    int getCommunicationType();
    void changeCommunicationInfo(QString name, void* info);
    int getConnectStatus();
    bool isConnected();
    void closeCommunication();
    QStringList getDeviceList();

    CommunicationExecutor* executor() const { return m_executor; }

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_sendPacket(void* requestData);
    void evt_logger(QString str);
    void evt_startExecutorThread();

private slots:
    void on_executorMessage(SystemRequest* request);

private:
    explicit CommunicationManager(QObject* parent = nullptr);

    CommunicationExecutor* m_executor = nullptr;
    bool m_destroying = false;

    static std::atomic<CommunicationManager*> s_instance;
};
