/*
 * Finds the bootloader's HID interface and exchanges fixed-size reports with it. HID_FindDevices()
 * must succeed first, since it stores the path that open() turns into a handle. close() drops the
 * handle but keeps the path, so the same interface can be opened again without a new search.
 * Cancelling refuses further report writes and ends a waiting read, and this lasts until the next
 * open() that has a path and a backend.
 */
#include "UpgradeHidDevice.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <cstring>

UpgradeHidDevice::~UpgradeHidDevice()
{
    close();
}

bool UpgradeHidDevice::HID_FindDevices()
{
    // Forgetting the old path first means a failed search leaves open() nothing to open.
    releasePath();
    HidBackend* backend = HidPlatform::backend();
    if (!backend)
        return false;
    const QList<HidInterfaceInfo> interfaces = backend->enumerate();
    for (const HidInterfaceInfo& info : interfaces) {
        qDebug("UsagePage:%04X %04X", info.usagePage, info.usage);
        if (info.usagePage == kUsagePage && info.usage == kBootloaderUsage) {
            m_path = info.path;
            m_inputReportLength = info.inputReportLength;
            m_outputReportLength = info.outputReportLength;
            m_featureReportLength = info.featureReportLength;
            return true;
        }
    }
    return false;
}

bool UpgradeHidDevice::open()
{
    close();
    HidBackend* backend = HidPlatform::backend();
    if (m_path.isEmpty() || !backend)
        return false;
    m_cancelled = false;
    m_handle = backend->open(m_path, HID_ACCESS_READ_WRITE);
    return m_handle != nullptr;
}

void UpgradeHidDevice::cancelIo()
{
    m_cancelled = true;
    if (m_handle)
        m_handle->cancelIo();
}

void UpgradeHidDevice::close()
{
    if (!m_handle)
        return;
    m_handle->cancelIo();
    m_handle.reset();
}

bool UpgradeHidDevice::writeReport(const std::uint8_t* body)
{
    if (!m_handle || m_cancelled)
        return false;
    std::uint8_t report[kReportSize];
    report[0] = 0;
    std::memcpy(report + 1, body, kBodySize);
    return m_handle->setOutputReport(report, kReportSize);
}

bool UpgradeHidDevice::readReport(std::uint8_t* body, int timeoutMs)
{
    // A negative timeout selects the device's own read timeout; zero still makes the one attempt
    // below before giving up.
    const qint64 limit = timeoutMs < 0 ? m_readTimeout : timeoutMs;
    std::uint8_t report[kReportSize];
    report[0] = 0;
    bool ok = m_handle && m_handle->getInputReport(report, kReportSize);
    if (!ok && m_handle) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // The callback can run code that cancels or closes this device, so the flag and the
            // handle are tested again after it, before the handle is used.
            if (m_idle)
                m_idle();
            const qint64 waited = clock.elapsed();
            if (m_cancelled || !m_handle || waited >= limit)
                break;
            // Answers come within a millisecond or so; a long wait (a flash
            // erase) asks less often.
            QThread::usleep(waited < 20 ? 200 : 2000);
            report[0] = 0;
            if (m_handle->getInputReport(report, kReportSize)) {
                ok = true;
                break;
            }
        }
    }
    // On failure the caller's body is overwritten with zeros, so no bytes of an earlier answer
    // remain in it; only the return value tells this from a real all-zero report.
    if (!ok)
        std::memset(report, 0, sizeof report);
    std::memcpy(body, report + 1, kBodySize);
    return ok;
}

bool UpgradeHidDevice::sendFeature64(const std::uint8_t* body)
{
    if (!m_handle)
        return false;
    std::uint8_t report[65];
    report[0] = 0;
    std::memcpy(report + 1, body, 64);
    return m_handle->setFeatureReport(report, sizeof report);
}

bool UpgradeHidDevice::physicalDescriptor(std::uint8_t* buffer, int length)
{
    return m_handle && buffer && length > 0 && m_handle->getPhysicalDescriptor(buffer, length);
}

void UpgradeHidDevice::releasePath()
{
    m_path.clear();
    m_inputReportLength = m_outputReportLength = m_featureReportLength = 0;
}
