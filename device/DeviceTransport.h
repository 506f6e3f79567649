// What the device executor needs of the transport besides the frame signals:
// hand over connection info, read the link status, close the link.
// The default goes to CommunicationManager; tests install their own.
#pragma once

// Link status as the transport reports it.
constexpr int TRANSPORT_STATUS_IDLE = 0;
constexpr int TRANSPORT_STATUS_OPEN = 1;
constexpr int TRANSPORT_STATUS_NOT_FOUND = 3;  // USB HID: no matching device could be opened
constexpr int TRANSPORT_STATUS_NO_DEVICE = 4;

class DeviceTransport {
public:
    virtual ~DeviceTransport() = default;

    // Hands a heap HidCommunicationInfo to the transport (the transport owns it).
    virtual void changeCommunicationInfo(void* info) = 0;
    virtual int getConnectStatus() = 0;
    virtual void closeCommunication() = 0;
};

// The transport behind CommunicationManager::instance().
DeviceTransport* communicationManagerTransport();
