// Host side for simulator tests: frames written by hand, sent as output
// reports through the simulated backend, answers taken from input reports.
#pragma once

#include "Bytes.h"
#include "SimulatedHidBackend.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <memory>

namespace SimTest {

// fromHex() skips characters that are not hex digits, so the text may contain blanks between
// bytes.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

inline QByteArray frame(std::uint8_t cmd, std::uint8_t module, std::uint8_t address,
                        const QByteArray& payload = QByteArray())
{
    // The length counts cmd, module, address, payload and checksum, hence payload plus 4, low byte
    // first. The checksum is the low byte of 0xE0 + cmd + module + address + payload bytes: 01,
    // 02, 03 without payload gives E0 A2 04 00 01 02 03 E6.
    QByteArray f;
    const int length = payload.size() + 4;
    f.append(char(0xE0)).append(char(0xA2)).append(char(length & 0xFF)).append(char(length >> 8));
    f.append(char(cmd)).append(char(module)).append(char(address)).append(payload);
    unsigned sum = 0xE0u + cmd + module + address;
    for (char c : payload)
        sum += std::uint8_t(c);
    f.append(char(sum & 0xFF));
    return f;
}

struct Answer {
    bool present = false;
    // The length stated in the report, which may exceed bytes.size().
    int claimedLength = 0;
    QByteArray bytes;  // the answer bytes that the report carries (at most 254)
};

class Host {
public:
    explicit Host(std::unique_ptr<HidDevice> device) : m_device(std::move(device)) {}

    bool isOpen() const { return m_device != nullptr; }
    HidDevice* device() { return m_device.get(); }

    bool send(const QByteArray& frameBytes)
    {
        // The frame starts at byte 1; what follows it stays zero, and a frame over 256 bytes is
        // cut.
        std::uint8_t report[257] = {};
        std::memcpy(report + 1, frameBytes.constData(), size_t(qMin(256, int(frameBytes.size()))));
        return m_device->setOutputReport(report, 257);
    }

    Answer read()
    {
        Answer answer;
        std::uint8_t report[257];
        // The fill keeps bytes the device leaves unwritten from passing for zeros.
        std::memset(report, 0xCD, sizeof report);
        if (!m_device->getInputReport(report, 257))
            return answer;
        answer.present = true;
        answer.claimedLength = report[1] | (report[2] << 8);
        answer.bytes = QByteArray(reinterpret_cast<const char*>(report + 3), qMin(answer.claimedLength, 254));
        return answer;
    }

    // The result of send() is dropped, so a failed send shows only through read().
    Answer exchange(const QByteArray& frameBytes)
    {
        send(frameBytes);
        return read();
    }

private:
    std::unique_ptr<HidDevice> m_device;
};

}  // namespace SimTest
