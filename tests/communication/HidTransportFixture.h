// The USB HID transport against the simulated VT40 on the simulated backend.
#pragma once

#include "TransportFixture.h"

#include <memory>

class SimulatedHidBackend;
class SimulatedVT40;
class HidBackend;

class HidTransportFixture : public TransportFixture {
public:
    HidTransportFixture();
    ~HidTransportFixture() override;

    CommunicationWorker* createWorker() override;
    void* connectionInfo() override;
    void freeConnectionInfo(void* info) override;
    bool peerOpen(CommunicationWorker* worker) override;
    void setPeerSilent(bool silent) override;
    QList<QByteArray> framesAtPeer() const override;
    bool offerStrayAnswer() override;
    bool timesOutWhileClosed() const override { return true; }

private:
    std::unique_ptr<SimulatedHidBackend> m_backend;
    SimulatedVT40* m_device = nullptr;  // owned by the backend
    HidBackend* m_previous = nullptr;
};
