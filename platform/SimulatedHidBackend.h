// In-process HID backend: simulated devices attach to it as HID interfaces.
//
// An endpoint (the simulated VT40, its bootloader, a foreign device) is
// attached with attach(), which makes it present with a path of its own, and
// removed with detach(). Watchers hear of both through queued signals, as from
// the system's device notifications. Handles opened on an endpoint fail from
// its removal on; detach() waits for calls already inside the endpoint, so an
// endpoint may be destroyed right after it was detached.
//
// Everything here is thread-safe: reports may come from several threads while
// another thread opens, closes, attaches or detaches.
#pragma once

#include "HidPlatform.h"

#include <QMutex>

#include <memory>
#include <vector>

// A device that lives in this process and shows itself as one HID interface.
// Its calls may come from several threads at once; it serialises them itself.
// It must not call attach()/detach() of a backend while holding a lock that
// its own report calls take.
class SimulatedHidEndpoint {
public:
    virtual ~SimulatedHidEndpoint() = default;

    // Ids, usage and report lengths; the backend fills in the path.
    virtual HidInterfaceInfo endpointInfo() const = 0;
    // Whether an open with this access succeeds.
    virtual bool canOpen(HidAccess access) const;
    // One output report, report id in data[0].
    virtual bool outputReport(const std::uint8_t* data, int length) = 0;
    // The pending input report; false when none is pending.
    virtual bool inputReport(std::uint8_t* data, int length) = 0;
    // One feature report, report id in data[0].
    virtual bool featureReport(const std::uint8_t* data, int length) = 0;
    // Whether input reports cannot be fetched at all, as on a kernel without
    // HIDIOCGINPUT.
    virtual bool inputReportsUnsupported() const { return false; }
};

// A passive interface of any ids: accepts every report and never answers.
// Enumeration and counting tests use it for foreign devices.
class SimulatedPassiveEndpoint : public SimulatedHidEndpoint {
public:
    explicit SimulatedPassiveEndpoint(std::uint16_t vendorId, std::uint16_t productId,
                                      std::uint16_t usagePage = 0xFF00, std::uint16_t usage = 1);

    HidInterfaceInfo endpointInfo() const override;
    bool canOpen(HidAccess access) const override;
    bool outputReport(const std::uint8_t* data, int length) override;
    bool inputReport(std::uint8_t* data, int length) override;
    bool featureReport(const std::uint8_t* data, int length) override;

    void setOpenable(bool openable);
    int outputReportCount() const;
    int featureReportCount() const;

private:
    HidInterfaceInfo m_info;
    mutable QMutex m_mutex;
    bool m_openable = true;
    int m_outputReports = 0;
    int m_featureReports = 0;
};

namespace SimulatedHid {
struct Core;
}

// Watcher of a simulated backend. It reports arrivals and removals through
// queued calls on its own thread, from start() on.
class SimulatedHidWatcher : public HidDeviceWatcher {
    Q_OBJECT
public:
    SimulatedHidWatcher(std::shared_ptr<SimulatedHid::Core> core, QObject* parent);
    ~SimulatedHidWatcher() override;

    bool start() override;

private:
    std::shared_ptr<SimulatedHid::Core> m_core;
    bool m_started = false;
};

class SimulatedHidBackend : public HidBackend {
public:
    SimulatedHidBackend();
    ~SimulatedHidBackend() override;

    SimulatedHidBackend(const SimulatedHidBackend&) = delete;
    SimulatedHidBackend& operator=(const SimulatedHidBackend&) = delete;

    QString name() const override;
    // Present interfaces in the order they were attached.
    QList<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const QString& path, HidAccess access) override;
    HidDeviceWatcher* createWatcher(QObject* parent = nullptr) override;

    // Makes the endpoint present and returns its path ("sim:hidraw<n>", a new
    // number for every attach); watchers report its arrival. Attaching an
    // endpoint that is present returns its current path.
    QString attach(SimulatedHidEndpoint* endpoint);
    // Removes the endpoint; watchers report its removal and its open handles
    // fail from now on. Waits for report calls of other threads that are
    // inside the endpoint. False when it was not present.
    bool detach(SimulatedHidEndpoint* endpoint);
    bool isAttached(const SimulatedHidEndpoint* endpoint) const;
    // Path of a present endpoint; empty when it is not present.
    QString pathOf(const SimulatedHidEndpoint* endpoint) const;

    // Keeps the endpoint alive until the backend is destroyed (the backend
    // detaches and deletes it first thing in its destructor).
    void adopt(std::unique_ptr<SimulatedHidEndpoint> endpoint);

    // Expires when the backend is destroyed: a device that outlives the
    // backend it was attached to checks it before detaching itself.
    std::weak_ptr<const void> lifetime() const { return m_life; }

    // Handles opened so far, and those still open.
    int openCount() const;
    int openHandles() const;

private:
    std::shared_ptr<SimulatedHid::Core> m_core;
    std::vector<std::unique_ptr<SimulatedHidEndpoint>> m_owned;
    std::shared_ptr<const char> m_life = std::make_shared<const char>('\0');
};
