/*
 * Paces the request queue for transports that supply canSend, writeFrame, closeLink and stopLink.
 * A first request, a send tick and a completed answer all lead to funcSendMode, which takes the
 * head's frame from nextSend and writes it. They share tickCount, which decides when the head goes
 * out again.
 */
#include "CommunicationTickedWorker.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

CommunicationTickedWorker::CommunicationTickedWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationTickedWorker::~CommunicationTickedWorker()
{
    delete sendTimer;
    delete m_closeTimer;
}

void CommunicationTickedWorker::setSendTickMs(int ms)
{
    m_sendTickMs = std::max(ms, 1);
}

void CommunicationTickedWorker::setCloseWaitMs(int ms)
{
    m_closeWaitMs = std::max(ms, 0);
}

void CommunicationTickedWorker::stopTransport()
{
    // Set first, so that no later slot call creates a timer or sends a frame.
    m_stopped = true;
    delete sendTimer;
    sendTimer = nullptr;
    delete m_closeTimer;
    m_closeTimer = nullptr;
    stopLink();
}

void CommunicationTickedWorker::startSendTimer(bool logTicks)
{
    if (m_stopped || sendTimer)
        return;
    m_logTicks = logTicks;
    sendTimer = new QTimer();
    sendTimer->setInterval(m_sendTickMs);
    connect(sendTimer, &QTimer::timeout, this, &CommunicationTickedWorker::on_timeout);
    sendTimer->start();
}

void CommunicationTickedWorker::on_sendPacket(void* requestData)
{
    auto* request = static_cast<SystemRequest*>(requestData);
    if (!request)
        return;
    queueRequest(request);
    // A count of 1 means the queue was empty before; otherwise the request waits for an answer or
    // a send tick to bring it to the head.
    if (queuedRequestCount() == 1 && announcesFirstSend()) {
        qDebug() << "111";
        funcSendMode();
    }
}

void CommunicationTickedWorker::on_closeCommunication()
{
    if (m_stopped)
        return;
    if (!m_closeTimer) {
        m_closeTimer = new QTimer();
        m_closeTimer->setSingleShot(true);
        connect(m_closeTimer, &QTimer::timeout, this, [this] {
            if (m_closeGeneration == m_infoGeneration)
                closeLink();
        });
    }
    // Remembers which connection this close is for. If it records 2 and new info raises
    // m_infoGeneration to 3, the timer finds 2 against 3 and leaves the link open. Another close
    // restarts the wait.
    m_closeGeneration = m_infoGeneration;
    m_closeTimer->start(m_closeWaitMs);
}

void CommunicationTickedWorker::on_timeout()
{
    const bool sendTick = tickCount % SEND_EVERY_TICKS == 0;
    // Counted before funcSendMode, which sets tickCount to 1 after a write. The next ticks then
    // see 1, 2 and 3, and the third one sends.
    ++tickCount;
    if (sendTick) {
        if (m_logTicks)
            qDebug() << "222";
        funcSendMode();
    }
}

void CommunicationTickedWorker::funcSendMode()
{
    if (m_stopped || !canSend() || queuedRequestCount() == 0)
        return;
    qDebug() << "******************************funcSendMode thread = " << QThread::currentThreadId();
    {
        QMutexLocker lock(&requestsMutex);
        qDebug() << "request" << static_cast<void*>(requests.first());
    }
    // The frame with its real length, whatever it is.
    std::uint8_t frame[FRAME_BUFFER_SIZE];
    const Outgoing next = nextSend(frame, FRAME_BUFFER_SIZE);
    if (next.kind != Outgoing::Send)
        return;
    // This blocks the worker's thread, so no tick or answer is handled during the delay.
    if (next.delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(next.delayMs));
    qDebug() << "msg len = " << next.length;
    writeFrame(frame, next.length);
    ++m_framesWritten;
    // The answer has at least two whole ticks before the frame is sent
    // again: a resend right after a send would draw a second answer, which
    // the next request would take for its own.
    tickCount = 1;
}

void CommunicationTickedWorker::answerArrived(const QByteArray& bytes)
{
    // Bytes that do not complete the head leave tickCount alone, so the resend rhythm goes on
    // undisturbed.
    if (!completeHead(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()))
        return;
    qDebug() << "recv len = " << bytes.size();
    // If funcSendMode writes nothing below, the count stays 0 and the very next tick is a send
    // tick.
    tickCount = 0;
    qDebug() << "333";
    funcSendMode();
}
