// Abstract base of the transports: a first-in first-out queue of frames in
// flight, one at a time, each handed back exactly once.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "DeviceRecords.h"

class CommunicationWorker : public QObject {
    Q_OBJECT
public:
    explicit CommunicationWorker(QObject* parent = nullptr);
    ~CommunicationWorker() override = 0;

    virtual bool isConnected() = 0;
    virtual int getConnectStatus() = 0;

    QStringList getDeviceList() const { return deviceList; }

    // Stores an answer of n bytes in a request: answers longer than the
    // receive buffer store nothing but still complete the request.
    static void storeAnswer(SystemRequest* request, const std::uint8_t* bytes, int n);

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);

public slots:
    virtual void on_startThread() = 0;
    virtual void on_sendPacket(void* requestData) = 0;
    virtual void on_changeCommunicationInfo(void* info) = 0;
    virtual void on_closeCommunication() = 0;

protected:
    QList<SystemRequest*> requests;
    QStringList deviceList;
};
