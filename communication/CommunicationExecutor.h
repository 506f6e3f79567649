// Owns the transport factories, the current transport worker and the thread
// it runs on, and relays every signal between the worker and the manager.
// Lives on the GUI thread; getConnectStatus and isConnected may be called
// from any thread.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

#include "DeviceRecords.h"

class CommunicationWorker;
class CommunicationWorkerFactory;
class QThread;

class CommunicationExecutor : public QObject {
    Q_OBJECT
public:
    explicit CommunicationExecutor(QObject* parent = nullptr);
    // Stops the worker and its thread and waits for both; requests still
    // queued or on their way back are freed.
    ~CommunicationExecutor() override;

    // Builds the worker of every factory registered for `type` (the last one
    // stays) on a thread of its own. A worker it replaces is stopped and
    // waited for first; its queued requests come back with status
    // COMMUNICATION_ERROR_DISCARD. Always true.
    bool setCommunicationType(int type);
    int getCommunicationType() const { return communicationType; }

    // Puts a worker built elsewhere (tests, benchmarks) in service exactly as
    // setCommunicationType does with a factory's worker; takes ownership.
    // The type id is left unchanged.
    void installWorker(CommunicationWorker* worker);

    // `name` is not used. The worker receives `info` queued, on its thread.
    void changeCommunicationInfo(QString name, void* info);
    // Direct calls into the worker from the calling thread; 0 and false
    // while there is no worker.
    int getConnectStatus();
    bool isConnected();
    void closeCommunication();
    QStringList getDeviceList();

    // The current worker and its thread (null before a type was selected).
    CommunicationWorker* currentWorker() const;
    QThread* currentWorkerThread() const;
    const std::vector<CommunicationWorkerFactory*>& registeredFactories() const { return factories; }

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);
    void evt_startWorkThread();
    void evt_sendPacket(void* requestData);
    void evt_changeCommunicationInfo(void* info);
    void evt_closeCommunication();

public slots:
    void on_startExecutorThread();
    // A request from the manager: passed to the worker, or handed straight
    // back with status COMMUNICATION_ERROR_DISCARD while there is none.
    void on_sendPacket(void* requestData);

private slots:
    void on_workerMessage(SystemRequest* request);

private:
    // Stops the current worker on its thread, ends and deletes the thread,
    // deletes the worker. Queued requests are handed back with status
    // COMMUNICATION_ERROR_DISCARD (handBack) or freed.
    void dropWorker(bool handBack);

    int communicationType = 0;
    CommunicationWorker* worker = nullptr;
    QThread* workerThread = nullptr;
    std::vector<CommunicationWorkerFactory*> factories;

    mutable QMutex m_workerMutex;  // guards worker/workerThread against the direct callers
    bool m_destroying = false;
};
