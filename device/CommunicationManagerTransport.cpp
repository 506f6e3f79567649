// The executor's transport: CommunicationManager.
#include "DeviceTransport.h"

#include "HidCommunicationInfo.h"

#if __has_include("CommunicationManager.h")
#include "CommunicationManager.h"

namespace {

class CommunicationManagerTransport final : public DeviceTransport {
public:
    void changeCommunicationInfo(void* info) override
    {
        CommunicationManager::instance()->changeCommunicationInfo(QString(), info);
    }
    int getConnectStatus() override { return CommunicationManager::instance()->getConnectStatus(); }
    void closeCommunication() override { CommunicationManager::instance()->closeCommunication(); }
};

}  // namespace
#else
namespace {

// Until the communication layer is built in.
class CommunicationManagerTransport final : public DeviceTransport {
public:
    void changeCommunicationInfo(void* info) override { delete static_cast<HidCommunicationInfo*>(info); }
    int getConnectStatus() override { return TRANSPORT_STATUS_IDLE; }
    void closeCommunication() override {}
};

}  // namespace
#endif

DeviceTransport* communicationManagerTransport()
{
    static CommunicationManagerTransport transport;
    return &transport;
}
