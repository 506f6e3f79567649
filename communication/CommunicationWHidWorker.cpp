#include "CommunicationWHidWorker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>

#include "HidCommunicationInfo.h"
#include "HidDeviceInterfaces.h"

CommunicationWHidWorker::CommunicationWHidWorker(QObject* parent)
    : CommunicationWorker(parent)
{
    const Timing defaults;
    m_pollMs = defaults.pollMs;
    m_answerWindowMs = defaults.answerWindowMs;
    m_recvPauseMs = defaults.recvPauseMs;
    m_closeWaitMs = defaults.closeWaitMs;
    // Both loops must run at once for the whole life of the worker.
    m_loopPool.setMaxThreadCount(2);
    m_loopPool.setExpiryTimeout(-1);
}

CommunicationWHidWorker::~CommunicationWHidWorker()
{
    stopTransport();
    if (m_started && recvEnded && sendEnded)
        qDebug() << "alll thread quit";
    deviceOpen = false;
    closeDevice();
}

void CommunicationWHidWorker::setTiming(const Timing& timing)
{
    m_pollMs = std::max(timing.pollMs, 0);
    m_answerWindowMs = std::max(timing.answerWindowMs, 0);
    m_recvPauseMs = std::max(timing.recvPauseMs, 0);
    m_closeWaitMs = std::max(timing.closeWaitMs, 0);
}

CommunicationWHidWorker::Timing CommunicationWHidWorker::timing() const
{
    Timing t;
    t.pollMs = m_pollMs;
    t.answerWindowMs = m_answerWindowMs;
    t.recvPauseMs = m_recvPauseMs;
    t.closeWaitMs = m_closeWaitMs;
    return t;
}

bool CommunicationWHidWorker::isConnected()
{
    return deviceOpen;
}

int CommunicationWHidWorker::getConnectStatus()
{
    return linkStatus;
}

bool CommunicationWHidWorker::loopsRunning() const
{
    return !sendEnded || !recvEnded;
}

void CommunicationWHidWorker::stopTransport()
{
    m_stopped = true;
    sendRun = false;
    recvRun = false;
    sendFuture.waitForFinished();
    recvFuture.waitForFinished();
    m_loopPool.waitForDone();
}

void CommunicationWHidWorker::stopRecvThread()
{
    if (!recvRun)
        return;
    recvRun = false;
    recvFuture.cancel();
    recvFuture.waitForFinished();
    qDebug() << "stopRecvThread success";
}

void CommunicationWHidWorker::stopSendThread()
{
    if (!sendRun)
        return;
    sendRun = false;
    sendFuture.cancel();
    sendFuture.waitForFinished();
}

void CommunicationWHidWorker::on_startThread()
{
    if (m_started || m_stopped)
        return;
    m_started = true;

    const int sendCount = t_sendSem.available();
    t_sendSem.tryAcquire(sendCount);
    const int recvCount = t_recvSem.available();
    t_recvSem.tryAcquire(recvCount);
    qDebug() << "t_sendSem" << sendCount;
    qDebug() << "t_recvSem" << recvCount;

    sendRun = true;
    recvRun = true;
    sendEnded = false;
    recvEnded = false;
    sendFuture = QtConcurrent::run(&m_loopPool, &CommunicationWHidWorker::threadFuncSend, this);
    recvFuture = QtConcurrent::run(&m_loopPool, &CommunicationWHidWorker::threadFuncRecv, this);
}

void CommunicationWHidWorker::on_sendPacket(void* requestData)
{
    queueRequest(static_cast<SystemRequest*>(requestData));
}

void CommunicationWHidWorker::on_changeCommunicationInfo(void* info)
{
    qDebug() << "on_changeCommunicationInfo";
    ++m_infoGeneration;
    deviceOpen = false;
    closeDevice();
    discardRequests();

    auto* record = static_cast<HidCommunicationInfo*>(info);
    if (!record) {
        qDebug() << "222***222";
        linkStatus = HID_STATUS_NOT_FOUND;
        return;
    }
    vendorId = record->vendorId;
    productId = record->productId;
    m_index = record->deviceIndex;
    delete record;
    findDevice();
}

void CommunicationWHidWorker::on_closeCommunication()
{
    // Serve what is already on its way (a last frame, typically) before the
    // device closes.
    const int generation = m_infoGeneration;
    const int wait = m_closeWaitMs;
    if (wait > 0) {
        // Orders posted before this one are delivered too: a nested loop
        // alone may sleep on them until something new is posted.
        QEventLoop loop;
        QTimer slice;
        slice.setInterval(10);
        connect(&slice, &QTimer::timeout, &loop, [] { QCoreApplication::sendPostedEvents(); });
        QTimer::singleShot(wait, &loop, &QEventLoop::quit);
        slice.start();
        QCoreApplication::sendPostedEvents();
        loop.exec();
    }
    // A connection opened during the wait is not undone by this close.
    if (generation != m_infoGeneration)
        return;

    deviceOpen = false;
    linkStatus = HID_STATUS_IDLE;
    if (currentDevice()) {
        qDebug() << "当前HID通讯中，关闭HANDLE";
        closeDevice();
    }
}

void CommunicationWHidWorker::findDevice()
{
    linkStatus = HID_STATUS_IDLE;
    qDebug() << "111***111";

    bool opened = false;
    if (m_index >= 0) {
        HidPlatform::scanDeviceInterfaces(vendorId, productId, [this, &opened](HidDeviceCandidate& candidate) {
            if (candidate.result == HID_CANDIDATE_NOT_OPENED)
                qDebug() << "m_hCom open failed";
            if (candidate.result != HID_CANDIDATE_DEVICE)
                return true;
            qDebug() << "find 8888 1234";
            qDebug() << "m_index = " << m_index;
            if (m_index > 0) {
                --m_index;
                return true;
            }
            {
                QMutexLocker lock(&m_deviceMutex);
                m_hCom = std::shared_ptr<HidDevice>(std::move(candidate.device));
            }
            opened = true;
            deviceOpen = true;
            linkStatus = HID_STATUS_OPEN;
            qDebug() << "connect success";
            return false;
        });
    }
    if (opened)
        return;
    qDebug() << "222***222";
    linkStatus = HID_STATUS_NOT_FOUND;
}

void CommunicationWHidWorker::closeDevice()
{
    std::shared_ptr<HidDevice> closing;
    {
        QMutexLocker lock(&m_deviceMutex);
        closing.swap(m_hCom);
    }
    // A loop still inside a report call holds its own reference: the handle
    // closes when that call has returned.
    if (closing)
        closing->cancelIo();
}

std::shared_ptr<HidDevice> CommunicationWHidWorker::currentDevice() const
{
    QMutexLocker lock(&m_deviceMutex);
    return m_hCom;
}

void CommunicationWHidWorker::sleepWhile(const std::atomic_bool& run, int ms)
{
    constexpr int slice = 10;
    while (ms > 0 && run) {
        const int step = std::min(ms, slice);
        QThread::msleep(static_cast<unsigned long>(step));
        ms -= step;
    }
}

void CommunicationWHidWorker::threadFuncSend(CommunicationWHidWorker* worker)
{
    qDebug() << "threadFuncSend begin threadId = " << QThread::currentThreadId();
    worker->sendEnded = false;
    // Kept across sends: bytes after a frame keep what a longer, earlier
    // frame left there.
    std::uint8_t report[REPORT_SIZE] = {};

    for (;;) {
        sleepWhile(worker->sendRun, worker->m_pollMs);
        if (!worker->deviceOpen) {
            if (!worker->sendRun)
                break;
            worker->tryWhileClosed();
            continue;
        }
        if (!worker->sendRun)
            break;
        // The device the frame is meant for: one opened by newer connection
        // info meanwhile never receives it.
        std::shared_ptr<HidDevice> device = worker->currentDevice();
        if (!device)
            continue;

        const Outgoing next = worker->nextSend(report + 1, REPORT_SIZE - 1);
        if (next.kind == Outgoing::Send) {
            if (next.delayMs > 0)
                sleepWhile(worker->sendRun, next.delayMs);
            report[0] = 0;
            device->setOutputReport(report, REPORT_SIZE);
            device.reset();
            worker->t_sendSem.release();
            worker->waitForAnswerWindow();
        }
        if (!worker->sendRun)
            break;
    }
    worker->sendEnded = true;
}

void CommunicationWHidWorker::tryWhileClosed()
{
    // With no device open the head cannot go out, yet it uses its tries
    // (one answer window each) and then comes back timed out: nothing waits
    // for a device that may never be opened.
    std::uint8_t unsent[REPORT_SIZE];
    if (nextSend(unsent, REPORT_SIZE).kind != Outgoing::Send)
        return;
    qDebug() << "HID device not open, frame not sent";
    sleepWhile(sendRun, m_answerWindowMs);
}

void CommunicationWHidWorker::waitForAnswerWindow()
{
    constexpr int slice = 10;
    for (;;) {
        if (t_recvSem.tryAcquire(1, slice))
            return;
        // No window will open for this send (device closed, loops ending):
        // take the turn back unless the receive loop has already taken it.
        if ((!deviceOpen || !sendRun || !recvRun) && t_sendSem.tryAcquire(1))
            return;
    }
}

void CommunicationWHidWorker::threadFuncRecv(CommunicationWHidWorker* worker)
{
    qDebug() << "threadFuncRecv begin , threadId = " << QThread::currentThreadId();
    // Room for the longest answer a report may claim, so that a claimed
    // length is never read past the buffer; bytes beyond the report read as
    // zero.
    std::uint8_t buffer[INPUT_BUFFER_SIZE] = {};
    worker->recvEnded = false;

    for (;;) {
        sleepWhile(worker->recvRun, worker->m_pollMs);
        if (worker->deviceOpen && worker->t_sendSem.available() > 0) {
            if (!worker->recvRun)
                break;
            if (worker->t_sendSem.tryAcquire(1)) {
                worker->runAnswerWindow(buffer);
                worker->t_recvSem.release();
            }
        }
        sleepWhile(worker->recvRun, worker->m_recvPauseMs);
        if (!worker->recvRun)
            break;
    }
    worker->recvEnded = true;
}

void CommunicationWHidWorker::runAnswerWindow(std::uint8_t* buffer)
{
    const std::shared_ptr<HidDevice> device = currentDevice();
    if (!device)
        return;
    const int window = m_answerWindowMs;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < window && recvRun) {
        sleepWhile(recvRun, m_pollMs);
        if (!recvRun)
            break;
        // Closed or replaced since the window opened: no answer can come.
        if (currentDevice() != device)
            break;
        std::memset(buffer, 0, INPUT_BUFFER_SIZE);
        if (!device->getInputReport(buffer, REPORT_SIZE)) {
            if (device->inputReportsUnsupported()) {
                // No answer can ever be read: the link fails as if no device
                // could be opened, and requests time out unsent.
                qDebug() << "HID link failed: this system cannot fetch input reports (HIDIOCGINPUT, "
                            "Linux 5.11 or later)";
                linkStatus = HID_STATUS_NOT_FOUND;
                deviceOpen = false;
                return;
            }
            continue;
        }
        const int length = buffer[1] | (buffer[2] << 8);
        completeHead(buffer + REPORT_HEADER_SIZE, length);
        return;
    }
}
