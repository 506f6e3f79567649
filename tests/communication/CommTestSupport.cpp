/*
 * Builds requests and host frames, and gathers what a worker under test hands back or logs. The
 * harness sends orders through an executor, whose evt_recvMessage is queued to the sink; the sink
 * keeps the pointers and frees them at its end. The log capture replaces Qt's process-wide message
 * handler, so its current instance and lines are shared between threads under one static mutex,
 * and just one capture should live at a time.
 */
#include "CommTestSupport.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <cstring>

#include "CommunicationExecutor.h"
#include "CommunicationWorker.h"

SystemRequest* makeRequest(const QByteArray& frame, int attributeId)
{
    auto* request = new SystemRequest{};
    request->requestData = new RequestData{};
    request->requestData->id = attributeId;
    // A longer frame is cut to the buffer, and sendLen then gives the cut length, not the frame's.
    const int n = std::min(frame.size(), FRAME_BUFFER_SIZE);
    std::memcpy(request->sendBuf, frame.constData(), static_cast<size_t>(n));
    request->sendLen = n;
    return request;
}

QByteArray hostFrame(std::uint8_t cmd, std::uint8_t module, std::uint8_t address, const QByteArray& payload)
{
    QByteArray frame;
    const int n = payload.size();
    frame.append(char(0xE0)).append(char(0xA2));
    // The length counts command, module, address and checksum besides the payload, low byte first:
    // an empty payload gives 04 00, and 300 bytes give 304, sent as 30 01.
    frame.append(char((n + 4) & 0xFF)).append(char(((n + 4) >> 8) & 0xFF));
    frame.append(char(cmd)).append(char(module)).append(char(address));
    frame.append(payload);
    // The sum takes in E0 but leaves out A2 and the length bytes: command 1, module 2, address 3
    // and no payload give E6.
    unsigned sum = 0xE0u + cmd + module + address;
    for (char c : payload)
        sum += static_cast<std::uint8_t>(c);
    frame.append(char(sum & 0xFF));
    return frame;
}

RequestSink::~RequestSink()
{
    for (SystemRequest* request : qAsConst(received))
        CommunicationWorker::freeRequest(request);
}

int RequestSink::countOf(const SystemRequest* request) const
{
    return static_cast<int>(std::count(received.begin(), received.end(), request));
}

int RequestSink::countWithStatus(int status) const
{
    int n = 0;
    for (const SystemRequest* request : received)
        n += request->status == status ? 1 : 0;
    return n;
}

void RequestSink::on_recvMessage(SystemRequest* request)
{
    received.append(request);
    threads.append(QThread::currentThread());
}

LogCapture* LogCapture::s_current = nullptr;
QMutex LogCapture::s_mutex;

LogCapture::LogCapture()
{
    QMutexLocker lock(&s_mutex);
    s_current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    {
        QMutexLocker lock(&s_mutex);
        // Cleared under the lock, so a handler call on another thread has either finished with
        // this object or finds no capture.
        s_current = nullptr;
    }
    qInstallMessageHandler(m_previous);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker lock(&s_mutex);
    if (s_current)
        s_current->m_lines.append({text, QThread::currentThreadId()});
    // Warnings and worse still reach the test log.
    if (type != QtDebugMsg && type != QtInfoMsg && s_current && s_current->m_previous)
        s_current->m_previous(type, context, text);
}

int LogCapture::count(const QString& prefix) const
{
    QMutexLocker lock(&s_mutex);
    int n = 0;
    for (const Line& line : m_lines)
        n += line.text.startsWith(prefix) ? 1 : 0;
    return n;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&s_mutex);
    QStringList out;
    for (const Line& line : m_lines)
        out << line.text;
    return out;
}

QList<Qt::HANDLE> LogCapture::threadsOf(const QString& prefix) const
{
    QMutexLocker lock(&s_mutex);
    QList<Qt::HANDLE> out;
    for (const Line& line : m_lines)
        if (line.text.startsWith(prefix))
            out << line.thread;
    return out;
}

void LogCapture::clear()
{
    QMutexLocker lock(&s_mutex);
    m_lines.clear();
}

WorkerHarness::WorkerHarness(CommunicationWorker* worker)
    : m_executor(new CommunicationExecutor())
    , m_worker(worker)
{
    // The sink lives on the thread that made the harness, so its slot runs there and needs that
    // thread to process its events.
    QObject::connect(m_executor, &CommunicationExecutor::evt_recvMessage, &m_sink,
                     &RequestSink::on_recvMessage, Qt::QueuedConnection);
    m_executor->installWorker(worker);
}

WorkerHarness::~WorkerHarness()
{
    delete m_executor;
    // Requests handed back on their way to the sink reach it before it goes.
    QCoreApplication::sendPostedEvents(&m_sink, QEvent::MetaCall);
}

void WorkerHarness::send(SystemRequest* request)
{
    emit m_executor->evt_sendPacket(request);
}

void WorkerHarness::changeInfo(void* info)
{
    m_executor->changeCommunicationInfo(QString(), info);
}

void WorkerHarness::close()
{
    m_executor->closeCommunication();
}

void WorkerHarness::dropWorker()
{
    m_executor->installWorker(nullptr);
    m_worker = nullptr;
}
