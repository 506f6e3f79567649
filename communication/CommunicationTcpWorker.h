// The TCP transport.
//
// One client connection to a host and port; host frames go out as their raw
// bytes, and whatever the socket has when it signals ready-read is one
// answer, less the device's notices BE 70 22 00 it begins with (a batch that
// is only a notice answers nothing). A connection that is lost or refused is
// tried again after the reconnect interval, as long as the worker has not
// been closed. The connection info is a heap TcpCommunicationInfo; the worker
// takes it over and frees it.
#pragma once

#include <QAbstractSocket>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <cstdint>

#include "CommunicationTickedWorker.h"
#include "TcpCommunicationInfo.h"

class CommunicationTcpWorker : public CommunicationTickedWorker {
    Q_OBJECT
public:
    static constexpr int RECONNECT_INTERVAL_MS = 10000;

    enum LinkStatus : int {
        TCP_STATUS_IDLE = 0,       // not connected (connecting, waiting to reconnect, closed)
        TCP_STATUS_CONNECTED = 1,
    };

    explicit CommunicationTcpWorker(QObject* parent = nullptr);
    ~CommunicationTcpWorker() override;

    // Set before the worker is started.
    void setReconnectIntervalMs(int ms);
    int reconnectIntervalMs() const { return m_reconnectIntervalMs; }

    bool isConnected() override;
    int getConnectStatus() override;

    // Connection attempts made so far, the first one of each info included.
    int connectAttempts() const { return m_connectAttempts; }

public slots:
    void on_startThread() override;
    // Takes over a TcpCommunicationInfo*.
    void on_changeCommunicationInfo(void* info) override;
    void on_reconnect();
    void on_recvMessage();
    void on_socketConnected();
    void on_socketDisconnected();
    void on_socketStateChange(QAbstractSocket::SocketState socketState);
    void on_socketError(QAbstractSocket::SocketError error);

protected:
    bool canSend() const override;
    void writeFrame(const std::uint8_t* frame, int length) override;
    void closeLink() override;
    void stopLink() override;

private:
    void createTimers();
    void connectSocket();
    void dropSocket();

    QTcpSocket* socket = nullptr;
    QString hostName;
    std::uint16_t hostPort = 0;
    std::atomic_bool connected{false};
    QTimer* reconnectTimer = nullptr;
    bool m_closed = false;  // closed on request: no reconnecting until new info

    std::atomic_int m_reconnectIntervalMs{RECONNECT_INTERVAL_MS};
    std::atomic_int m_connectAttempts{0};
};
