/*
 * Gives the serial, TCP and Bluetooth LE workers a peer each, so that one set of calls can drive
 * them all: createWorker() sets the worker's timing, connectionInfo() allocates what leads the
 * worker to the peer, and the rest asks or steers the peer. The serial and TCP fixtures go through
 * a real pseudo-terminal and a local socket, while the Bluetooth one shares its device with a
 * loopback worker. The connection info is an untyped pointer, so it must be freed by the same
 * fixture's freeConnectionInfo() unless a worker has taken it over.
 */
#include "StreamTransportFixtures.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>

#include "BleLoopback.h"
#include "CommunicationComWorker.h"
#include "CommunicationTcpWorker.h"
#include "StreamPeers.h"
#include "TcpCommunicationInfo.h"

namespace {

const QByteArray& strayAnswer()
{
    static const QByteArray accepted("\xEE\xBB", 2);
    return accepted;
}

}  // namespace

SerialTransportFixture::SerialTransportFixture()
    : m_peer(new PtyPeer())
{
}

SerialTransportFixture::~SerialTransportFixture() = default;

CommunicationWorker* SerialTransportFixture::createWorker()
{
    auto* worker = new CommunicationComWorker();
    worker->setSendTickMs(kFixtureTickMs);
    worker->setCloseWaitMs(kFixtureCloseWaitMs);
    return worker;
}

void* SerialTransportFixture::connectionInfo()
{
    return new QString(m_peer->slavePath());
}

void SerialTransportFixture::freeConnectionInfo(void* info)
{
    delete static_cast<QString*>(info);
}

bool SerialTransportFixture::peerOpen(CommunicationWorker* worker)
{
    return worker->isConnected();
}

void SerialTransportFixture::setPeerSilent(bool silent)
{
    m_peer->device().setSilent(silent);
}

QList<QByteArray> SerialTransportFixture::framesAtPeer() const
{
    return m_peer->device().frames();
}

bool SerialTransportFixture::offerStrayAnswer()
{
    m_peer->writeRaw(strayAnswer());
    return true;
}

TcpTransportFixture::TcpTransportFixture()
    : m_peer(new TcpPeer())
{
    // Listening starts here because connectionInfo() needs the port; with no port given, any free
    // one is taken.
    m_peer->listen();
}

TcpTransportFixture::~TcpTransportFixture() = default;

CommunicationWorker* TcpTransportFixture::createWorker()
{
    auto* worker = new CommunicationTcpWorker();
    worker->setSendTickMs(kFixtureTickMs);
    worker->setCloseWaitMs(kFixtureCloseWaitMs);
    worker->setReconnectIntervalMs(kFixtureReconnectMs);
    return worker;
}

void* TcpTransportFixture::connectionInfo()
{
    return new TcpCommunicationInfo{QStringLiteral("127.0.0.1"), m_peer->port()};
}

void TcpTransportFixture::freeConnectionInfo(void* info)
{
    delete static_cast<TcpCommunicationInfo*>(info);
}

bool TcpTransportFixture::peerOpen(CommunicationWorker* worker)
{
    // Connected at both ends: the server has taken the client, too.
    return worker->isConnected() && m_peer->clientCount() > 0;
}

void TcpTransportFixture::setPeerSilent(bool silent)
{
    m_peer->device().setSilent(silent);
}

QList<QByteArray> TcpTransportFixture::framesAtPeer() const
{
    return m_peer->device().frames();
}

bool TcpTransportFixture::offerStrayAnswer()
{
    m_peer->writeToClients(strayAnswer());
    return true;
}

BleTransportFixture::BleTransportFixture()
    : m_device(std::make_shared<StreamDevice>())
{
}

BleTransportFixture::~BleTransportFixture() = default;

CommunicationWorker* BleTransportFixture::createWorker()
{
    // offerStrayAnswer() posts through this pointer, so the worker must still be alive when that
    // is called.
    m_worker = new BleLoopbackWorker(m_device);
    // From now on a notice and the same answer on another characteristic come ahead of each real
    // answer.
    m_worker->setNoise(true);
    m_worker->setSendTickMs(kFixtureTickMs);
    m_worker->setCloseWaitMs(kFixtureCloseWaitMs);
    return m_worker;
}

void* BleTransportFixture::connectionInfo()
{
    // The loopback worker just deletes this info, so the address and name needn't belong to a real
    // device.
    return new QBluetoothDeviceInfo(QBluetoothAddress(QStringLiteral("00:11:22:33:44:55")),
                                    QStringLiteral("VT40"), 0);
}

void BleTransportFixture::freeConnectionInfo(void* info)
{
    delete static_cast<QBluetoothDeviceInfo*>(info);
}

bool BleTransportFixture::peerOpen(CommunicationWorker* worker)
{
    return worker->isConnected();
}

void BleTransportFixture::setPeerSilent(bool silent)
{
    m_device->setSilent(silent);
}

QList<QByteArray> BleTransportFixture::framesAtPeer() const
{
    return m_device->frames();
}

bool BleTransportFixture::offerStrayAnswer()
{
    if (!m_worker)
        return false;
    // Only posted: the worker sees the value when its event loop gets to it, which may be after
    // this call returns.
    m_worker->deliver(dataCharacteristic(), strayAnswer());
    return true;
}
