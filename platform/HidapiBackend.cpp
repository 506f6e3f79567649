/*
 * Implements the HID backend for Linux: hidapi lists, opens and writes, direct hidraw calls carry
 * input and preferably output reports, sysfs supplies the report descriptor, and libudev announces
 * changes. enumerateInterfaces is the one source of interface details; opening a path and
 * describing an arrival both look it up there. Calls on hidapi's global state share one lock,
 * while each open device has its own. The watcher keeps the details of known interfaces, because a
 * removed one can no longer be looked up.
 */
#include "HidapiBackend.h"

#include "HidReportDescriptor.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>

#include <hidapi/hidapi.h>
#include <libudev.h>
#include <linux/hidraw.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

// hidapi keeps its last global error in one place: calls that may set it are
// made one at a time.
QMutex& hidapiLock()
{
    // A function-local static is built on first use, so the lock exists however early a backend is
    // created.
    static QMutex lock;
    return lock;
}

QString wideText(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Call with hidapiLock() held, otherwise another thread's call could replace the error text before
// it is read.
void logGlobalError(const char* what, const QString& path)
{
    qDebug() << what << path << wideText(hid_error(nullptr));
}

// Node number of "/dev/hidrawN", for ordering; other paths sort after.
long nodeNumber(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!name.startsWith(QLatin1String("hidraw")))
        return -1;
    bool ok = false;
    // "/dev/hidraw12" gives 12; a name with anything but a number after the prefix gives -1.
    const long n = name.mid(6).toLong(&ok);
    return ok ? n : -1;
}

void addReportLengths(HidInterfaceInfo* info)
{
    const QString name = QFileInfo(info->path).fileName();
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(name));
    // Without a readable descriptor the lengths stay 0, which means unknown.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const HidReportSummary summary = parseHidReportDescriptor(file.read(HID_MAX_DESCRIPTOR_SIZE));
    info->inputReportLength = summary.inputReportLength;
    info->outputReportLength = summary.outputReportLength;
    info->featureReportLength = summary.featureReportLength;
    // What hidapi reported takes precedence; the descriptor's usage only fills in when both values
    // are 0.
    if (info->usagePage == 0 && info->usage == 0) {
        info->usagePage = summary.usagePage;
        info->usage = summary.usage;
    }
}

// Whether a failed HIDIOCGINPUT means the kernel has no such call: before
// Linux 5.11 hidraw refuses it with EINVAL (ENOTTY for unknown calls), while
// a device without a report to give fails with EPIPE, EIO or a time-out.
bool inputReportCallMissing(int error)
{
    return error == EINVAL || error == ENOTTY;
}

QString kernelRelease()
{
    utsname name {};
    return ::uname(&name) == 0 ? QString::fromLocal8Bit(name.release) : QStringLiteral("unknown");
}

// Owns a hidapi handle, which is null for a query open without access, and a second descriptor of
// the same node, opened on first need. The mutex lets one report call run at a time. The two
// atomic flags are read without it, so that cancelIo and inputReportsUnsupported do not wait for a
// call under way. Neither flag is ever cleared.
class HidapiDevice : public HidDevice {
public:
    HidapiDevice(hid_device* handle, const HidInterfaceInfo& info) : m_handle(handle), m_info(info) {}

    ~HidapiDevice() override
    {
        QMutexLocker lock(&m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_handle)
            hid_close(m_handle);
    }

    bool setOutputReport(const std::uint8_t* data, int length) override
    {
        if (!data || length <= 0 || m_cancelled)
            return false;
        QMutexLocker lock(&m_mutex);
        if (!m_handle)
            return false;
        // If the node cannot be opened a second time, this handle uses hid_write from here on.
        if (m_useIoctl && !openIoctlHandle())
            m_useIoctl = false;
        if (m_useIoctl) {
            // The ioctl request is declared as both reading and writing its buffer, so the
            // caller's const bytes are copied first.
            std::vector<std::uint8_t> buffer(data, data + length);
            if (::ioctl(m_fd, HIDIOCSOUTPUT(length), buffer.data()) >= 0)
                return true;
            // Only these two errors are taken as a missing call and lead on to hid_write with the
            // same report. Any other error is a real failure and the report is not sent again.
            if (errno != ENOTTY && errno != EINVAL) {
                qDebug() << "HID output report failed" << m_info.path << qt_error_string(errno);
                return false;
            }
            m_useIoctl = false;  // kernel without HIDIOCSOUTPUT
        }
        const int written = hid_write(m_handle, data, size_t(length));
        if (written < 0) {
            qDebug() << "HID output report failed" << m_info.path << wideText(hid_error(m_handle));
            return false;
        }
        return true;
    }

    bool getInputReport(std::uint8_t* data, int length) override
    {
        if (!data || length <= 0 || m_cancelled || m_inputUnsupported)
            return false;
        QMutexLocker lock(&m_mutex);
        if (!m_handle || !openIoctlHandle())
            return false;
        // The hidraw call itself (as hid_get_input_report makes it), so that
        // its errno tells a kernel without it from a device with no report.
        const int read = ::ioctl(m_fd, HIDIOCGINPUT(length), data);
        if (read < 0) {
            // Saved at once, because the logging calls below may change errno.
            const int error = errno;
            if (inputReportCallMissing(error)) {
                // Permanent for this handle: later calls return at the top without touching the
                // device.
                m_inputUnsupported = true;
                qDebug().noquote() << QStringLiteral(
                    "HID input reports unavailable on %1: this kernel (%2) lacks the HIDIOCGINPUT call of "
                    "hidraw, which Linux 5.11 introduced; the device cannot answer")
                    .arg(m_info.path, kernelRelease());
                return false;
            }
            // Polling fails until the device has an answer: log only the first
            // failure of a run.
            if (!m_inputFailing)
                qDebug() << "HID input report failed" << m_info.path << qt_error_string(error);
            m_inputFailing = true;
            return false;
        }
        // Ends the run of failures, so the next failure is logged again.
        m_inputFailing = false;
        // A shorter report is padded with zeros so no old bytes remain in the caller's buffer:
        // with length 64 and 33 bytes read, bytes 33 to 63 are cleared.
        if (read < length)
            std::fill(data + read, data + length, std::uint8_t(0));
        return true;
    }

    bool inputReportsUnsupported() const override { return m_inputUnsupported; }

    bool setFeatureReport(const std::uint8_t* data, int length) override
    {
        if (!data || length <= 0 || m_cancelled)
            return false;
        QMutexLocker lock(&m_mutex);
        if (!m_handle)
            return false;
        // Goes through hidapi alone, so it does not need the second descriptor.
        if (hid_send_feature_report(m_handle, data, size_t(length)) < 0) {
            qDebug() << "HID feature report failed" << m_info.path << wideText(hid_error(m_handle));
            return false;
        }
        return true;
    }

    // hidraw offers no physical descriptor.
    bool getPhysicalDescriptor(std::uint8_t*, int) override { return false; }

    // hidraw calls cannot be interrupted; later calls fail at once and the
    // close waits for the one under way.
    void cancelIo() override { m_cancelled = true; }

    HidInterfaceInfo info() const override { return m_info; }

private:
    // The node opened once more for the hidraw calls made directly; under
    // m_mutex.
    bool openIoctlHandle()
    {
        // A descriptor once opened is kept until the destructor closes it. After a failure m_fd
        // stays negative and the next call tries again. O_CLOEXEC keeps started programs from
        // inheriting the node.
        if (m_fd < 0)
            m_fd = ::open(m_info.path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        return m_fd >= 0;
    }

    QMutex m_mutex;
    // Owned, closed in the destructor; null when a query could not open the node.
    hid_device* m_handle;
    HidInterfaceInfo m_info;
    int m_fd = -1;
    // Read and changed under m_mutex; once false it stays false.
    bool m_useIoctl = true;
    bool m_inputFailing = false;
    std::atomic<bool> m_inputUnsupported{false};
    std::atomic<bool> m_cancelled{false};
};

// Number of live backends, changed under hidapiLock() so that hid_init runs for the first and
// hid_exit for the last.
std::atomic<int> g_users{0};

}  // namespace

HidapiBackend::HidapiBackend()
{
    // Needed for the watcher's signals to carry this type through queued connections, for example
    // to another thread.
    qRegisterMetaType<HidInterfaceInfo>();
    QMutexLocker lock(&hidapiLock());
    // A failed hid_init is only logged. The backend is counted all the same, which keeps the
    // destructor's decrement balanced.
    if (g_users++ == 0 && hid_init() != 0)
        logGlobalError("hid_init failed", QString());
}

HidapiBackend::~HidapiBackend()
{
    QMutexLocker lock(&hidapiLock());
    if (--g_users == 0)
        hid_exit();
}

QString HidapiBackend::name() const
{
    return QStringLiteral("hidapi");
}

QList<HidInterfaceInfo> HidapiBackend::enumerateInterfaces()
{
    QList<HidInterfaceInfo> list;
    {
        QMutexLocker lock(&hidapiLock());
        // Zero for both ids matches every device; selecting by id is left to the caller.
        hid_device_info* all = hid_enumerate(0, 0);
        // hidapi lists a node once per top-level collection; the node is one
        // interface, shown with its first collection.
        for (hid_device_info* d = all; d; d = d->next) {
            if (!d->path)
                continue;
            const QString path = QString::fromLocal8Bit(d->path);
            const bool seen = std::any_of(list.cbegin(), list.cend(),
                                          [&path](const HidInterfaceInfo& i) { return i.path == path; });
            if (seen)
                continue;
            HidInterfaceInfo info;
            info.path = path;
            info.vendorId = d->vendor_id;
            info.productId = d->product_id;
            info.usagePage = d->usage_page;
            info.usage = d->usage;
            list.append(info);
        }
        hid_free_enumeration(all);
    }
    // Done after the lock is released, since reading sysfs does not involve hidapi.
    for (HidInterfaceInfo& info : list)
        addReportLengths(&info);
    // Orders by node number, so hidraw2 comes before hidraw10, which a text comparison would
    // reverse. Interface numbering counts in this order, so changing it changes which interface a
    // number means.
    std::stable_sort(list.begin(), list.end(), [](const HidInterfaceInfo& a, const HidInterfaceInfo& b) {
        const long na = nodeNumber(a.path);
        const long nb = nodeNumber(b.path);
        // Exactly one of the two has no node number; the numbered one goes first.
        if ((na < 0) != (nb < 0))
            return nb < 0;
        if (na != nb)
            return na < nb;
        return a.path < b.path;
    });
    return list;
}

QList<HidInterfaceInfo> HidapiBackend::enumerate()
{
    return enumerateInterfaces();
}

// Looks the path up in a fresh enumeration. A null info asks only whether the path is present, and
// on false the caller's info is left as it was.
bool HidapiBackend::describe(const QString& path, HidInterfaceInfo* info)
{
    const QList<HidInterfaceInfo> list = enumerateInterfaces();
    for (const HidInterfaceInfo& i : list) {
        if (i.path == path) {
            if (info)
                *info = i;
            return true;
        }
    }
    return false;
}

std::unique_ptr<HidDevice> HidapiBackend::open(const QString& path, HidAccess access)
{
    HidInterfaceInfo info;
    // Must come before the lock below: the enumeration takes the same non-recursive mutex and
    // would deadlock under it.
    if (!describe(path, &info))
        return nullptr;
    hid_device* handle = nullptr;
    {
        QMutexLocker lock(&hidapiLock());
        handle = hid_open_path(path.toLocal8Bit().constData());
        // The access mode matters only when the open fails: a query goes on with a null handle,
        // any other mode reports the error.
        if (!handle && access != HID_ACCESS_QUERY) {
            logGlobalError("hid_open_path failed", path);
            // hidapi keeps no errno: ask the node itself why it refuses.
            const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
            // If the node opens this time, errno says nothing about the earlier failure, so EIO
            // stands in and the error is never 0.
            const int error = fd < 0 ? errno : EIO;
            if (fd >= 0)
                ::close(fd);
            HidPlatform::setLastOpenError(error);
            return nullptr;
        }
    }
    HidPlatform::setLastOpenError(0);
    // A query needs no access to the node: without it the handle only
    // answers info() and its reports fail.
    return std::make_unique<HidapiDevice>(handle, info);
}

HidDeviceWatcher* HidapiBackend::createWatcher(QObject* parent)
{
    return new HidapiDeviceWatcher(parent);
}

// ---------------------------------------------------------------------------

HidapiDeviceWatcher::HidapiDeviceWatcher(QObject* parent) : HidDeviceWatcher(parent) {}

HidapiDeviceWatcher::~HidapiDeviceWatcher()
{
    stop();
}

// Works from any partly started state, as start() calls it after a failure and the destructor
// calls it regardless. The notifier goes first because releasing the monitor closes the socket it
// watches. The pointers are reset so that a repeated call does nothing.
void HidapiDeviceWatcher::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

bool HidapiDeviceWatcher::start()
{
    // The notifier is created last, so its presence means that watching is fully set up.
    if (m_notifier)
        return true;
    m_udev = udev_new();
    if (!m_udev) {
        qDebug() << "udev_new failed: no device notifications";
        return false;
    }
    // The "udev" source delivers events after udev has processed its rules, so the node and its
    // permissions are in place by then.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // The order matters: a null monitor must not reach the later calls, and the filter has to be
    // set before receiving begins.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        qDebug() << "udev monitor not available: no device notifications";
        stop();
        return false;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0) {
        stop();
        return false;
    }
    // Listed only after receiving is enabled, so an interface that appears meanwhile is not
    // missed. If it is both listed and announced, the second insert replaces the first.
    for (const HidInterfaceInfo& info : HidapiBackend::enumerateInterfaces())
        m_known.insert(info.path, info);
    // Needs a running event loop in this thread to deliver the notifications.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HidapiDeviceWatcher::on_monitorReadable);
    return true;
}

// Takes one event per activation. If more are waiting, the socket stays readable and the notifier
// fires again.
void HidapiDeviceWatcher::on_monitorReadable()
{
    if (!m_monitor)
        return;
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const char* actionText = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    // The texts belong to the udev device, so they are copied before it is released below.
    const QByteArray action = actionText ? QByteArray(actionText) : QByteArray();
    const QString path = node ? QString::fromLocal8Bit(node) : QString();
    udev_device_unref(device);
    if (path.isEmpty())
        return;

    // Other actions, such as "change", are ignored.
    if (action == "add") {
        HidInterfaceInfo info;
        // If the interface is already gone again, the arrival is still announced, with the path
        // only and ids of 0.
        if (!HidapiBackend::describe(path, &info))
            info.path = path;
        m_known.insert(path, info);
        emit evt_deviceArrived(info);
    } else if (action == "remove") {
        // Removes the entry and returns the details stored on arrival or at the start. An unknown
        // path yields default details, so the path is set again below.
        HidInterfaceInfo info = m_known.take(path);
        info.path = path;
        emit evt_deviceRemoved(info);
    }
}
