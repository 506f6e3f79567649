/*
 * Packs and unpacks host frames and supplies the two fixed replies. parse() and build() share one
 * layout: two start bytes, a 16-bit length with the low byte first, command, module, address,
 * payload and the sum from checksum().
 */
#include "SimFrame.h"

namespace SimFrame {

std::uint8_t checksum(std::uint8_t command, std::uint8_t module, std::uint8_t address,
                      const QByteArray& payload)
{
    unsigned sum = 0xE0u + command + module + address;
    for (char c : payload)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

ParseStatus parse(const std::uint8_t* bytes, int available, HostFrame* out)
{
    if (!bytes || available < 8)
        return ParseStatus::TooShort;
    if (bytes[0] != kStart0 || bytes[1] != kStart1)
        return ParseStatus::BadStart;
    const int length = bytes[2] | (bytes[3] << 8);
    // The length counts from the command through the checksum, so a 2-byte payload gives 6, a
    // frame of 10 bytes and its checksum at bytes[9]. Further bytes after the frame are allowed.
    if (length < 4 || 4 + length > available)
        return ParseStatus::BadLength;
    const int payloadLength = length - 4;
    HostFrame frame;
    frame.command = bytes[4];
    frame.module = bytes[5];
    frame.address = bytes[6];
    frame.payload = QByteArray(reinterpret_cast<const char*>(bytes + 7), payloadLength);
    frame.frameLength = 4 + length;
    if (checksum(frame.command, frame.module, frame.address, frame.payload) != bytes[7 + payloadLength])
        return ParseStatus::BadChecksum;
    // Filled on success alone, so a failed parse leaves the caller's frame untouched.
    if (out)
        *out = frame;
    return ParseStatus::Ok;
}

QByteArray build(std::uint8_t command, std::uint8_t module, std::uint8_t address,
                 const QByteArray& payload)
{
    // The length field has 16 bits, which fits payloads of up to 65531 bytes.
    const int length = payload.size() + 4;
    QByteArray frame;
    frame.reserve(length + 4);
    frame.append(char(kStart0));
    frame.append(char(kStart1));
    frame.append(char(length & 0xFF));
    frame.append(char((length >> 8) & 0xFF));
    frame.append(char(command));
    frame.append(char(module));
    frame.append(char(address));
    frame.append(payload);
    frame.append(char(checksum(command, module, address, payload)));
    return frame;
}

QByteArray accepted()
{
    return QByteArray("\xEE\xBB", 2);
}

QByteArray refused()
{
    return QByteArray("\xEE\x55", 2);
}

}  // namespace SimFrame
