/*
 * Relays record pointers between the program's thread and the device thread. Signals coming in are
 * queued straight to the executor's slots, while the executor's own signals return queued to relay
 * slots that either re-emit a record or free it. Two members steer this: m_closing makes the relay
 * slots free records, and a null m_executor makes the constructor's direct lambdas free incoming
 * ones.
 */
#include "VirtualDeviceManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QThread>

#include "VirtualDeviceDW510Executor.h"

VirtualDeviceManager* VirtualDeviceManager::s_instance = nullptr;

VirtualDeviceManager* VirtualDeviceManager::instance()
{
    if (!s_instance)
        s_instance = new VirtualDeviceManager();
    return s_instance;
}

VirtualDeviceManager::VirtualDeviceManager(QObject* parent)
    : QObject(parent)
{
    // The first manager built becomes the instance, even when instance() did not make it; a later
    // one leaves the pointer alone.
    if (!s_instance)
        s_instance = this;
    // String-based queued connections look argument types up by name, so these must be registered
    // before the connects below. Only the pointer is copied, not the record.
    qRegisterMetaType<RequestData*>("RequestData*");
    qRegisterMetaType<SystemData*>("SystemData*");
    qRegisterMetaType<SystemRequest*>("SystemRequest*");

    // Created without a parent, because moveToThread refuses an object that has one.
    m_executor = new VirtualDeviceDW510Executor();
    m_thread = new QThread();

    connect(this, SIGNAL(evt_startThread()), m_executor, SLOT(on_startThread()), Qt::QueuedConnection);
    connect(this, SIGNAL(evt_recvMsg(SystemRequest*)), m_executor, SLOT(on_recvMsg(SystemRequest*)),
            Qt::QueuedConnection);
    connect(this, SIGNAL(evt_dataChanged(RequestData*)), m_executor, SLOT(on_dataChanged(RequestData*)),
            Qt::QueuedConnection);
    connect(this, SIGNAL(evt_systemFunc(SystemData*,bool)), m_executor, SLOT(on_systemFunc(SystemData*,bool)),
            Qt::QueuedConnection);

    connect(m_executor, &VirtualDeviceExecutor::evt_updateUi, this, &VirtualDeviceManager::on_executorUpdateUi,
            Qt::QueuedConnection);
    connect(m_executor, &VirtualDeviceExecutor::evt_systemResult, this,
            &VirtualDeviceManager::on_executorSystemResult, Qt::QueuedConnection);
    connect(m_executor, &VirtualDeviceExecutor::evt_sendMsg, this, &VirtualDeviceManager::on_executorSendMsg,
            Qt::QueuedConnection);

    // Once the executor is gone, records that still arrive are released here.
    connect(this, &VirtualDeviceManager::evt_recvMsg, this, [this](SystemRequest* request) {
        // While the executor exists, the queued connection above carries the same pointer, so
        // deleting it here as well would free it twice.
        if (m_executor || !request)
            return;
        delete request->requestData;
        delete request;
    }, Qt::DirectConnection);
    connect(this, &VirtualDeviceManager::evt_dataChanged, this, [this](RequestData* data) {
        if (!m_executor)
            delete data;
    }, Qt::DirectConnection);
    connect(this, &VirtualDeviceManager::evt_systemFunc, this, [this](SystemData* data, bool) {
        if (m_executor || !data)
            return;
        discardRecord(data);
    }, Qt::DirectConnection);

    m_thread->start(QThread::InheritPriority);
    m_executor->moveToThread(m_thread);
    m_executor->on_startThread();
    emit evt_startThread();
}

VirtualDeviceManager::~VirtualDeviceManager()
{
    qDebug() << "*****************************";
    shutdown();
    if (s_instance == this)
        s_instance = nullptr;
}

void VirtualDeviceManager::shutdown()
{
    if (!m_executor)
        return;
    // Set before both flushes below, so that the relay slots free outgoing records instead of
    // emitting them.
    m_closing = true;
    m_executor->beginShutdown();
    // Records queued to the manager go on to the executor, which now releases
    // them; records on their way out are released by the relay slots.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);

    VirtualDeviceDW510Executor* executor = m_executor;
    // Runs in the device thread after the calls already queued there, so the executor is stopped
    // and deleted in its own thread; quit() then ends the event loop that wait() is blocked on.
    QMetaObject::invokeMethod(executor, [executor] {
        executor->stop();
        delete executor;
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    m_thread->wait();
    // Cleared only after the thread has ended. Incoming records delivered by the next flush then
    // reach the direct lambdas, and a repeated shutdown returns early.
    m_executor = nullptr;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete m_thread;
    m_thread = nullptr;
}

void VirtualDeviceManager::setLimitInterval(int ms)
{
    if (m_executor)
        m_executor->setLimitInterval(ms);
}

void VirtualDeviceManager::setHeartInterval(int ms)
{
    if (m_executor)
        m_executor->setHeartInterval(ms);
}

// Records that nobody will receive (closing, or nothing connected) are
// released here instead of being lost.
void VirtualDeviceManager::on_executorUpdateUi(RequestData* data)
{
    if (m_closing || !isSignalConnected(QMetaMethod::fromSignal(&VirtualDeviceManager::evt_updateUi))) {
        delete data;
        return;
    }
    emit evt_updateUi(data);
}

void VirtualDeviceManager::on_executorSystemResult(SystemData* data)
{
    if (m_closing || !isSignalConnected(QMetaMethod::fromSignal(&VirtualDeviceManager::evt_systemResult))) {
        delete data;
        return;
    }
    emit evt_systemResult(data);
}

void VirtualDeviceManager::on_executorSendMsg(void* request)
{
    if (m_closing || !isSignalConnected(QMetaMethod::fromSignal(&VirtualDeviceManager::evt_sendMsg))) {
        // The signal carries a void*, so the type is restored first for the nested requestData to
        // be reached and deleted.
        auto* r = static_cast<SystemRequest*>(request);
        delete r->requestData;
        delete r;
        return;
    }
    emit evt_sendMsg(request);
}
