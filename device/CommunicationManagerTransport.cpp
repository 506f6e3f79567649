// The executor's transport: CommunicationManager.
#include "DeviceTransport.h"

#include <QString>

#include "CommunicationManager.h"

namespace {

// Forwards the executor's link calls to the CommunicationManager singleton, which is looked up on
// each call. The accessor returns one function-local static, built on first use, so callers share
// it and must not delete it.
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

DeviceTransport* communicationManagerTransport()
{
    static CommunicationManagerTransport transport;
    return &transport;
}
