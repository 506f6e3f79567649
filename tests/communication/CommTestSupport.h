// Helpers shared by the communication tests: request records, a sink that
// owns what comes back, and a capture of the debug log.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include "DeviceRecords.h"

// A request as the device executor builds it: value-initialised, with its
// RequestData, the frame in sendBuf.
SystemRequest* makeRequest(const QByteArray& frame, int attributeId = System_Status);

// A host frame (E0 A2, length, command, module, address, payload, checksum).
QByteArray hostFrame(std::uint8_t cmd, std::uint8_t module, std::uint8_t address,
                     const QByteArray& payload = QByteArray());

// Receives requests handed back, remembers the thread they arrived on, and
// frees them when it is destroyed.
class RequestSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RequestSink() override;

    QList<SystemRequest*> received;
    QList<QThread*> threads;

    int count() const { return received.size(); }
    SystemRequest* at(int i) const { return received.at(i); }
    int countOf(const SystemRequest* request) const;
    // Requests handed back with this status.
    int countWithStatus(int status) const;

public slots:
    void on_recvMessage(SystemRequest* request);
};

// Captures the debug log of every thread while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    // Lines whose text starts with `prefix`.
    int count(const QString& prefix) const;
    QStringList lines() const;
    // Threads on which a line starting with `prefix` was written.
    QList<Qt::HANDLE> threadsOf(const QString& prefix) const;
    void clear();

private:
    struct Line {
        QString text;
        Qt::HANDLE thread;
    };
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static LogCapture* s_current;
    static QMutex s_mutex;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};

class CommunicationExecutor;
class CommunicationWorker;

// Runs one worker as the executor runs it (own thread, queued orders) and
// collects what comes back in a sink on the test thread.
class WorkerHarness {
public:
    explicit WorkerHarness(CommunicationWorker* worker);
    ~WorkerHarness();

    void send(SystemRequest* request);
    void changeInfo(void* info);
    void close();
    // Drops the worker as a replacement would: what it still holds comes
    // back with status COMMUNICATION_ERROR_DISCARD.
    void dropWorker();

    CommunicationExecutor* executor() const { return m_executor; }
    CommunicationWorker* worker() const { return m_worker; }
    RequestSink& sink() { return m_sink; }

private:
    RequestSink m_sink;
    CommunicationExecutor* m_executor = nullptr;
    CommunicationWorker* m_worker = nullptr;
};
