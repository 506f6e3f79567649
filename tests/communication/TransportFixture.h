// A transport under the worker contract test, with the peer it talks to.
//
// Every transport plugs into tst_communication_contract through one fixture:
// it builds the worker (with a shortened rhythm), builds the connection info
// that opens its peer, and controls that peer. The peer answers each host
// frame as the VT40 does: EE BB to an accepted write; to a read, a data frame
// whose bytes 5 and 6 repeat the module and address of the request (for a
// block read, byte 5 is the block number).
//
// To add a transport, implement this interface and append an entry to
// transportFixtures() in TransportFixtures.cpp.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CommunicationWorker;

class TransportFixture {
public:
    virtual ~TransportFixture() = default;

    // A new worker of the transport, not started yet; the caller owns it.
    virtual CommunicationWorker* createWorker() = 0;
    // A new connection-info record that opens the peer, as the device side
    // would build it; it travels through on_changeCommunicationInfo.
    virtual void* connectionInfo() = 0;
    // Frees a record from connectionInfo() that was never delivered.
    virtual void freeConnectionInfo(void* info) = 0;
    // Whether the worker has its peer open.
    virtual bool peerOpen(CommunicationWorker* worker) = 0;

    // The peer stops or resumes answering.
    virtual void setPeerSilent(bool silent) = 0;
    // The host frames the peer has received, in order, each without any
    // padding of the transport.
    virtual QList<QByteArray> framesAtPeer() const = 0;
    // The peer sends one answer unit nobody asked for. False when the
    // transport never reads one (the HID transport reads only after a send).
    virtual bool offerStrayAnswer() = 0;

    // Whether requests queued while nothing is open use up their tries and
    // come back timed out (the HID transport) or wait for the link.
    virtual bool timesOutWhileClosed() const = 0;
};

struct TransportFixtureEntry {
    QString name;
    std::function<std::unique_ptr<TransportFixture>()> create;
};

// Every transport under the contract test.
QList<TransportFixtureEntry> transportFixtures();
