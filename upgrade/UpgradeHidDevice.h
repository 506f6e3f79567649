// The upgrade's own HID access to the device's bootloader, apart from the
// device link: finds the bootloader interface (usage page 0xFF00, usage
// 0xAA55) through the platform layer, opens it and moves 257-byte reports
// (report id 0 and a 256-byte body).
#pragma once

#include "HidPlatform.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class UpgradeHidDevice {
public:
    static constexpr int kReportSize = 257;
    static constexpr int kBodySize = 256;
    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr std::uint16_t kBootloaderUsage = 0xAA55;
    static constexpr int kDefaultReadTimeout = 3000;  // ms

    UpgradeHidDevice() = default;
    ~UpgradeHidDevice();
    UpgradeHidDevice(const UpgradeHidDevice&) = delete;
    UpgradeHidDevice& operator=(const UpgradeHidDevice&) = delete;

    // Looks for the first bootloader interface in enumeration order; keeps
    // its path and report lengths when found.
    bool HID_FindDevices();
    // Opens the kept path for reading and writing.
    bool open();
    // Ends pending calls and closes the handle.
    void close();
    // Ends a read that waits and fails the calls that follow, until the
    // next open (for a device that went away).
    void cancelIo();
    bool isOpen() const { return m_handle != nullptr; }

    // One output report with this 256-byte body.
    bool writeReport(const std::uint8_t* body);
    // The same without copying the body: body[-1] must be the caller's
    // memory; it holds the report id during the call and gets its byte back.
    bool writeReportInPlace(std::uint8_t* body)
    {
        if (!m_handle || m_cancelled)
            return false;
        std::uint8_t* report = body - 1;
        const std::uint8_t kept = report[0];
        report[0] = 0;
        const bool ok = m_handle->setOutputReport(report, kReportSize);
        report[0] = kept;
        return ok;
    }
    // The next input report's body. Waits at most the read timeout (or
    // timeoutMs when it is not negative); without a report the body is zero
    // and the result false.
    bool readReport(std::uint8_t* body, int timeoutMs = -1);
    // A 65-byte feature report: id 0 and this 64-byte body.
    bool sendFeature64(const std::uint8_t* body);
    bool physicalDescriptor(std::uint8_t* buffer, int length);
    // Forgets the kept path.
    void releasePath();

    QString path() const { return m_path; }
    int inputReportLength() const { return m_inputReportLength; }
    int outputReportLength() const { return m_outputReportLength; }
    int featureReportLength() const { return m_featureReportLength; }

    void setReadTimeout(int ms) { m_readTimeout = ms; }
    int readTimeout() const { return m_readTimeout; }
    // Called now and then while a read waits.
    void setIdleHandler(std::function<void()> handler) { m_idle = std::move(handler); }

private:
    QString m_path;  // empty when none is kept
    int m_inputReportLength = 0;
    int m_outputReportLength = 0;
    int m_featureReportLength = 0;
    std::unique_ptr<HidDevice> m_handle;
    bool m_cancelled = false;
    int m_readTimeout = kDefaultReadTimeout;
    std::function<void()> m_idle;
};
