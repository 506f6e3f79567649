/*
 * Plays the device on a simulated HID backend. An output report is parsed, recorded, run past the
 * armed faults and, if none stops it, handed to m_state; the result is shaped into a single
 * waiting report that a later input poll collects. A feature report can swap the application
 * interface for the bootloader's, and the bootloader's closing report can swap it back. m_mutex
 * guards the shared state and is released before an interface is attached or detached.
 */
#include "SimulatedVT40.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <cstring>

namespace {
constexpr int kAnswerRoom = SimulatedVT40::kReportSize - 3;  // after id and length
constexpr char kFiller = char(0xA5);
}  // namespace

SimulatedVT40::SimulatedVT40(Variant variant, QObject* parent) : QObject(parent)
{
    m_clock.start();
    m_state.setIdentity(identityText(variant));
    // Runs in the thread that delivered the closing report. The flag is copied in its own scope
    // because leaveBootloader() locks m_mutex again.
    m_bootloader.setClosedHandler([this]() {
        bool back;
        {
            QMutexLocker lock(&m_mutex);
            back = m_returnAfterUpgrade;
        }
        if (back)
            leaveBootloader();
    });
}

// The handler captures this, so it is cleared first; a closing report that comes later then no
// longer reaches the device.
SimulatedVT40::~SimulatedVT40()
{
    m_bootloader.setClosedHandler(nullptr);
    detach();
}

QByteArray SimulatedVT40::identityText(Variant variant)
{
    switch (variant) {
    case VT40: return QByteArrayLiteral("R950-A-VT40-_V1.08_2023-09-15");
    case VT40B: return QByteArrayLiteral("R950-A-VT40B_V1.08_2023-09-15");
    case VT40C: return QByteArrayLiteral("R950-A-VT40C_V1.08_2023-09-15");
    // Falls through to the text after the switch, which matches none of the three known variants.
    case WrongIdentity: break;
    }
    return QByteArrayLiteral("R950-A-VT40D_V1.08_2023-09-15");
}

SimulatedVT40* SimulatedVT40::attachDefault(SimulatedHidBackend& backend)
{
    auto device = std::make_unique<SimulatedVT40>(VT40B);
    // The plain pointer stays usable after the move because the backend then owns the device.
    SimulatedVT40* raw = device.get();
    raw->attach(backend);
    backend.adopt(std::move(device));
    return raw;
}

// m_backendLife tells whether the backend still exists, so a dangling m_backend is not handed out.
// The result does not prolong that life, so callers fetch it anew for each operation. It locks
// m_mutex and must not be called with the lock held.
SimulatedHidBackend* SimulatedVT40::liveBackend() const
{
    QMutexLocker lock(&m_mutex);
    return m_backendLife.expired() ? nullptr : m_backend;
}

QString SimulatedVT40::attach(SimulatedHidBackend& backend)
{
    SimulatedHidBackend* previous = liveBackend();
    if (previous && previous != &backend) {
        previous->detach(this);
        previous->detach(&m_bootloader);
    }
    // The bootloader may still be present on this same backend, and the device shows one interface
    // at a time.
    backend.detach(&m_bootloader);
    {
        QMutexLocker lock(&m_mutex);
        m_backend = &backend;
        m_backendLife = backend.lifetime();
        // The mode and the waiting answer are cleared before the interface appears, so a host that
        // opens it at once finds no answer from before.
        m_inBootloader = false;
        m_hasPending = false;
    }
    return backend.attach(this);
}

// Leaves m_backend and m_inBootloader as they are; attach() is what sets the mode back to the
// application.
void SimulatedVT40::detach()
{
    SimulatedHidBackend* backend = liveBackend();
    if (!backend)
        return;
    backend->detach(this);
    backend->detach(&m_bootloader);
}

bool SimulatedVT40::isAttached() const
{
    SimulatedHidBackend* backend = liveBackend();
    return backend && (backend->isAttached(this) || backend->isAttached(&m_bootloader));
}

QString SimulatedVT40::path() const
{
    SimulatedHidBackend* backend = liveBackend();
    return backend ? backend->pathOf(this) : QString();
}

bool SimulatedVT40::inBootloader() const
{
    QMutexLocker lock(&m_mutex);
    return m_inBootloader;
}

void SimulatedVT40::enterBootloader()
{
    SimulatedHidBackend* backend = liveBackend();
    {
        QMutexLocker lock(&m_mutex);
        if (!backend || m_inBootloader)
            return;
        // Tested and set under one lock, so of two simultaneous calls only one goes on to swap the
        // interfaces.
        m_inBootloader = true;
        m_hasPending = false;
    }
    // The application goes before the bootloader arrives, and the reset comes before the attach so
    // that a host finds it waiting for a header.
    backend->detach(this);
    m_bootloader.reset();
    backend->attach(&m_bootloader);
}

// Does not reset the bootloader, so what it received can still be examined after the application
// is back; the next enterBootloader() clears it.
void SimulatedVT40::leaveBootloader()
{
    SimulatedHidBackend* backend = liveBackend();
    {
        QMutexLocker lock(&m_mutex);
        if (!backend || !m_inBootloader)
            return;
        m_inBootloader = false;
    }
    backend->detach(&m_bootloader);
    backend->attach(this);
}

void SimulatedVT40::setBootloaderDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_bootloaderDelay = qMax(0, ms);
}

void SimulatedVT40::setReturnAfterUpgrade(bool back)
{
    QMutexLocker lock(&m_mutex);
    m_returnAfterUpgrade = back;
}

void SimulatedVT40::setRestartFault(RestartFault fault)
{
    QMutexLocker lock(&m_mutex);
    m_restartFault = fault;
}

int SimulatedVT40::bootloaderRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_bootloaderRequests;
}

void SimulatedVT40::switchToBootloader()
{
    int delay;
    {
        QMutexLocker lock(&m_mutex);
        delay = m_bootloaderDelay;
    }
    // Without a delay the switch is complete before the feature report returns. The lock is
    // already released, as enterBootloader() takes it itself.
    if (delay == 0) {
        enterBootloader();
        return;
    }
    // The request may come from a thread without an event loop: arm the timer
    // in this object's thread.
    QMetaObject::invokeMethod(
        this, [this, delay]() { QTimer::singleShot(delay, this, [this]() { enterBootloader(); }); },
        Qt::QueuedConnection);
}

HidInterfaceInfo SimulatedVT40::endpointInfo() const
{
    HidInterfaceInfo info;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.usagePage = kUsagePage;
    info.usage = kUsage;
    info.inputReportLength = kReportSize;
    info.outputReportLength = kReportSize;
    info.featureReportLength = 65;
    return info;
}

bool SimulatedVT40::canOpen(HidAccess access) const
{
    QMutexLocker lock(&m_mutex);
    return m_openable || access == HID_ACCESS_QUERY;
}

// Wraps an answer as length field plus bytes, bending it as setAnswerForm() asked. The caller must
// hold m_mutex, since this uses up m_formCount.
QByteArray SimulatedVT40::shape(const QByteArray& answer)
{
    // The claimed length is kept apart from the bytes so that the two can disagree, both for
    // OverLong and for a true answer that does not fit.
    int claimed = answer.size();
    QByteArray bytes = answer;
    if (m_formCount != 0) {
        switch (m_form) {
        case AnswerForm::Normal:
            break;
        case AnswerForm::Short:
            bytes = answer.left(qMax(0, m_formLength));
            claimed = bytes.size();
            break;
        case AnswerForm::Empty:
            bytes.clear();
            claimed = 0;
            break;
        case AnswerForm::OverLong:
            claimed = qBound(0, m_formLength, 0xFFFF);
            // Pads only as far as the report has room: a claim of 300 on a 2-byte answer adds 252
            // filler bytes, making 254, while the length field still says 300. An answer already
            // longer than the claim keeps its bytes.
            if (bytes.size() < claimed)
                bytes.append(QByteArray(qMin(claimed, kAnswerRoom) - qMin(int(bytes.size()), kAnswerRoom), kFiller));
            break;
        }
        // A positive count runs down to 0 and restores the normal form; -1 does not run down and
        // lasts until changed.
        if (m_formCount > 0 && --m_formCount == 0)
            m_form = AnswerForm::Normal;
    }
    QByteArray report(kReportSize - 1, '\0');
    // Low byte first: a length of 300 (0x012C) goes out as 2C 01.
    report[0] = char(claimed & 0xFF);
    report[1] = char((claimed >> 8) & 0xFF);
    // Bytes past the 254th are dropped here, while the length field above keeps the claimed value.
    std::memcpy(report.data() + 2, bytes.constData(), size_t(qMin(int(bytes.size()), kAnswerRoom)));
    return report;
}

// Returns false only for a malformed report. Silence, refusal and removal all return true, as the
// host did manage to send.
bool SimulatedVT40::outputReport(const std::uint8_t* data, int length)
{
    if (!data || length < 2 || data[0] != 0)
        return false;

    Request request;
    request.body = QByteArray(reinterpret_cast<const char*>(data + 1), qMin(length, kReportSize) - 1);
    request.parse = SimFrame::parse(data + 1, request.body.size(), &request.frame);

    bool remove = false;
    SimulatedHidBackend* backend = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        // Counting and recording come before the faults, so a request that gets no answer still
        // shows up in requests().
        ++m_requestCount;
        m_requests.append(request);
        m_hasPending = false;

        bool targetRefused = false;
        bool removeNow = false;
        // Only a frame that parsed completely has a trustworthy target, so damaged frames do not
        // count towards the fault.
        const bool toTarget = request.parse == SimFrame::ParseStatus::Ok
                           && request.frame.module == m_targetFaultModule
                           && request.frame.address == m_targetFaultAddress;
        // The order of the tests matters: the countdown moves only for requests to the target.
        // With n = 2 the first goes from 2 to 1 and the second reaches 0 and fires; at 0 the fault
        // is spent.
        if (m_targetFaultLeft > 0 && toTarget && --m_targetFaultLeft == 0) {
            targetRefused = m_targetFault == TargetFault::Refused;
            removeNow = m_targetFault == TargetFault::Removed;
            if (m_targetFault == TargetFault::Silent)
                m_silent = true;
            if (m_targetFault == TargetFault::Unanswered)
                m_targetUnanswered = true;
        }
        // Read after the fault has fired, so the very request that triggers Unanswered also goes
        // without an answer.
        const bool unanswered = m_targetUnanswered && toTarget;
        // Must come before the answer is chosen, so that the n-th request itself already meets
        // silence.
        if (m_silentAt > 0 && m_requestCount == m_silentAt) {
            m_silentAt = 0;
            m_silent = true;
        }
        if (m_removeAt > 0 && m_requestCount == m_removeAt) {
            m_removeAt = 0;
            removeNow = true;
        }
        if (removeNow) {
            remove = true;
            // The same check as liveBackend(), written out because that method would lock m_mutex
            // a second time.
            backend = m_backendLife.expired() ? nullptr : m_backend;
        } else if (!m_silent && !unanswered && request.parse != SimFrame::ParseStatus::BadStart
                   && request.parse != SimFrame::ParseStatus::TooShort) {
            QByteArray answer;
            const SimFrame::HostFrame& frame = request.frame;
            const bool refuseNow = targetRefused || (m_refuseAt > 0 && m_requestCount == m_refuseAt)
                                   || (request.parse == SimFrame::ParseStatus::Ok && m_refuseModule >= 0
                                       && frame.module == m_refuseModule && frame.address == m_refuseAddress
                                       && (!m_refuseWritesOnly || frame.command == SimFrame::kCmdWrite));
            // Cleared only after refuseNow has used it. The >= also drops a number that passed
            // while the device gave no answers.
            if (m_refuseAt > 0 && m_requestCount >= m_refuseAt)
                m_refuseAt = 0;
            // Decided before m_state sees the frame, so a refused request changes nothing in the
            // device. A bad length or checksum ends here too, whereas a bad start or a too short
            // report gets no answer.
            if (request.parse != SimFrame::ParseStatus::Ok || refuseNow) {
                answer = SimFrame::refused();
            } else {
                const SimDeviceState::Answer result = m_state.handle(frame);
                switch (result.outcome) {
                case SimDeviceState::Outcome::Accepted:
                    answer = SimFrame::accepted();
                    break;
                case SimDeviceState::Outcome::Refused:
                    answer = SimFrame::refused();
                    break;
                case SimDeviceState::Outcome::Data: {
                    std::uint8_t module = result.module;
                    // For a block read result.module holds the block number. A wrong number
                    // replaces only the byte sent; the fault lookup below still goes by the true
                    // block.
                    const bool blockRead = frame.module == 0 && frame.address == SimLayout::kAddrReadBlock;
                    if (blockRead && m_wrongBlock >= 0)
                        module = std::uint8_t(m_wrongBlock);
                    answer = SimFrame::build(frame.command, module, result.address, result.value);
                    auto fault = m_blockFaults.find(result.module);
                    if (blockRead && fault != m_blockFaults.end() && fault->count != 0) {
                        if (fault->fault == BlockFault::Refused)
                            answer = SimFrame::refused();
                        else if (fault->fault == BlockFault::Cut)
                            answer = answer.left(qMax(0, fault->length));
                        else
                            answer.clear();
                        // The last counted fault removes its entry, so the next read of the block
                        // is answered normally; -1 is left alone and keeps faulting.
                        if (fault->count > 0 && --fault->count == 0)
                            m_blockFaults.erase(fault);
                    }
                    break;
                }
                }
            }
            // Accepted and refused answers are shaped as well, so each of them uses up one of the
            // counted forms.
            m_pending = shape(answer);
            m_pendingReadyAt = m_clock.nsecsElapsed() + qint64(m_answerDelay) * 1000000;
            m_hasPending = true;
        }
    }
    // Done after m_mutex is released, using the pointer copied under it.
    if (remove && backend)
        backend->detach(this);
    return true;
}

// False means nothing is ready yet, and the host may poll again. A successful read uses up the
// answer even if the buffer was too small for all of it.
bool SimulatedVT40::inputReport(std::uint8_t* data, int length)
{
    if (!data || length < 1)
        return false;
    QMutexLocker lock(&m_mutex);
    if (!m_hasPending || m_clock.nsecsElapsed() < m_pendingReadyAt)
        return false;
    std::memset(data, 0, size_t(length));
    std::memcpy(data + 1, m_pending.constData(), size_t(qMin(length - 1, int(m_pending.size()))));
    m_hasPending = false;
    ++m_answersRead;
    return true;
}

bool SimulatedVT40::featureReport(const std::uint8_t* data, int length)
{
    if (!data || length < 1 || data[0] != 0)
        return false;
    if (length >= 2 && data[1] == 0x55) {
        RestartFault fault;
        {
            QMutexLocker lock(&m_mutex);
            // Counted before the fault is looked at, so refused and ignored requests are included.
            ++m_bootloaderRequests;
            fault = m_restartFault;
        }
        if (fault == RestartFault::Refused)
            return false;
        // Ignored falls past this test and returns true, so the host sees success although the
        // device stays.
        if (fault == RestartFault::None)
            switchToBootloader();
    }
    return true;
}

QByteArray SimulatedVT40::block(int number) const
{
    QMutexLocker lock(&m_mutex);
    return m_state.block(number);
}

// Takes the same lock as outputReport(), so a change made from here does not land in the middle of
// a request.
bool SimulatedVT40::setBlock(int number, const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    return m_state.setBlock(number, bytes);
}

QByteArray SimulatedVT40::preset(int number) const
{
    QMutexLocker lock(&m_mutex);
    return m_state.preset(number);
}

bool SimulatedVT40::setPreset(int number, const QByteArray& image)
{
    QMutexLocker lock(&m_mutex);
    return m_state.setPreset(number, image);
}

QByteArray SimulatedVT40::modeImage() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.modeImageFromBlocks();
}

QByteArray SimulatedVT40::status() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.status();
}

void SimulatedVT40::setActiveSource(int group, int index)
{
    QMutexLocker lock(&m_mutex);
    m_state.setActiveSource(group, index);
}

QByteArray SimulatedVT40::identity() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.identity();
}

void SimulatedVT40::setIdentity(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_state.setIdentity(text);
}

bool SimulatedVT40::dspEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.dspEnabled();
}

bool SimulatedVT40::linkOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.linkOpen();
}

QByteArray SimulatedVT40::lastUpload() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.lastUpload();
}

int SimulatedVT40::uploadsApplied() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.uploadsApplied();
}

void SimulatedVT40::factoryReset()
{
    QMutexLocker lock(&m_mutex);
    m_state.factoryReset();
}

// Returns its own list, so the caller can walk it while further requests arrive.
QList<SimulatedVT40::Request> SimulatedVT40::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int SimulatedVT40::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requestCount;
}

// m_requestCount runs on, because the armed request numbers are measured against it.
void SimulatedVT40::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

int SimulatedVT40::answersRead() const
{
    QMutexLocker lock(&m_mutex);
    return m_answersRead;
}

// An answer already waiting can still be read; silence only keeps new ones from being queued.
void SimulatedVT40::setSilent(bool silent)
{
    QMutexLocker lock(&m_mutex);
    m_silent = silent;
}

// Only reported through inputReportsUnsupported(); inputReport() here does not look at it.
void SimulatedVT40::setInputReportsUnsupported(bool unsupported)
{
    QMutexLocker lock(&m_mutex);
    m_inputUnsupported = unsupported;
}

bool SimulatedVT40::inputReportsUnsupported() const
{
    QMutexLocker lock(&m_mutex);
    return m_inputUnsupported;
}

// Turns the distance into an absolute request number: after 10 requests, n = 1 arms number 11.
void SimulatedVT40::setRefuseAt(int n)
{
    QMutexLocker lock(&m_mutex);
    m_refuseAt = n > 0 ? m_requestCount + n : 0;
}

void SimulatedVT40::setRefuseTarget(int module, int address, bool writesOnly)
{
    QMutexLocker lock(&m_mutex);
    m_refuseModule = module;
    m_refuseAddress = address;
    m_refuseWritesOnly = writesOnly;
}

// Only the low byte reaches the frame, so 300 would be sent as 44; any negative value switches it
// off.
void SimulatedVT40::setWrongBlockNumber(int number)
{
    QMutexLocker lock(&m_mutex);
    m_wrongBlock = number;
}

void SimulatedVT40::setBlockReadFault(int number, BlockFault fault, int count, int length)
{
    QMutexLocker lock(&m_mutex);
    if (count == 0)
        m_blockFaults.remove(number);
    else
        m_blockFaults.insert(number, BlockReadFault{fault, count, length});
}

// The length matters to Short and OverLong alone. A count of 0 leaves answers as they are.
void SimulatedVT40::setAnswerForm(AnswerForm form, int length, int count)
{
    QMutexLocker lock(&m_mutex);
    m_form = form;
    m_formLength = length;
    m_formCount = count;
}

void SimulatedVT40::setAnswerDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_answerDelay = qMax(0, ms);
}

// Passing 0 only disarms the trigger; silence that has already begun ends with setSilent(false).
void SimulatedVT40::setSilentAt(int n)
{
    QMutexLocker lock(&m_mutex);
    m_silentAt = n > 0 ? m_requestCount + n : 0;
}

void SimulatedVT40::setRemoveAt(int n)
{
    QMutexLocker lock(&m_mutex);
    m_removeAt = n > 0 ? m_requestCount + n : 0;
}

// Arming again ends an earlier Unanswered state, but not a silence that an earlier fault switched
// on.
void SimulatedVT40::setTargetFaultAt(int module, int address, int n, TargetFault fault)
{
    QMutexLocker lock(&m_mutex);
    m_targetFaultModule = module;
    m_targetFaultAddress = address;
    m_targetFaultLeft = qMax(0, n);
    m_targetFault = fault;
    m_targetUnanswered = false;
}

void SimulatedVT40::setOpenable(bool openable)
{
    QMutexLocker lock(&m_mutex);
    m_openable = openable;
}
