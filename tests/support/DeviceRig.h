// A simulated VT40 on a simulated HID backend, and the device side built on
// it as the program's start-up builds it: the communication manager with the
// USB HID transport and the device manager, joined by queued connections.
// The window rigs and the device-side fixture build on it; tests read what
// the device received and what it holds.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTest>
#include <QVector>

#include <memory>

#include "DeviceRecords.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "VirtualDeviceManager.h"

class CommunicationManager;
class HidBackend;

class DeviceRig {
public:
    explicit DeviceRig(SimulatedVT40::Variant variant = SimulatedVT40::VT40B, bool attached = true);
    // Stops a device side it built and puts the previous HID backend back.
    ~DeviceRig();

    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;

    SimulatedVT40& device() { return *m_device; }
    const SimulatedVT40& device() const { return *m_device; }
    SimulatedHidBackend& backend() { return *m_backend; }
    CommunicationManager* communicationManager() const { return m_comm; }
    VirtualDeviceManager* deviceManager() const { return m_manager; }

    // Host frames the device received that write a parameter (the connect
    // and disconnect commands, module 0 address 3, excluded).
    QList<SimulatedVT40::Request> parameterWrites() const;
    // Writes the device received to one (module, address).
    QList<QByteArray> payloadsTo(int module, int address) const;
    // Host frames the device received, by (module, address) of their target.
    QVector<int> targets() const;

    // Values the simulated device holds.
    QByteArray block(int number) const { return m_device->block(number); }
    float blockFloat(int number, int offset) const;
    int blockByte(int number, int offset) const;

    // Delivers everything already posted (to the window).
    static void settle();

    // Sends a harmless read of system attribute `readId` through the
    // window's send path and waits for it at the device: whatever the window
    // wrote before has arrived by then. The read must not be of a target the
    // test writes: a later write to the same target takes the place of a read
    // the send limiter holds.
    template <typename Window>
    bool drainThrough(Window& window, int timeoutMs, int readId = System_Noise)
    {
        settle();
        const int before = systemReads(readId);
        emit window.evt_dataChanged(newRequest(DATA_TYPE_NONE, readId, CMD_READ));
        return QTest::qWaitFor([&] { return systemReads(readId) > before; }, timeoutMs);
    }
    // Reads of system attribute `id` the device received.
    int systemReads(int id) const;

protected:
    // Start-up's steps for the device side: the HID backend installed, both
    // managers made and joined.
    void startDeviceSide();
    // Start-up's connections between a window and the device side.
    template <typename Window>
    void joinWindow(Window* window)
    {
        QObject::connect(window, &Window::evt_dataChanged, m_manager, &VirtualDeviceManager::evt_dataChanged,
                         Qt::QueuedConnection);
        QObject::connect(window, &Window::evt_systemFunc, m_manager, &VirtualDeviceManager::evt_systemFunc,
                         Qt::QueuedConnection);
        QObject::connect(m_manager, &VirtualDeviceManager::evt_updateUi, window, &Window::on_updateUi,
                         Qt::QueuedConnection);
        QObject::connect(m_manager, &VirtualDeviceManager::evt_systemResult, window, &Window::on_systemResult,
                         Qt::QueuedConnection);
    }
    // The program's exit for the device side: the device thread stops first;
    // after `passes` deliveries of what it posted, the transport goes (and
    // hands back what it holds), then the device manager.
    void stopDeviceSide(int passes = 1);
    // The HID backend that was installed before startDeviceSide().
    void restoreBackend();

    // For the real start-up, which takes the backend and builds the managers.
    std::unique_ptr<SimulatedHidBackend> handOverBackend() { return std::move(m_ownedBackend); }
    void useManagers(CommunicationManager* comm, VirtualDeviceManager* manager);

    void destroyDevice() { m_device.reset(); }

private:
    std::unique_ptr<SimulatedHidBackend> m_ownedBackend;
    SimulatedHidBackend* m_backend = nullptr;
    std::unique_ptr<SimulatedVT40> m_device;
    HidBackend* m_previousBackend = nullptr;
    bool m_installed = false;
    CommunicationManager* m_comm = nullptr;
    VirtualDeviceManager* m_manager = nullptr;
    bool m_ownsManagers = false;
};
