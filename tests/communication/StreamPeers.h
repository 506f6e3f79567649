// Peers that play the VT40 at the far end of the byte-stream and Bluetooth
// LE transports: the simulated VT40 behind a splitter that cuts the host's
// bytes into frames by their own length field.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class SimulatedVT40;
class QTcpServer;
class QTcpSocket;

// Cuts a byte stream into host frames (E0 A2, uint16 length n, n bytes);
// bytes before a frame start are skipped.
class FrameSplitter {
public:
    QList<QByteArray> take(const QByteArray& bytes);
    int pending() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};

// The simulated VT40 answering whole host frames. Thread-safe.
class StreamDevice {
public:
    StreamDevice();
    ~StreamDevice();

    // Records the frame and returns the device's answer (empty when silent).
    QByteArray answer(const QByteArray& frame);
    // Records the frame only.
    void record(const QByteArray& frame);
    QList<QByteArray> frames() const;
    // When each frame arrived, in ms since the device was made.
    QList<qint64> frameTimes() const;
    void setSilent(bool silent);
    SimulatedVT40& device() { return *m_device; }

private:
    mutable QMutex m_mutex;
    std::unique_ptr<SimulatedVT40> m_device;
    QList<QByteArray> m_frames;
    QList<qint64> m_times;
    QElapsedTimer m_clock;
};

// A pseudo-terminal pair: the worker opens the slave path, the peer keeps
// the master. The peer also keeps one slave descriptor of its own, in raw
// mode, so that the master never reads a hang-up while the worker's port is
// closed and opened again.
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // The slave's settings as the worker's port left them.
    bool slaveSettings(struct termios* settings) const;

    StreamDevice& device() { return m_device; }
    // Raw bytes from the host, as read.
    QByteArray received() const;
    // Writes bytes to the host nobody asked for.
    void writeRaw(const QByteArray& bytes);
    // Closes the peer's ends: the host's port reads a hang-up.
    void hangUp();

private:
    void run();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    StreamDevice m_device;
    FrameSplitter m_splitter;  // peer thread only
    mutable QMutex m_mutex;
    QByteArray m_received;
    std::atomic_bool m_running{false};
    std::thread m_thread;
};

// A TCP server on 127.0.0.1 playing the device for every client. Lives on
// the thread that creates it.
class TcpPeer : public QObject {
    Q_OBJECT
public:
    explicit TcpPeer(QObject* parent = nullptr);
    ~TcpPeer() override;

    // Listens on `port` (0: any free one); false when it cannot.
    bool listen(quint16 port = 0);
    void stopListening();
    quint16 port() const { return m_port; }

    StreamDevice& device() { return m_device; }
    // Whether frames are answered; when off they are only recorded.
    void setAutoAnswer(bool on) { m_autoAnswer = on; }
    int connectionsAccepted() const { return m_accepted; }
    int clientCount() const { return m_clients.size(); }
    // Writes bytes to every client.
    void writeToClients(const QByteArray& bytes);
    // Closes every client connection from the server's side.
    void dropClients();

private:
    void on_newConnection();
    void on_readyRead(QTcpSocket* client);

    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    StreamDevice m_device;
    QHash<QTcpSocket*, FrameSplitter> m_clients;
    bool m_autoAnswer = true;
    int m_accepted = 0;
};
