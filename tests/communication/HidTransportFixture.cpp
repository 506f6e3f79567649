/*
 * Puts a simulated backend in place of HidPlatform's own while the fixture lives, and reads the
 * frames that reached the peer from the simulated device's list of requests.
 */
#include "HidTransportFixture.h"

#include "CommunicationWHidWorker.h"
#include "HidCommunicationInfo.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"

HidTransportFixture::HidTransportFixture()
    : m_backend(new SimulatedHidBackend())
{
    m_device = SimulatedVT40::attachDefault(*m_backend);
    m_previous = HidPlatform::setBackend(m_backend.get());
}

HidTransportFixture::~HidTransportFixture()
{
    // Done in the body, before the members go, so HidPlatform isn't left with a freed backend.
    HidPlatform::setBackend(m_previous);
}

CommunicationWorker* HidTransportFixture::createWorker()
{
    auto* worker = new CommunicationWHidWorker();
    CommunicationWHidWorker::Timing timing;
    timing.pollMs = 2;
    timing.answerWindowMs = 20;
    timing.recvPauseMs = 1;
    timing.closeWaitMs = 50;
    worker->setTiming(timing);
    return worker;
}

void* HidTransportFixture::connectionInfo()
{
    return new HidCommunicationInfo{HID_VENDOR_ID, HID_PRODUCT_ID, 0};
}

void HidTransportFixture::freeConnectionInfo(void* info)
{
    delete static_cast<HidCommunicationInfo*>(info);
}

bool HidTransportFixture::peerOpen(CommunicationWorker* worker)
{
    return worker->isConnected() && worker->getConnectStatus() == CommunicationWHidWorker::HID_STATUS_OPEN;
}

void HidTransportFixture::setPeerSilent(bool silent)
{
    m_device->setSilent(silent);
}

QList<QByteArray> HidTransportFixture::framesAtPeer() const
{
    QList<QByteArray> frames;
    const QList<SimulatedVT40::Request> requests = m_device->requests();
    for (const SimulatedVT40::Request& request : requests) {
        const QByteArray& body = request.body;
        int length = body.size();
        if (body.size() >= 4) {
            // The length field is low byte first and leaves out the four bytes up to its own end:
            // 04 00 means a frame of 8 bytes, and whatever follows in the body is cut off.
            const int field = static_cast<std::uint8_t>(body[2]) | (static_cast<std::uint8_t>(body[3]) << 8);
            length = std::min(body.size(), 4 + field);
        }
        frames << body.left(length);
    }
    return frames;
}

bool HidTransportFixture::offerStrayAnswer()
{
    // No stray bytes are sent on this transport, and false tells the caller so.
    return false;
}
