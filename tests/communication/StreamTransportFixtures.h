// The serial, TCP and Bluetooth LE transports under the contract test, each
// with a peer that plays the VT40 (StreamPeers.h).
#pragma once

#include <memory>

#include "TransportFixture.h"

class PtyPeer;
class TcpPeer;
class StreamDevice;

// Serial: the worker opens the slave side of a pseudo-terminal pair.
class SerialTransportFixture : public TransportFixture {
public:
    SerialTransportFixture();
    ~SerialTransportFixture() override;

    CommunicationWorker* createWorker() override;
    void* connectionInfo() override;
    void freeConnectionInfo(void* info) override;
    bool peerOpen(CommunicationWorker* worker) override;
    void setPeerSilent(bool silent) override;
    QList<QByteArray> framesAtPeer() const override;
    bool offerStrayAnswer() override;
    bool timesOutWhileClosed() const override { return false; }

    PtyPeer& peer() { return *m_peer; }

private:
    std::unique_ptr<PtyPeer> m_peer;
};

// TCP: the worker connects to a server on 127.0.0.1.
class TcpTransportFixture : public TransportFixture {
public:
    TcpTransportFixture();
    ~TcpTransportFixture() override;

    CommunicationWorker* createWorker() override;
    void* connectionInfo() override;
    void freeConnectionInfo(void* info) override;
    bool peerOpen(CommunicationWorker* worker) override;
    void setPeerSilent(bool silent) override;
    QList<QByteArray> framesAtPeer() const override;
    bool offerStrayAnswer() override;
    bool timesOutWhileClosed() const override { return false; }

    TcpPeer& peer() { return *m_peer; }

private:
    std::unique_ptr<TcpPeer> m_peer;
};

// Bluetooth LE: the worker with its radio looped back to the device
// (BleLoopback.h), the device's notice and a foreign value change before
// every answer.
class BleTransportFixture : public TransportFixture {
public:
    BleTransportFixture();
    ~BleTransportFixture() override;

    CommunicationWorker* createWorker() override;
    void* connectionInfo() override;
    void freeConnectionInfo(void* info) override;
    bool peerOpen(CommunicationWorker* worker) override;
    void setPeerSilent(bool silent) override;
    QList<QByteArray> framesAtPeer() const override;
    bool offerStrayAnswer() override;
    bool timesOutWhileClosed() const override { return false; }

private:
    std::shared_ptr<StreamDevice> m_device;
    class BleLoopbackWorker* m_worker = nullptr;  // owned by the harness
};

// The shortened rhythm of the transports under test: sends are paced by
// ticks of this length, closes wait this long, reconnects follow this late.
constexpr int kFixtureTickMs = 40;
constexpr int kFixtureCloseWaitMs = 50;
constexpr int kFixtureReconnectMs = 50;
