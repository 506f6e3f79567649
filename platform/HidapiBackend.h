// The real HID backend: hidapi on Linux hidraw, with a libudev monitor of
// the hidraw subsystem for arrival and removal.
//
// One interface per hidraw node, listed in the order of the node numbers,
// with the usage of its first top-level collection and the report lengths
// read from its report descriptor in sysfs (readable without opening the
// node). Output reports go out as SET_REPORT(Output) through the hidraw
// ioctl, as the system call of the same purpose does; hid_write serves on
// kernels without that ioctl. Input reports come through the HIDIOCGINPUT
// ioctl, which needs Linux 5.11 or later: on an older kernel the first poll
// finds it missing, logs why and the device reports inputReportsUnsupported().
// hidapi's error texts go to the debug log.
//
// Opening a node for reading or writing needs access rights to it; the udev
// rule platform/udev/70-vt40.rules grants them for the VT40 and its
// bootloader. Without them the device is listed but cannot be opened.
#pragma once

#include "HidPlatform.h"

#include <QHash>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class HidapiBackend : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;

    HidapiBackend(const HidapiBackend&) = delete;
    HidapiBackend& operator=(const HidapiBackend&) = delete;

    QString name() const override;
    QList<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const QString& path, HidAccess access) override;
    HidDeviceWatcher* createWatcher(QObject* parent = nullptr) override;

    // The interface at `path`, from a fresh enumeration; false when absent.
    static bool describe(const QString& path, HidInterfaceInfo* info);
    static QList<HidInterfaceInfo> enumerateInterfaces();
};

// Arrival and removal of hidraw nodes through a libudev monitor, read in the
// watcher's thread through a socket notifier. start() is false where the
// monitor cannot be created (for example in a container without udev).
class HidapiDeviceWatcher : public HidDeviceWatcher {
    Q_OBJECT
public:
    explicit HidapiDeviceWatcher(QObject* parent = nullptr);
    ~HidapiDeviceWatcher() override;

    bool start() override;

private slots:
    void on_monitorReadable();

private:
    void stop();

    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, HidInterfaceInfo> m_known;  // present nodes, for removals
};
