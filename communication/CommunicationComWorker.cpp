#include "CommunicationComWorker.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QThread>

#include <algorithm>
#include <memory>

CommunicationComWorker::CommunicationComWorker(QObject* parent)
    : CommunicationTickedWorker(parent)
{
}

CommunicationComWorker::~CommunicationComWorker()
{
    stopLink();
}

void CommunicationComWorker::setScanIntervalMs(int ms)
{
    m_scanIntervalMs = std::max(ms, 1);
}

bool CommunicationComWorker::isConnected()
{
    return m_portOpen;
}

int CommunicationComWorker::getConnectStatus()
{
    return m_linkStatus;
}

QStringList CommunicationComWorker::getPortList() const
{
    QMutexLocker lock(&m_portListMutex);
    return portList;
}

void CommunicationComWorker::on_startThread()
{
    if (stopped() || scanTimer)
        return;
    qDebug() << "******************************com thread = " << QThread::currentThreadId();
    scanTimer = new QTimer();
    scanTimer->setInterval(m_scanIntervalMs);
    // The first scan comes after the orders already posted: it takes a
    // while, and requests should not wait for it.
    QMetaObject::invokeMethod(this, &CommunicationComWorker::on_scanPorts, Qt::QueuedConnection);
    connect(scanTimer, &QTimer::timeout, this, &CommunicationComWorker::on_scanPorts);
    scanTimer->start();
    startSendTimer(true);
}

void CommunicationComWorker::on_scanPorts()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names << info.portName();
    {
        QMutexLocker lock(&m_portListMutex);
        portList = names;
    }
    ++m_portScans;
}

void CommunicationComWorker::on_changeCommunicationInfo(void* info)
{
    std::unique_ptr<QString> name(static_cast<QString*>(info));
    if (stopped())
        return;
    newConnectionInfo();
    portName = name ? *name : QString();
    openPort(portName);
}

bool CommunicationComWorker::openPort(QString name)
{
    dropPort();
    if (stopped())
        return false;

    port = new QSerialPort();
    port->setPortName(name);
    port->setBaudRate(BAUD_RATE, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setReadBufferSize(READ_BUFFER_SIZE);
    if (name.isEmpty() || !port->open(QIODevice::ReadWrite)) {
        qDebug() << name << "打开失败!";
        qDebug() << "serial port error:" << port->errorString();
        // The port object stays, not open: nothing is sent through it.
        m_linkStatus = COM_STATUS_OPEN_FAILED;
        return false;
    }
    connect(port, &QSerialPort::readyRead, this, &CommunicationComWorker::on_recvMessage);
    connect(port, &QSerialPort::errorOccurred, this, &CommunicationComWorker::on_portError);
    qDebug() << "打开串口成功";
    m_portOpen = true;
    m_linkStatus = COM_STATUS_OPEN;
    return true;
}

void CommunicationComWorker::dropPort()
{
    if (!port)
        return;
    QSerialPort* old = port;
    port = nullptr;
    m_portOpen = false;
    m_linkStatus = COM_STATUS_IDLE;
    old->disconnect(this);
    if (old->isOpen()) {
        old->clear(QSerialPort::AllDirections);
        old->close();
    }
    // Never called from inside one of the port's own signals.
    delete old;
}

void CommunicationComWorker::on_portError(QSerialPort::SerialPortError error)
{
    // A port whose reads fail keeps failing (the device was unplugged, the
    // far end hung up): it is closed at once, so that it does not signal the
    // same error again and again, and let go once this signal has returned.
    // Requests wait for new connection info.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!port || sender() != port || !m_portOpen)
        return;
    qDebug() << portName << "serial port lost:" << port->errorString();
    m_portOpen = false;
    m_linkStatus = COM_STATUS_IDLE;
    port->close();
    QSerialPort* lost = port;
    QMetaObject::invokeMethod(this, [this, lost] {
        if (port == lost)
            dropPort();
    }, Qt::QueuedConnection);
}

void CommunicationComWorker::on_recvMessage()
{
    if (!port)
        return;
    const QByteArray bytes = port->readAll();
    if (bytes.isEmpty())
        return;
    answerArrived(bytes);
}

bool CommunicationComWorker::canSend() const
{
    return port && port->isOpen() && m_portOpen;
}

void CommunicationComWorker::writeFrame(const std::uint8_t* frame, int length)
{
    // A failed write is not noticed: the request is sent again.
    port->write(reinterpret_cast<const char*>(frame), length);
}

void CommunicationComWorker::closeLink()
{
    dropPort();
}

void CommunicationComWorker::stopLink()
{
    delete scanTimer;
    scanTimer = nullptr;
    dropPort();
}
