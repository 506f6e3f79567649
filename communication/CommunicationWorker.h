// Abstract base of the transports: a first-in first-out queue of frames in
// flight, one at a time, each handed back exactly once.
//
// The queue helpers below keep that contract for every transport: they run
// under one mutex, so a transport may call them from several threads (the HID
// worker does, from its send and receive loops), and they emit
// evt_recvMessage only after the request has left the queue and the mutex is
// released.
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "DeviceRecords.h"

class CommunicationWorker : public QObject {
    Q_OBJECT
public:
    explicit CommunicationWorker(QObject* parent = nullptr);
    // Frees the requests still queued (with their RequestData): nobody can
    // receive them any more. The executor takes them out first and hands
    // them back; this only catches a worker deleted by other hands.
    ~CommunicationWorker() override = 0;

    virtual bool isConnected() = 0;
    virtual int getConnectStatus() = 0;

    QStringList getDeviceList() const { return deviceList; }

    // Ends whatever the transport runs besides the worker thread's events
    // (loops, timers, sockets), so that no request is touched afterwards.
    // Called on the worker's thread before the worker is dropped; may be
    // called more than once. The default has nothing to end.
    virtual void stopTransport();

    // Removes every queued request, head first, and returns them untouched.
    QList<SystemRequest*> takeRequests();
    int queuedRequestCount() const;

    // Stores an answer of n bytes in a request: answers longer than the
    // receive buffer store nothing but still complete the request.
    static void storeAnswer(SystemRequest* request, const std::uint8_t* bytes, int n);

    // Frees a request that can no longer be handed back, with its RequestData.
    static void freeRequest(SystemRequest* request);

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);

public slots:
    virtual void on_startThread() = 0;
    virtual void on_sendPacket(void* requestData) = 0;
    virtual void on_changeCommunicationInfo(void* info) = 0;
    virtual void on_closeCommunication() = 0;

protected:
    // What nextSend found at the head of the queue.
    struct Outgoing {
        enum Kind { Nothing, Send, TimedOut };
        Kind kind = Nothing;
        int length = 0;   // bytes copied to the output unit
        int delayMs = 0;  // to sleep before writing
    };

    // Appends a request to the tail of the queue (null is ignored).
    void queueRequest(SystemRequest* request);

    // Takes the head's turn to be sent: copies at most `capacity` bytes of
    // its frame to `out` and counts the try. A head that has used up its
    // tries is handed back instead with status COMMUNICATION_ERROR_TIMEOUT.
    Outgoing nextSend(std::uint8_t* out, int capacity);

    // An answer unit of n bytes arrived: it completes the head when the head
    // has been sent; otherwise it is dropped ("recv empty") and false is
    // returned. A head that has not been sent yet (queued after a discard)
    // never takes an answer meant for an earlier request.
    bool completeHead(const std::uint8_t* answer, int n);

    // Hands every queued request back, in queue order, with status
    // COMMUNICATION_ERROR_DISCARD.
    void discardRequests();

    QList<SystemRequest*> requests;  // guarded by requestsMutex
    QStringList deviceList;
    mutable QMutex requestsMutex;
};
