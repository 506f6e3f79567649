/*
 * Takes a firmware transfer the way a device would: output reports drive a phase machine, and
 * input reports fetch the one answer it may leave waiting. A header opens the command phase,
 * "codedata" and "constdat" open data phases that end by count, and "upinfo" closes the transfer.
 * One mutex guards the settings, the transfer record and the waiting answer. Handlers are copied
 * while it is held and run after it is released, so they may call back into this object.
 */
#include "SimulatedBootloader.h"

#include <QMutexLocker>
#include <QtEndian>

#include <cstring>

namespace {
constexpr int kBody = 256;
constexpr int kBlock = 4096;
constexpr int kReportsPerBlock = kBlock / kBody;

// Rounds up to whole blocks, so 4097 bytes need 2 blocks and 32 reports. The sum is done in 64
// bits because a length near the 32-bit limit would wrap. Length 0 gives 0, which the caller takes
// as no data phase at all.
int reportsFor(quint32 length)
{
    const quint64 blocks = (quint64(length) + kBlock - 1) / kBlock;
    const quint64 reports = blocks * kReportsPerBlock;
    return reports > quint64(1) << 24 ? 1 << 24 : int(reports);
}
}  // namespace

SimulatedBootloader::SimulatedBootloader()
{
    m_clock.start();
}

HidInterfaceInfo SimulatedBootloader::endpointInfo() const
{
    HidInterfaceInfo info;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.usagePage = kUsagePage;
    info.usage = kUsage;
    info.inputReportLength = 257;
    info.outputReportLength = 257;
    info.featureReportLength = 65;
    return info;
}

bool SimulatedBootloader::canOpen(HidAccess access) const
{
    QMutexLocker lock(&m_mutex);
    return m_openable || access == HID_ACCESS_QUERY;
}

// The caller must hold m_mutex; it is not recursive, so locking here would deadlock.
void SimulatedBootloader::answer(const QByteArray& body, bool header)
{
    if (m_silent)
        return;
    m_pending = body;
    m_hasPending = true;
    m_pendingIsHeader = header;
    // Both times are kept because a header answer may be re-timed from m_pendingSince when it is
    // read, while the other answers keep the deadline fixed here. A delay of 5 ms adds 5000000 ns.
    m_pendingSince = m_clock.nsecsElapsed();
    m_pendingReadyAt = m_pendingSince + qint64(m_answerDelay) * 1000000;
}

bool SimulatedBootloader::outputReport(const std::uint8_t* data, int length)
{
    if (!data || length < 1 || data[0] != 0)
        return false;
    // Short reports are filled with zeros and long ones cut to 256 bytes, so the reads at fixed
    // offsets up to byte 20 stay inside the body.
    QByteArray body(reinterpret_cast<const char*>(data + 1), qMin(length - 1, kBody));
    body.append(QByteArray(kBody - body.size(), '\0'));

    std::function<void()> closed;
    std::function<void(int)> blockDone;
    int blockNumber = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Counting comes before recording, so a failed report still uses up its number but changes
        // neither the phase nor a waiting answer. The count is at least 1 here, so a setting of 0
        // does not match.
        if (++m_reportsSeen == m_failReportAt)
            return false;
        m_bodies.append(body);
        // An unread answer is replaced by the answer to the newer report.
        m_hasPending = false;

        // The data phases are tested first, so a data report that happens to begin with "cxxx" or
        // "upinfo" is stored as data.
        if (m_phase == Phase::Code || m_phase == Phase::Constants) {
            (m_phase == Phase::Code ? m_code : m_constants).append(body);
            ++m_phaseReceived;
            if (m_phaseReceived % kReportsPerBlock == 0) {
                // The number and the handler advance even in silent mode, where answer() queues
                // nothing.
                ++m_blockAnswers;
                const bool fail = m_failAll || m_blockAnswers == m_failBlock;
                if (fail)
                    ++m_failedBlocks;
                QByteArray reply(kBody, '\0');
                reply[8] = fail ? '!' : 'U';
                answer(reply);
                blockDone = m_blockHandler;
                blockNumber = m_blockAnswers;
            }
            // m_phaseReports is a multiple of 16, so the last report first completes its block and
            // then ends the phase.
            if (m_phaseReceived >= m_phaseReports)
                m_phase = Phase::Commands;
        } else if (body.startsWith("cxxx")) {
            // A header is taken in any phase but the data phases, so a new transfer can follow a
            // closed one without reset(). m_bodies and m_reportsSeen run on across it.
            m_header = body;
            m_codeLength = qFromLittleEndian<quint32>(body.constData() + 8);
            m_constantLength = qFromLittleEndian<quint32>(body.constData() + 12);
            m_constantWord = qFromLittleEndian<quint32>(body.constData() + 16);
            m_flag = std::uint8_t(body[20]);
            m_code.clear();
            m_constants.clear();
            m_blockAnswers = 0;
            m_failedBlocks = 0;
            m_closing.clear();
            m_phase = Phase::Commands;
            // With both settings at -1, a code length of 5000 and a constant length of 0 put 'U'
            // at byte 8 and leave byte 9 zero.
            const bool askCode = m_askCode < 0 ? m_codeLength != 0 : m_askCode > 0;
            const bool askConstant = m_askConstant < 0 ? m_constantLength != 0 : m_askConstant > 0;
            QByteArray reply(kBody, '\0');
            reply[8] = askCode ? 'U' : '\0';
            reply[9] = askConstant ? 'U' : '\0';
            answer(reply, true);
        } else if (m_phase == Phase::Commands && body.startsWith("codedata")) {
            // 5000 bytes make 2 blocks, so 32 reports are expected before commands are read again.
            m_phaseReports = reportsFor(m_codeLength);
            m_phaseReceived = 0;
            m_phase = m_phaseReports > 0 ? Phase::Code : Phase::Commands;
        } else if (m_phase == Phase::Commands && body.startsWith("constdat")) {
            m_phaseReports = reportsFor(m_constantLength);
            m_phaseReceived = 0;
            m_phase = m_phaseReports > 0 ? Phase::Constants : Phase::Commands;
        } else if (m_phase != Phase::WaitHeader && body.startsWith("upinfo")) {
            m_closing = body.mid(8, 2);
            m_phase = Phase::Closed;
            closed = m_closedHandler;
        }
    }
    // The lock is released by now; a handler that asks this object for its state would otherwise
    // deadlock.
    if (blockDone)
        blockDone(blockNumber);
    if (closed)
        closed();
    return true;
}

bool SimulatedBootloader::inputReport(std::uint8_t* data, int length)
{
    if (!data || length < 1)
        return false;
    QMutexLocker lock(&m_mutex);
    if (!m_hasPending)
        return false;
    // Worked out at each poll, so a changed header delay also applies to an answer that is already
    // waiting.
    const qint64 readyAt = m_pendingIsHeader && m_headerDelay >= 0
        ? m_pendingSince + qint64(m_headerDelay) * 1000000
        : m_pendingReadyAt;
    if (m_clock.nsecsElapsed() < readyAt)
        return false;
    // Clearing the buffer sets report id 0 and leaves zeros behind a body shorter than the buffer;
    // a smaller buffer gets only the first length - 1 body bytes.
    std::memset(data, 0, size_t(length));
    std::memcpy(data + 1, m_pending.constData(), size_t(qMin(length - 1, int(m_pending.size()))));
    m_hasPending = false;
    return true;
}

bool SimulatedBootloader::featureReport(const std::uint8_t*, int)
{
    return true;
}

// The stale times of the last answer may stay, because they are not read while m_hasPending is
// false.
void SimulatedBootloader::reset()
{
    QMutexLocker lock(&m_mutex);
    m_phase = Phase::WaitHeader;
    m_bodies.clear();
    m_header.clear();
    m_codeLength = m_constantLength = m_constantWord = 0;
    m_flag = 0;
    m_code.clear();
    m_constants.clear();
    m_phaseReports = m_phaseReceived = 0;
    m_blockAnswers = m_failedBlocks = 0;
    m_closing.clear();
    m_reportsSeen = 0;
    m_hasPending = false;
    m_pending.clear();
}

void SimulatedBootloader::setHeaderAnswer(int askCode, int askConstant)
{
    QMutexLocker lock(&m_mutex);
    m_askCode = askCode;
    m_askConstant = askConstant;
}

void SimulatedBootloader::setFailBlock(int n)
{
    QMutexLocker lock(&m_mutex);
    m_failBlock = n;
}

void SimulatedBootloader::setFailAllBlocks(bool fail)
{
    QMutexLocker lock(&m_mutex);
    m_failAll = fail;
}

void SimulatedBootloader::setOpenable(bool openable)
{
    QMutexLocker lock(&m_mutex);
    m_openable = openable;
}

void SimulatedBootloader::setSilent(bool silent)
{
    QMutexLocker lock(&m_mutex);
    m_silent = silent;
}

void SimulatedBootloader::setClosedHandler(std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    m_closedHandler = std::move(handler);
}

// Affects answers queued from now on; one already waiting keeps its deadline.
void SimulatedBootloader::setAnswerDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_answerDelay = qMax(0, ms);
}

void SimulatedBootloader::setHeaderAnswerDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_headerDelay = qMax(-1, ms);
}

// Compared with the count since reset(), not since this call: after 5 reports, a setting of 3 has
// no effect until the next reset().
void SimulatedBootloader::setFailReportAt(int n)
{
    QMutexLocker lock(&m_mutex);
    m_failReportAt = qMax(0, n);
}

void SimulatedBootloader::setBlockHandler(std::function<void(int)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_blockHandler = std::move(handler);
}

QList<QByteArray> SimulatedBootloader::bodies() const
{
    QMutexLocker lock(&m_mutex);
    return m_bodies;
}

QByteArray SimulatedBootloader::header() const
{
    QMutexLocker lock(&m_mutex);
    return m_header;
}

quint32 SimulatedBootloader::codeLength() const
{
    QMutexLocker lock(&m_mutex);
    return m_codeLength;
}

quint32 SimulatedBootloader::constantLength() const
{
    QMutexLocker lock(&m_mutex);
    return m_constantLength;
}

quint32 SimulatedBootloader::constantWord() const
{
    QMutexLocker lock(&m_mutex);
    return m_constantWord;
}

std::uint8_t SimulatedBootloader::flagByte() const
{
    QMutexLocker lock(&m_mutex);
    return m_flag;
}

// Holds whole report bodies, padding included, so a finished phase for 5000 bytes returns 8192.
// Use codeLength() to find the end.
QByteArray SimulatedBootloader::code() const
{
    QMutexLocker lock(&m_mutex);
    return m_code;
}

QByteArray SimulatedBootloader::constants() const
{
    QMutexLocker lock(&m_mutex);
    return m_constants;
}

int SimulatedBootloader::blockAnswers() const
{
    QMutexLocker lock(&m_mutex);
    return m_blockAnswers;
}

int SimulatedBootloader::failedBlocks() const
{
    QMutexLocker lock(&m_mutex);
    return m_failedBlocks;
}

QByteArray SimulatedBootloader::closingResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_closing;
}

bool SimulatedBootloader::closed() const
{
    QMutexLocker lock(&m_mutex);
    return m_phase == Phase::Closed;
}
