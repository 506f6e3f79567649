/*
 * Carries requests and connection orders to one transport worker on a thread of its own, and
 * brings the answers back. A factory chosen by type creates the worker, and installWorker links it
 * with queued signals, so its slots run on its own thread. A SystemRequest travels as a bare
 * pointer, and whoever holds it has to pass it on or free it. The worker and thread pointers
 * change together under m_workerMutex, which lets the status calls come from other threads.
 * Replacing a worker first empties it through dropWorker.
 */
#include "CommunicationExecutor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QThread>

#include "CommunicationWorker.h"
#include "CommunicationWorkerFactory.h"

CommunicationExecutor::CommunicationExecutor(QObject* parent)
    : QObject(parent)
{
    // Queued signals can carry this pointer type only once it is registered.
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    factories.push_back(new CommunicationBleFactory());
    factories.push_back(new CommunicationComFactory());
    factories.push_back(new CommunicationTcpFactory());
    factories.push_back(new CommunicationWHidFactory());
}

CommunicationExecutor::~CommunicationExecutor()
{
    // Requests on their way in or out wait here as posted events: deliver
    // them now so that they are freed, not lost; then the worker's own.
    m_destroying = true;
    // Qt delivers posted events only from the thread the receiver lives on.
    if (thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The requests left over are freed, not handed back, since the executor is going away.
    dropWorker(false);
    for (CommunicationWorkerFactory* factory : factories)
        delete factory;
    factories.clear();
}

bool CommunicationExecutor::setCommunicationType(int type)
{
    communicationType = type;
    for (CommunicationWorkerFactory* factory : factories) {
        if (factory->communicationType() != type)
            continue;
        // Choosing the type already in use also builds a new worker, which ends the present link.
        installWorker(factory->createWorker());
    }
    return true;
}

// The old transport is gone before the new one starts, so the two never compete for a device. A
// null worker leaves the executor without a transport, and requests then come back as discarded.
void CommunicationExecutor::installWorker(CommunicationWorker* created)
{
    dropWorker(true);
    if (!created)
        return;

    auto* thread = new QThread();
    thread->setObjectName(QStringLiteral("CommunicationWorkerThread"));
    thread->start(QThread::InheritPriority);

    // All four orders are queued to the same receiver, so those emitted from one thread run in the
    // order they were emitted.
    connect(this, &CommunicationExecutor::evt_startWorkThread, created,
            &CommunicationWorker::on_startThread, Qt::QueuedConnection);
    connect(this, &CommunicationExecutor::evt_sendPacket, created,
            &CommunicationWorker::on_sendPacket, Qt::QueuedConnection);
    connect(this, &CommunicationExecutor::evt_changeCommunicationInfo, created,
            &CommunicationWorker::on_changeCommunicationInfo, Qt::QueuedConnection);
    connect(this, &CommunicationExecutor::evt_closeCommunication, created,
            &CommunicationWorker::on_closeCommunication, Qt::QueuedConnection);
    connect(created, &CommunicationWorker::evt_recvMessage, this,
            &CommunicationExecutor::on_workerMessage, Qt::QueuedConnection);
    connect(created, &CommunicationWorker::evt_logger, this,
            &CommunicationExecutor::evt_logger, Qt::QueuedConnection);

    // An object can only be moved by the thread it lives on and must have no parent, so this has
    // to run where the worker was created.
    created->moveToThread(thread);
    {
        // The pointers are published only when the worker is wired and moved, so a status call
        // never sees it half set up.
        QMutexLocker lock(&m_workerMutex);
        worker = created;
        workerThread = thread;
    }
    emit evt_startWorkThread();
}

// The type behind info depends on the transport, for example a QString for the serial port and a
// QBluetoothDeviceInfo for Bluetooth. The receiving worker frees it, so the caller must not use it
// afterwards.
void CommunicationExecutor::changeCommunicationInfo(QString name, void* info)
{
    Q_UNUSED(name)
    emit evt_changeCommunicationInfo(info);
}

int CommunicationExecutor::getConnectStatus()
{
    QMutexLocker lock(&m_workerMutex);
    // The call runs under the lock, so dropWorker cannot take the worker and delete it meanwhile.
    return worker ? worker->getConnectStatus() : 0;
}

bool CommunicationExecutor::isConnected()
{
    QMutexLocker lock(&m_workerMutex);
    return worker ? worker->isConnected() : false;
}

void CommunicationExecutor::closeCommunication()
{
    emit evt_closeCommunication();
}

QStringList CommunicationExecutor::getDeviceList()
{
    QMutexLocker lock(&m_workerMutex);
    return worker ? worker->getDeviceList() : QStringList();
}

// The lock covers only the copying of the pointer. The worker may be deleted by the next change of
// type, so the result must not be kept.
CommunicationWorker* CommunicationExecutor::currentWorker() const
{
    QMutexLocker lock(&m_workerMutex);
    return worker;
}

QThread* CommunicationExecutor::currentWorkerThread() const
{
    QMutexLocker lock(&m_workerMutex);
    return workerThread;
}

void CommunicationExecutor::on_startExecutorThread()
{
    qDebug() << "start  CommunicationExecutor thread , thread id is " << QThread::currentThreadId();
}

void CommunicationExecutor::on_sendPacket(void* requestData)
{
    auto* request = static_cast<SystemRequest*>(requestData);
    if (!request)
        return;
    if (m_destroying) {
        CommunicationWorker::freeRequest(request);
        return;
    }
    bool hasWorker = false;
    {
        // The lock ends before the request is passed on: a directly connected listener may ask for
        // the status, and locking this mutex again on the same thread would deadlock.
        QMutexLocker lock(&m_workerMutex);
        hasWorker = worker != nullptr;
    }
    if (!hasWorker) {
        // No transport to take it: it comes back unsent.
        request->status = COMMUNICATION_ERROR_DISCARD;
        on_workerMessage(request);
        return;
    }
    emit evt_sendPacket(request);
}

void CommunicationExecutor::on_workerMessage(SystemRequest* request)
{
    // Nobody left to own the request: free it rather than lose it.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&CommunicationExecutor::evt_recvMessage);
    if (m_destroying || !isSignalConnected(signal)) {
        CommunicationWorker::freeRequest(request);
        return;
    }
    emit evt_recvMessage(request);
}

void CommunicationExecutor::dropWorker(bool handBack)
{
    CommunicationWorker* old = nullptr;
    QThread* oldThread = nullptr;
    {
        // From here on status calls find no worker, and the old one belongs to this function
        // alone.
        QMutexLocker lock(&m_workerMutex);
        old = worker;
        oldThread = workerThread;
        worker = nullptr;
        workerThread = nullptr;
    }
    if (!old)
        return;

    // No new orders reach the old worker. The drain runs on its thread after
    // every order already posted to it (requests included), stops what the
    // transport runs and brings the worker back here, so that it is deleted
    // on its own thread once the old thread has ended.
    disconnect(this, nullptr, old, nullptr);
    QList<SystemRequest*> left;
    QThread* here = QThread::currentThread();
    // A blocking call to the current thread would wait for itself forever, and a thread that is
    // not running would never answer.
    if (oldThread && oldThread->isRunning() && oldThread != here) {
        // Capturing left by reference is sound because this thread waits until the function has
        // finished. The move is made inside it because only the worker's own thread may give the
        // worker away.
        QMetaObject::invokeMethod(
            old,
            [old, &left, here] {
                old->stopTransport();
                left = old->takeRequests();
                old->moveToThread(here);
            },
            Qt::BlockingQueuedConnection);
    }
    if (oldThread) {
        oldThread->quit();
        oldThread->wait();
    }
    // Does the whole job when the drain above was skipped; otherwise it is a second call, which
    // stopTransport has to bear.
    old->stopTransport();
    left += old->takeRequests();
    delete old;
    delete oldThread;

    // Answers the old worker emitted before it stopped go back first.
    if (thread() == here)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    for (SystemRequest* request : left) {
        // Requests handed back still go through on_workerMessage, which frees them if nobody is
        // connected.
        if (handBack && !m_destroying) {
            request->status = COMMUNICATION_ERROR_DISCARD;
            on_workerMessage(request);
        } else {
            CommunicationWorker::freeRequest(request);
        }
    }
}
