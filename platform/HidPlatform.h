// Our stand-in for the system HID, device-setup and device-change services.
//
// A backend lists the present HID interfaces in a stable order, opens one by
// path, and gives access to its reports. Two backends exist: the real one on
// hidapi/hidraw with a libudev monitor, and a simulated one to which in-process
// devices (the simulated VT40 and its bootloader) attach.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

// One present HID interface.
struct HidInterfaceInfo {
    QString path;                 // opaque, stable while the interface is present
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    int inputReportLength = 0;    // including the report id byte; 0 when unknown
    int outputReportLength = 0;
    int featureReportLength = 0;
};

enum HidAccess : int {
    HID_ACCESS_QUERY = 0,   // no data access: ids and capabilities only
    HID_ACCESS_READ = 1,
    HID_ACCESS_WRITE = 2,
    HID_ACCESS_READ_WRITE = 3,
};

// An open HID interface. Report buffers start with the report id byte.
// Calls may come from several threads; a handle serialises them itself.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    // Writes one output report (report id in data[0]). Returns success.
    virtual bool setOutputReport(const std::uint8_t* data, int length) = 0;
    // Requests one input report whose id is data[0]; fills data[0..length-1].
    // Returns at once: true with a report, false when none is available or
    // the device is gone.
    virtual bool getInputReport(std::uint8_t* data, int length) = 0;
    // Sends one feature report (report id in data[0]).
    virtual bool setFeatureReport(const std::uint8_t* data, int length) = 0;
    // Physical descriptor of the interface; false when it has none.
    virtual bool getPhysicalDescriptor(std::uint8_t* buffer, int length) = 0;
    // Ends any call blocked on this device (the close that follows is safe).
    virtual void cancelIo() = 0;
    // Whether getInputReport has found that the system cannot fetch input
    // reports at all (a Linux kernel before 5.11); it then fails at once.
    virtual bool inputReportsUnsupported() const { return false; }

    virtual HidInterfaceInfo info() const = 0;
};

// Arrival and removal of HID interfaces.
class HidDeviceWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HidDeviceWatcher() override = default;

    // Starts watching; false when notifications are not available.
    virtual bool start() = 0;

signals:
    void evt_deviceArrived(const HidInterfaceInfo& info);
    void evt_deviceRemoved(const HidInterfaceInfo& info);
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    virtual QString name() const = 0;
    // Every present HID interface, in a stable enumeration order.
    virtual QList<HidInterfaceInfo> enumerate() = 0;
    // Opens one interface by path; null when it cannot be opened with that access.
    virtual std::unique_ptr<HidDevice> open(const QString& path, HidAccess access) = 0;
    // A watcher of arrivals and removals on this backend (the caller owns it).
    virtual HidDeviceWatcher* createWatcher(QObject* parent = nullptr) = 0;
};

// The backend the program uses. The running tool installs the real backend,
// or the simulated one when VT40_HID_BACKEND=simulated; tests install theirs.
namespace HidPlatform {
HidBackend* backend();
// Installs a backend (not owned) and returns the previous one.
HidBackend* setBackend(HidBackend* backend);
// Why the calling thread's last failed HidBackend::open failed, as an errno
// value (EACCES: no permission on the node); 0 after a successful open.
int lastOpenError();
void setLastOpenError(int error);
}  // namespace HidPlatform

Q_DECLARE_METATYPE(HidInterfaceInfo)
