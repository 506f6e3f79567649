/*
 * Keeps one client socket to the host and port last given and tries again when the link is lost or
 * refused. Socket state changes drive `connected`, which gates sending and supplies the status,
 * and they start or stop the reconnect timer. Received bytes go to the base class's answerArrived,
 * which may call back into writeFrame with the next frame. m_closed holds reconnecting off until
 * new connection info arrives.
 */
#include "CommunicationTcpWorker.h"

#include <QDebug>

#include <algorithm>
#include <memory>

#include "TransportWire.h"

CommunicationTcpWorker::CommunicationTcpWorker(QObject* parent)
    : CommunicationTickedWorker(parent)
{
}

CommunicationTcpWorker::~CommunicationTcpWorker()
{
    // The base destructor deletes only its own timers, so the socket and the reconnect timer must
    // end here. Repeating this after stopTransport does no harm, because both pointers are null by
    // then.
    stopLink();
}

void CommunicationTcpWorker::setReconnectIntervalMs(int ms)
{
    m_reconnectIntervalMs = std::max(ms, 1);
}

bool CommunicationTcpWorker::isConnected()
{
    // `connected` is atomic because this is also called directly from threads other than the
    // worker's.
    return connected;
}

int CommunicationTcpWorker::getConnectStatus()
{
    return connected ? TCP_STATUS_CONNECTED : TCP_STATUS_IDLE;
}

void CommunicationTcpWorker::createTimers()
{
    // Both on_startThread and on_changeCommunicationInfo come here, so whichever runs first
    // creates the timer and the other finds it in place.
    if (stopped() || reconnectTimer)
        return;
    reconnectTimer = new QTimer();
    reconnectTimer->setSingleShot(true);
    reconnectTimer->setInterval(m_reconnectIntervalMs);
    connect(reconnectTimer, &QTimer::timeout, this, &CommunicationTcpWorker::on_reconnect);
}

void CommunicationTcpWorker::on_startThread()
{
    if (stopped() || sendTimer)
        return;
    createTimers();
    startSendTimer(false);
}

void CommunicationTcpWorker::on_changeCommunicationInfo(void* info)
{
    // Ownership is taken before the first return, so the record is freed even when the worker has
    // already stopped.
    std::unique_ptr<TcpCommunicationInfo> record(static_cast<TcpCommunicationInfo*>(info));
    if (stopped())
        return;
    // Counts for null info too: a close still waiting from earlier will not act on what is set up
    // here.
    newConnectionInfo();
    if (!record) {
        qDebug() << "ip = " << QString() << " port = " << 0;
        dropSocket();
        m_closed = true;
        return;
    }
    qDebug() << "ip = " << record->host << " port = " << record->port;
    hostName = record->host;
    hostPort = record->port;

    // The old socket is cut off first, so that it never reconnects or
    // answers again.
    dropSocket();
    createTimers();
    // Cleared before connecting, since an attempt that fails while m_closed is set would not start
    // the reconnect timer.
    m_closed = false;
    socket = new QTcpSocket();
    // The signals are wired before connectSocket because connectToHost already emits state changes
    // during the call.
    connect(socket, &QTcpSocket::readyRead, this, &CommunicationTcpWorker::on_recvMessage);
    connect(socket, &QTcpSocket::connected, this, &CommunicationTcpWorker::on_socketConnected);
    connect(socket, &QTcpSocket::disconnected, this, &CommunicationTcpWorker::on_socketDisconnected);
    connect(socket, &QTcpSocket::stateChanged, this, &CommunicationTcpWorker::on_socketStateChange);
    connect(socket, &QTcpSocket::errorOccurred, this, &CommunicationTcpWorker::on_socketError);
    connectSocket();
}

void CommunicationTcpWorker::connectSocket()
{
    if (!socket)
        return;
    ++m_connectAttempts;
    socket->connectToHost(hostName, hostPort, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void CommunicationTcpWorker::on_reconnect()
{
    // The link may have been closed or be connecting again by the time the timer fires; only an
    // idle socket may start another attempt.
    if (stopped() || m_closed || !socket || socket->state() != QAbstractSocket::UnconnectedState)
        return;
    qDebug() << "reconnect" << hostName << hostPort;
    connectSocket();
}

void CommunicationTcpWorker::on_socketConnected()
{
    qDebug() << "on_socketConnected";
}

void CommunicationTcpWorker::on_socketDisconnected()
{
    qDebug() << "on_socketDisconnected";
}

void CommunicationTcpWorker::on_socketError(QAbstractSocket::SocketError error)
{
    qDebug() << "on_socketError" << error << (socket ? socket->errorString() : QString());
}

void CommunicationTcpWorker::on_socketStateChange(QAbstractSocket::SocketState socketState)
{
    qDebug() << "on_socketStateChange";
    switch (socketState) {
    // Reached when a live link ends and also when an attempt fails, so attempts repeat until one
    // succeeds. With the default of 10000 ms, a refusal starts a ten second wait, then
    // on_reconnect tries again. A wait already running is not restarted.
    case QAbstractSocket::UnconnectedState:
        qDebug() << "clientState : UnconnectedState";
        connected = false;
        // Lost or refused: the next attempt waits for the reconnect timer.
        if (!m_closed && !stopped() && reconnectTimer && !reconnectTimer->isActive())
            reconnectTimer->start(m_reconnectIntervalMs);
        break;
    case QAbstractSocket::HostLookupState:
        qDebug() << "clientState : HostLookupState";
        break;
    case QAbstractSocket::ConnectingState:
        qDebug() << "clientState : ConnectingState";
        break;
    case QAbstractSocket::ConnectedState:
        qDebug() << "clientState : ConnectedState";
        connected = true;
        if (reconnectTimer)
            reconnectTimer->stop();
        break;
    case QAbstractSocket::ClosingState:
        qDebug() << "clientState : ClosingState";
        break;
    case QAbstractSocket::BoundState:
    case QAbstractSocket::ListeningState:
        break;
    }
}

void CommunicationTcpWorker::on_recvMessage()
{
    qDebug() << "on_recvMessage";
    if (!socket)
        return;
    const QByteArray batch = socket->readAll();
    if (batch.isEmpty())
        return;
    // The notice answers nothing; an answer that came behind it in the same
    // batch is taken without it.
    const QByteArray answer = stripDeviceNotices(batch);
    if (answer.isEmpty())
        return;
    answerArrived(answer);
}

bool CommunicationTcpWorker::canSend() const
{
    // funcSendMode asks this before each write, and writeFrame relies on it for a non-null socket.
    return socket && socket->isOpen() && connected;
}

void CommunicationTcpWorker::writeFrame(const std::uint8_t* frame, int length)
{
    // A failed write is not noticed: the request is sent again.
    socket->write(reinterpret_cast<const char*>(frame), length);
}

void CommunicationTcpWorker::closeLink()
{
    // The reconnect timer is only stopped here, not deleted as in stopLink, because new connection
    // info can put this worker back in service.
    m_closed = true;
    if (reconnectTimer)
        reconnectTimer->stop();
    dropSocket();
}

void CommunicationTcpWorker::stopLink()
{
    m_closed = true;
    delete reconnectTimer;
    reconnectTimer = nullptr;
    dropSocket();
}

void CommunicationTcpWorker::dropSocket()
{
    // Reset by hand, because the signals are cut below and on_socketStateChange will not see this
    // socket end.
    connected = false;
    if (reconnectTimer)
        reconnectTimer->stop();
    if (!socket)
        return;
    QTcpSocket* old = socket;
    // The member is cleared and the signals are cut before abort(), which emits state changes at
    // once. Otherwise on_socketStateChange could start the reconnect timer for a socket about to
    // be deleted.
    socket = nullptr;
    old->disconnect(this);
    old->abort();
    // Never called from inside one of the socket's own signals.
    delete old;
}
