// The tool's start-up and teardown, apart from the application object:
// style sheets, Qt's own texts in Chinese, the HID backend, the two managers, the main window and the
// six queued connections that carry all traffic between them.
#pragma once

#include <memory>

#include "DW510_MainWindow.h"

class CommunicationManager;
class HidBackend;
class VirtualDeviceManager;

class Startup {
public:
    // Runs the start-up steps in order. `hid` is the HID backend to install
    // (the running tool passes the one chosen by the environment).
    explicit Startup(std::unique_ptr<HidBackend> hid);
    // Stops the device side, then deletes the communication manager and the
    // device manager, in that order, and removes the HID backend.
    ~Startup();

    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    DW510_MainWindow& window() { return *m_window; }
    CommunicationManager* communicationManager() const { return m_communication; }
    VirtualDeviceManager* deviceManager() const { return m_device; }

private:
    std::unique_ptr<HidBackend> m_hid;
    HidBackend* m_previousHid = nullptr;
    CommunicationManager* m_communication = nullptr;
    VirtualDeviceManager* m_device = nullptr;
    std::unique_ptr<DW510_MainWindow> m_window;
};
