/*
 * Keeps the attached endpoints in a Core that the backend, its handles and its watchers share, and
 * routes report calls to them. open() looks a path up in the Core's list and returns a Device
 * holding that Entry; each report call then enters the endpoint through a CallGuard. detach()
 * first takes the entry off the list, then marks it dead and waits for the threads still inside.
 * The Core's mutex guards the lists and the path numbers, the Entry's own mutex guards its
 * liveness and callers, and detach() releases the first before it takes the second.
 */
#include "SimulatedHidBackend.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace SimulatedHid {

// One attachment of an endpoint. Handles keep it alive after the detach;
// `alive` turns false at the detach and report calls then fail.
struct Entry {
    // Not owned. It is used only while the entry is listed and the Core's mutex is held, or from
    // inside a CallGuard that has entered.
    SimulatedHidEndpoint* endpoint = nullptr;
    HidInterfaceInfo info;

    // Guards alive and callers; info is fixed before the entry is listed and is read without this
    // lock.
    QMutex mutex;
    QWaitCondition idle;
    bool alive = true;
    // A thread that re-enters the endpoint is listed once per call, so duplicates are expected.
    std::vector<Qt::HANDLE> callers;  // threads inside the endpoint now
};

// Held by shared_ptr, so handles and watchers that outlive the backend still find valid mutexes
// and counters.
struct Core {
    mutable QMutex mutex;
    std::vector<std::shared_ptr<Entry>> present;  // attach order
    std::vector<SimulatedHidWatcher*> watchers;   // started watchers
    int nextNumber = 0;
    std::atomic<int> opened{0};
    std::atomic<int> openNow{0};

    // Posts the notice to every started watcher; called with `mutex` held so
    // that no watcher is destroyed meanwhile.
    void notify(const HidInterfaceInfo& info, bool arrived)
    {
        for (SimulatedHidWatcher* w : watchers) {
            // Queuing keeps the slots from running under the Core's mutex, where a call back into
            // the backend would deadlock. With the watcher as context object, Qt drops notices
            // still pending when it is destroyed.
            QMetaObject::invokeMethod(
                w,
                [w, info, arrived]() {
                    if (arrived)
                        emit w->evt_deviceArrived(info);
                    else
                        emit w->evt_deviceRemoved(info);
                },
                Qt::QueuedConnection);
        }
    }
};

namespace {

// Marks the calling thread as inside the endpoint while it lives.
class CallGuard {
public:
    explicit CallGuard(Entry& entry) : m_entry(entry)
    {
        // The liveness test and the registration share one lock, so detach() either sees this
        // caller and waits or has already made it fail. The lock is released before the endpoint
        // runs, which lets several threads be inside at once.
        QMutexLocker lock(&m_entry.mutex);
        if (!m_entry.alive)
            return;
        m_entry.callers.push_back(QThread::currentThreadId());
        m_entered = true;
    }
    ~CallGuard()
    {
        if (!m_entered)
            return;
        QMutexLocker lock(&m_entry.mutex);
        // Removes a single occurrence, so the outer call of a re-entering thread stays registered.
        auto it = std::find(m_entry.callers.begin(), m_entry.callers.end(),
                            QThread::currentThreadId());
        if (it != m_entry.callers.end())
            m_entry.callers.erase(it);
        m_entry.idle.wakeAll();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

    bool entered() const { return m_entered; }

private:
    Entry& m_entry;
    bool m_entered = false;
};

class Device : public HidDevice {
public:
    Device(std::shared_ptr<Core> core, std::shared_ptr<Entry> entry, HidAccess access)
        : m_core(std::move(core)), m_entry(std::move(entry)), m_access(access)
    {
        // opened only grows, while openNow drops again in the destructor.
        ++m_core->opened;
        ++m_core->openNow;
    }
    ~Device() override { --m_core->openNow; }

    bool setOutputReport(const std::uint8_t* data, int length) override
    {
        if (!data || length <= 0 || !(m_access & HID_ACCESS_WRITE) || m_cancelled)
            return false;
        // The guard lives until the endpoint's result has been computed, so the endpoint cannot be
        // detached by another thread in the middle of the call.
        CallGuard guard(*m_entry);
        return guard.entered() && m_entry->endpoint->outputReport(data, length);
    }

    bool getInputReport(std::uint8_t* data, int length) override
    {
        if (!data || length <= 0 || !(m_access & HID_ACCESS_READ) || m_cancelled)
            return false;
        CallGuard guard(*m_entry);
        if (!guard.entered())
            return false;
        // Asked inside the guard, because the endpoint may be gone otherwise. The answer is kept
        // in the handle, so inputReportsUnsupported() stays false until a read has found it out,
        // and never touches the endpoint.
        if (m_entry->endpoint->inputReportsUnsupported()) {
            m_inputUnsupported = true;
            return false;
        }
        return m_entry->endpoint->inputReport(data, length);
    }

    bool inputReportsUnsupported() const override { return m_inputUnsupported; }

    bool setFeatureReport(const std::uint8_t* data, int length) override
    {
        // Like the system call, a feature report also goes through a handle
        // opened for queries only.
        if (!data || length <= 0 || m_cancelled)
            return false;
        CallGuard guard(*m_entry);
        return guard.entered() && m_entry->endpoint->featureReport(data, length);
    }

    bool getPhysicalDescriptor(std::uint8_t*, int) override { return false; }

    // Refuses later report calls for good; a call that is already inside the endpoint runs to its
    // end.
    void cancelIo() override { m_cancelled = true; }

    HidInterfaceInfo info() const override { return m_entry->info; }

private:
    std::shared_ptr<Core> m_core;
    std::shared_ptr<Entry> m_entry;
    HidAccess m_access;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_inputUnsupported{false};
};

}  // namespace
}  // namespace SimulatedHid

using namespace SimulatedHid;

bool SimulatedHidEndpoint::canOpen(HidAccess) const
{
    return true;
}

// ---------------------------------------------------------------------------

SimulatedPassiveEndpoint::SimulatedPassiveEndpoint(std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint16_t usagePage, std::uint16_t usage)
{
    m_info.vendorId = vendorId;
    m_info.productId = productId;
    m_info.usagePage = usagePage;
    m_info.usage = usage;
    m_info.inputReportLength = 257;
    m_info.outputReportLength = 257;
    m_info.featureReportLength = 65;
}

HidInterfaceInfo SimulatedPassiveEndpoint::endpointInfo() const
{
    return m_info;
}

bool SimulatedPassiveEndpoint::canOpen(HidAccess access) const
{
    QMutexLocker lock(&m_mutex);
    // Even with m_openable off, an open for queries only succeeds.
    return m_openable || access == HID_ACCESS_QUERY;
}

bool SimulatedPassiveEndpoint::outputReport(const std::uint8_t*, int)
{
    QMutexLocker lock(&m_mutex);
    ++m_outputReports;
    return true;
}

bool SimulatedPassiveEndpoint::inputReport(std::uint8_t*, int)
{
    return false;
}

bool SimulatedPassiveEndpoint::featureReport(const std::uint8_t*, int)
{
    QMutexLocker lock(&m_mutex);
    ++m_featureReports;
    return true;
}

void SimulatedPassiveEndpoint::setOpenable(bool openable)
{
    QMutexLocker lock(&m_mutex);
    m_openable = openable;
}

int SimulatedPassiveEndpoint::outputReportCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_outputReports;
}

int SimulatedPassiveEndpoint::featureReportCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_featureReports;
}

// ---------------------------------------------------------------------------

SimulatedHidWatcher::SimulatedHidWatcher(std::shared_ptr<Core> core, QObject* parent)
    : HidDeviceWatcher(parent), m_core(std::move(core))
{
}

SimulatedHidWatcher::~SimulatedHidWatcher()
{
    // Waits for a notify() in progress, which walks this list of raw pointers. Removing a watcher
    // that was never started changes nothing.
    QMutexLocker lock(&m_core->mutex);
    auto& list = m_core->watchers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool SimulatedHidWatcher::start()
{
    QMutexLocker lock(&m_core->mutex);
    // A second entry in the list would deliver each notice twice. Endpoints already present at the
    // start are not announced; enumerate() lists those.
    if (!m_started) {
        m_core->watchers.push_back(this);
        m_started = true;
    }
    return true;
}

// ---------------------------------------------------------------------------

SimulatedHidBackend::SimulatedHidBackend() : m_core(std::make_shared<Core>())
{
    // Lets the type travel as an argument of queued signals between threads.
    qRegisterMetaType<HidInterfaceInfo>();
}

SimulatedHidBackend::~SimulatedHidBackend()
{
    // Adopted endpoints first: their destructors may still detach themselves.
    while (!m_owned.empty()) {
        // Goes from the last adopted endpoint to the first. Each leaves m_owned before it is
        // destroyed, and m_life is still valid meanwhile.
        std::unique_ptr<SimulatedHidEndpoint> endpoint = std::move(m_owned.back());
        m_owned.pop_back();
        detach(endpoint.get());
        endpoint.reset();
    }
    // Expires before the remaining endpoints are detached, so their owners can tell from
    // lifetime() that the backend is going away.
    m_life.reset();
    std::vector<SimulatedHidEndpoint*> left;
    {
        QMutexLocker lock(&m_core->mutex);
        // Copies the pointers first, because detach() takes the same non-recursive mutex and
        // erases from the list being walked.
        for (const auto& entry : m_core->present)
            left.push_back(entry->endpoint);
    }
    for (SimulatedHidEndpoint* endpoint : left)
        detach(endpoint);
}

QString SimulatedHidBackend::name() const
{
    return QStringLiteral("simulated");
}

QList<HidInterfaceInfo> SimulatedHidBackend::enumerate()
{
    QList<HidInterfaceInfo> list;
    QMutexLocker lock(&m_core->mutex);
    for (const auto& entry : m_core->present)
        list.append(entry->info);
    return list;
}

std::unique_ptr<HidDevice> SimulatedHidBackend::open(const QString& path, HidAccess access)
{
    // Held through canOpen(), so the endpoint cannot be detached during the question; canOpen()
    // must therefore not call back into this backend.
    QMutexLocker lock(&m_core->mutex);
    for (const auto& entry : m_core->present) {
        if (entry->info.path != path)
            continue;
        // A simulated interface that refuses to open stands for a node
        // without access rights.
        if (!entry->endpoint->canOpen(access)) {
            HidPlatform::setLastOpenError(EACCES);
            return nullptr;
        }
        HidPlatform::setLastOpenError(0);
        return std::make_unique<Device>(m_core, entry, access);
    }
    HidPlatform::setLastOpenError(ENOENT);
    return nullptr;
}

HidDeviceWatcher* SimulatedHidBackend::createWatcher(QObject* parent)
{
    return new SimulatedHidWatcher(m_core, parent);
}

QString SimulatedHidBackend::attach(SimulatedHidEndpoint* endpoint)
{
    if (!endpoint)
        return QString();
    QMutexLocker lock(&m_core->mutex);
    for (const auto& entry : m_core->present) {
        if (entry->endpoint == endpoint)
            return entry->info.path;
    }
    auto entry = std::make_shared<Entry>();
    entry->endpoint = endpoint;
    // Runs with the Core's mutex held, so endpointInfo() must not call the backend either.
    // Whatever path it returns is replaced below.
    entry->info = endpoint->endpointInfo();
    // Numbers are not reused: after sim:hidraw0 and sim:hidraw1, detaching the first and attaching
    // it again gives sim:hidraw2, and old paths no longer open.
    entry->info.path = QStringLiteral("sim:hidraw%1").arg(m_core->nextNumber++);
    m_core->present.push_back(entry);
    // Posted under the same lock as the list change, so watchers get arrivals and removals in the
    // order they happened.
    m_core->notify(entry->info, true);
    return entry->info.path;
}

bool SimulatedHidBackend::detach(SimulatedHidEndpoint* endpoint)
{
    // Keeps the entry, and the mutex locked below, alive after it leaves the list, even when no
    // handle refers to it.
    std::shared_ptr<Entry> entry;
    {
        QMutexLocker lock(&m_core->mutex);
        auto& list = m_core->present;
        auto it = std::find_if(list.begin(), list.end(),
                               [endpoint](const std::shared_ptr<Entry>& e) { return e->endpoint == endpoint; });
        if (it == list.end())
            return false;
        entry = *it;
        list.erase(it);
        m_core->notify(entry->info, false);
    }
    // From here on no call enters the endpoint; wait for those of other
    // threads that are inside (the calling thread may itself be inside, when
    // an endpoint removes itself while answering a report).
    QMutexLocker lock(&entry->mutex);
    entry->alive = false;
    const Qt::HANDLE self = QThread::currentThreadId();
    // With callers A, A, B and detach() called on A, only B is waited for; waiting for A would
    // never end. wait() releases the mutex, so a leaving CallGuard can remove itself and wake this
    // loop to test again.
    while (std::any_of(entry->callers.begin(), entry->callers.end(),
                       [self](Qt::HANDLE t) { return t != self; }))
        entry->idle.wait(&entry->mutex);
    return true;
}

bool SimulatedHidBackend::isAttached(const SimulatedHidEndpoint* endpoint) const
{
    // Works because an attached path always has the sim:hidraw prefix and so is never empty.
    return !pathOf(endpoint).isEmpty();
}

QString SimulatedHidBackend::pathOf(const SimulatedHidEndpoint* endpoint) const
{
    QMutexLocker lock(&m_core->mutex);
    for (const auto& entry : m_core->present) {
        if (entry->endpoint == endpoint)
            return entry->info.path;
    }
    return QString();
}

void SimulatedHidBackend::adopt(std::unique_ptr<SimulatedHidEndpoint> endpoint)
{
    // Only takes ownership; the endpoint becomes present through a separate attach().
    if (endpoint)
        m_owned.push_back(std::move(endpoint));
}

int SimulatedHidBackend::openCount() const
{
    return m_core->opened.load();
}

int SimulatedHidBackend::openHandles() const
{
    return m_core->openNow.load();
}
