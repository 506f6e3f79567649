/*
 * Plays the device's side of a connection: incoming bytes are cut into frames, each frame goes to
 * a simulated VT40, and its answer is written back to the sender. The pseudo-terminal peer does
 * this on a thread of its own, which must be stopped before its descriptors are closed; the TCP
 * peer works from socket signals and keeps one splitter per client. A StreamDevice guards its log
 * of frames and times with a mutex, so tests can read it while a peer is running.
 */
#include "StreamPeers.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "SimulatedVT40.h"

QList<QByteArray> FrameSplitter::take(const QByteArray& bytes)
{
    static const QByteArray start("\xE0\xA2", 2);
    m_buffer.append(bytes);
    QList<QByteArray> frames;
    for (;;) {
        const int at = m_buffer.indexOf(start);
        if (at < 0) {
            // Keep a last E0: its A2 may still come.
            const bool keepLast = !m_buffer.isEmpty() && std::uint8_t(m_buffer.back()) == 0xE0;
            m_buffer = keepLast ? m_buffer.right(1) : QByteArray();
            break;
        }
        // Drops anything ahead of the start mark, so from here the buffer begins with E0 A2. An
        // incomplete frame stays in it for the next call.
        m_buffer.remove(0, at);
        if (m_buffer.size() < 4)
            break;
        // The length is low byte first and leaves out the four header bytes: E0 A2 04 00 waits for
        // 8 bytes in all, and a ninth stays for the next round.
        const int length = std::uint8_t(m_buffer[2]) | (std::uint8_t(m_buffer[3]) << 8);
        if (m_buffer.size() < 4 + length)
            break;
        frames << m_buffer.left(4 + length);
        m_buffer.remove(0, 4 + length);
    }
    return frames;
}

StreamDevice::StreamDevice()
    : m_device(new SimulatedVT40())
{
    m_clock.start();
}

StreamDevice::~StreamDevice() = default;

QByteArray StreamDevice::answer(const QByteArray& frame)
{
    record(frame);
    std::uint8_t report[SimulatedVT40::kReportSize] = {};
    // The frame goes in from byte 1, leaving byte 0 at zero; what doesn't fit in the report is cut
    // off.
    std::memcpy(report + 1, frame.constData(), size_t(std::min<int>(frame.size(), SimulatedVT40::kReportSize - 1)));
    m_device->outputReport(report, SimulatedVT40::kReportSize);
    std::uint8_t input[3 + 1025] = {};
    if (!m_device->inputReport(input, int(sizeof input)))
        return QByteArray();
    // Bytes 1 and 2 give the data's length, low byte first, and the data starts at byte 3. The cap
    // of 1025 keeps the copy inside the buffer.
    const int n = std::min<int>(input[1] | (input[2] << 8), 1025);
    return QByteArray(reinterpret_cast<const char*>(input + 3), n);
}

void StreamDevice::record(const QByteArray& frame)
{
    // One lock covers both lists, so a frame and its time have the same index.
    QMutexLocker lock(&m_mutex);
    m_frames << frame;
    m_times << m_clock.elapsed();
}

QList<qint64> StreamDevice::frameTimes() const
{
    QMutexLocker lock(&m_mutex);
    return m_times;
}

QList<QByteArray> StreamDevice::frames() const
{
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

void StreamDevice::setSilent(bool silent)
{
    m_device->setSilent(silent);
}

PtyPeer::PtyPeer()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return;
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave >= 0) {
        struct termios raw {};
        if (tcgetattr(m_slave, &raw) == 0) {
            // Without raw mode the terminal layer could echo or translate the binary bytes.
            cfmakeraw(&raw);
            tcsetattr(m_slave, TCSANOW, &raw);
        }
    }
    // Set before the thread starts, or run() could find it false and end at once.
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer()
{
    hangUp();
}

void PtyPeer::hangUp()
{
    // The thread leaves its loop after the current pass, as poll() waits about 10 ms at most.
    // Joining it before the closes keeps it off closed descriptors, and the resets to -1 let a
    // second call pass without closing anything again.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
}

bool PtyPeer::slaveSettings(struct termios* settings) const
{
    return m_slave >= 0 && tcgetattr(m_slave, settings) == 0;
}

QByteArray PtyPeer::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void PtyPeer::writeRaw(const QByteArray& bytes)
{
    if (m_master >= 0 && !bytes.isEmpty())
        (void)::write(m_master, bytes.constData(), size_t(bytes.size()));
}

void PtyPeer::run()
{
    char buffer[4096];
    while (m_running) {
        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 10);
        if (ready <= 0 || !(fd.revents & POLLIN)) {
            if (ready > 0)
                ::usleep(5000);  // a hang-up of the last slave: wait for it to reopen
            continue;
        }
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            ::usleep(5000);
            continue;
        }
        const QByteArray bytes(buffer, int(n));
        {
            QMutexLocker lock(&m_mutex);
            m_received.append(bytes);
        }
        for (const QByteArray& frame : m_splitter.take(bytes))
            writeRaw(m_device.answer(frame));
    }
}

TcpPeer::TcpPeer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TcpPeer::on_newConnection);
}

TcpPeer::~TcpPeer()
{
    dropClients();
}

bool TcpPeer::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void TcpPeer::stopListening()
{
    m_server->close();
}

void TcpPeer::writeToClients(const QByteArray& bytes)
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        it.key()->write(bytes);
        it.key()->flush();
    }
}

void TcpPeer::dropClients()
{
    const QList<QTcpSocket*> clients = m_clients.keys();
    // Emptied first and disconnected below, so abort() can't reach the disconnected handler and
    // these sockets are scheduled for deletion just once.
    m_clients.clear();
    for (QTcpSocket* client : clients) {
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
}

void TcpPeer::on_newConnection()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_clients.insert(client, FrameSplitter());
        connect(client, &QTcpSocket::readyRead, this, [this, client] { on_readyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            if (m_clients.remove(client))
                client->deleteLater();
        });
    }
}

void TcpPeer::on_readyRead(QTcpSocket* client)
{
    auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    const QList<QByteArray> frames = it->take(client->readAll());
    for (const QByteArray& frame : frames) {
        if (!m_autoAnswer) {
            m_device.record(frame);
            continue;
        }
        const QByteArray answer = m_device.answer(frame);
        if (!answer.isEmpty()) {
            client->write(answer);
            client->flush();
        }
    }
}
