// The device's own reading and writing of frames.
//
// Host frame: E0 A2, uint16 little-endian length L (the bytes after the length
// field), command, module, address, L - 4 payload bytes, checksum; checksum =
// (0xE0 + command + module + address + payload bytes) mod 256.
//
// The device answers in the same layout (see SimulatedVT40.h), or with the two
// bytes EE BB (accepted) / EE 55 (refused).
#pragma once

#include <QByteArray>

#include <cstdint>

namespace SimFrame {

constexpr std::uint8_t kStart0 = 0xE0;
constexpr std::uint8_t kStart1 = 0xA2;
constexpr std::uint8_t kCmdRead = 0xB0;
constexpr std::uint8_t kCmdWrite = 0xB7;

enum class ParseStatus {
    Ok,
    TooShort,     // fewer bytes than a frame's head
    BadStart,     // not E0 A2
    BadLength,    // length field below 4 or beyond the bytes received
    BadChecksum,
};

struct HostFrame {
    std::uint8_t command = 0;
    std::uint8_t module = 0;
    std::uint8_t address = 0;
    QByteArray payload;
    int frameLength = 0;  // bytes of the whole frame
};

// Reads one frame from the start of `bytes` (trailing padding is ignored).
ParseStatus parse(const std::uint8_t* bytes, int available, HostFrame* out);

std::uint8_t checksum(std::uint8_t command, std::uint8_t module, std::uint8_t address,
                      const QByteArray& payload);

// A frame in the host layout; the device uses it for its data answers.
QByteArray build(std::uint8_t command, std::uint8_t module, std::uint8_t address,
                 const QByteArray& payload);

QByteArray accepted();  // EE BB
QByteArray refused();   // EE 55

}  // namespace SimFrame
