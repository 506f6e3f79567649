/*
 * Gives callers one shared access point and passes their calls on to the CommunicationExecutor it
 * owns. Requests travel by queued signals: evt_sendPacket reaches the executor's on_sendPacket,
 * and a finished request returns through on_executorMessage, which either emits it again or frees
 * it. The other calls run directly in the executor on the caller's thread.
 */
#include "CommunicationManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include "CommunicationExecutor.h"
#include "CommunicationWorker.h"

std::atomic<CommunicationManager*> CommunicationManager::s_instance{nullptr};

namespace {
QMutex g_instanceMutex;
}

CommunicationManager* CommunicationManager::instance()
{
    CommunicationManager* existing = s_instance.load(std::memory_order_acquire);
    if (existing)
        return existing;
    QMutexLocker lock(&g_instanceMutex);
    // Another thread may have created the manager between the first load and the lock, so the
    // pointer is read again before anything is built.
    existing = s_instance.load(std::memory_order_relaxed);
    if (!existing) {
        existing = new CommunicationManager();
        // Pairs with the acquire load above: a thread that sees the pointer without taking the
        // lock also sees the finished object.
        s_instance.store(existing, std::memory_order_release);
    }
    return existing;
}

CommunicationManager::CommunicationManager(QObject* parent)
    : QObject(parent)
    , m_executor(new CommunicationExecutor())
{
    connect(m_executor, &CommunicationExecutor::evt_recvMessage, this,
            &CommunicationManager::on_executorMessage, Qt::QueuedConnection);
    connect(m_executor, &CommunicationExecutor::evt_logger, this,
            &CommunicationManager::evt_logger, Qt::QueuedConnection);
    connect(this, &CommunicationManager::evt_sendPacket, m_executor,
            &CommunicationExecutor::on_sendPacket, Qt::QueuedConnection);
}

CommunicationManager::~CommunicationManager()
{
    qDebug() << "CommunicationManager~";
    {
        QMutexLocker lock(&g_instanceMutex);
        CommunicationManager* self = this;
        // Cleared only if it still points to this object, so that a later instance() call builds a
        // new manager instead of returning this one.
        s_instance.compare_exchange_strong(self, nullptr);
    }
    // Must be set before the posted events are delivered below: on_executorMessage then frees
    // those requests even if a listener is still connected.
    m_destroying = true;
    delete m_executor;
    m_executor = nullptr;
    // Requests the executor passed on but that have not reached us yet.
    if (thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool CommunicationManager::setCommunicationType(int type)
{
    return m_executor->setCommunicationType(type);
}

int CommunicationManager::getCommunicationType()
{
    return m_executor->getCommunicationType();
}

void CommunicationManager::changeCommunicationInfo(QString name, void* info)
{
    m_executor->changeCommunicationInfo(name, info);
}

int CommunicationManager::getConnectStatus()
{
    return m_executor->getConnectStatus();
}

bool CommunicationManager::isConnected()
{
    return m_executor->isConnected();
}

void CommunicationManager::closeCommunication()
{
    m_executor->closeCommunication();
}

QStringList CommunicationManager::getDeviceList()
{
    return m_executor->getDeviceList();
}

void CommunicationManager::on_executorMessage(SystemRequest* request)
{
    // Nobody left to own the request: free it rather than lose it.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&CommunicationManager::evt_recvMessage);
    if (m_destroying || !isSignalConnected(signal)) {
        CommunicationWorker::freeRequest(request);
        return;
    }
    emit evt_recvMessage(request);
}
