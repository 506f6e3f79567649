/*
 * Requests enter at the tail through queueRequest; nextSend copies the head's frame but leaves it
 * queued, so the same request can be sent again until completeHead, the try limit or takeRequests
 * removes it. Whoever removes a request under requestsMutex is the only one to hand it back, so an
 * answer and a timeout on two threads cannot both emit it. Signals are emitted after unlocking,
 * because a directly connected slot that queues another request would otherwise deadlock on the
 * non-recursive mutex.
 */
#include "CommunicationWorker.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

CommunicationWorker::CommunicationWorker(QObject* parent)
    : QObject(parent)
{
}

CommunicationWorker::~CommunicationWorker()
{
    const QList<SystemRequest*> left = takeRequests();
    for (SystemRequest* request : left)
        freeRequest(request);
}

void CommunicationWorker::stopTransport()
{
}

QList<SystemRequest*> CommunicationWorker::takeRequests()
{
    QMutexLocker lock(&requestsMutex);
    QList<SystemRequest*> taken;
    // The swap empties the queue in one step, so callers can walk the list and emit without
    // holding the mutex.
    taken.swap(requests);
    return taken;
}

int CommunicationWorker::queuedRequestCount() const
{
    QMutexLocker lock(&requestsMutex);
    return requests.size();
}

void CommunicationWorker::storeAnswer(SystemRequest* request, const std::uint8_t* bytes, int n)
{
    if (!request || n < 0 || n > FRAME_BUFFER_SIZE)
        return;
    // An answer of zero bytes is valid: bytes may then be null, and recvLen becomes 0.
    if (n > 0) {
        if (!bytes)
            return;
        std::memcpy(request->recvBuf, bytes, static_cast<size_t>(n));
    }
    request->recvLen = n;
}

void CommunicationWorker::freeRequest(SystemRequest* request)
{
    if (!request)
        return;
    delete request->requestData;
    delete request;
}

void CommunicationWorker::queueRequest(SystemRequest* request)
{
    if (!request)
        return;
    QMutexLocker lock(&requestsMutex);
    requests.append(request);
}

CommunicationWorker::Outgoing CommunicationWorker::nextSend(std::uint8_t* out, int capacity)
{
    Outgoing next;
    SystemRequest* expired = nullptr;
    {
        QMutexLocker lock(&requestsMutex);
        if (requests.isEmpty())
            return next;
        SystemRequest* head = requests.first();
        // Checked before the copy, so a head expires on the call after its last try and that try
        // still gets its time for an answer. With a limit of 3, calls one to three send and the
        // fourth times out.
        if (head->tries >= COMMUNICATION_MAX_TRIES) {
            head->status = COMMUNICATION_ERROR_TIMEOUT;
            requests.removeFirst();
            expired = head;
        } else {
            const int frameLen = std::clamp(head->sendLen, 0, FRAME_BUFFER_SIZE);
            // A negative sendLen or capacity gives n = 0; that still counts as a try and returns
            // Send with length 0.
            const int n = std::min(frameLen, std::max(capacity, 0));
            if (n > 0)
                std::memcpy(out, head->sendBuf, static_cast<size_t>(n));
            head->tries += 1;
            next.kind = Outgoing::Send;
            next.length = n;
            next.delayMs = std::max(head->delayMs, 0);
            return next;
        }
    }
    qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(expired);
    next.kind = Outgoing::TimedOut;
    emit evt_recvMessage(expired);
    return next;
}

bool CommunicationWorker::completeHead(const std::uint8_t* answer, int n)
{
    SystemRequest* done = nullptr;
    {
        QMutexLocker lock(&requestsMutex);
        if (!requests.isEmpty() && requests.first()->tries > 0) {
            done = requests.takeFirst();
            storeAnswer(done, answer, n);
            done->status = COMMUNICATION_OK;
        }
    }
    if (!done) {
        qDebug() << "recv empty";
        return false;
    }
    emit evt_recvMessage(done);
    return true;
}

void CommunicationWorker::discardRequests()
{
    const QList<SystemRequest*> discarded = takeRequests();
    for (SystemRequest* request : discarded) {
        request->status = COMMUNICATION_ERROR_DISCARD;
        emit evt_recvMessage(request);
    }
}
