/*
 * Answers decoded host frames from byte blocks that stand for the device's memory. handle() sorts
 * frames into reads and writes, which then go by module: 0 for the system, 1 to 7 for channels,
 * 0x20 to 0x23 for tone. Reads return slices of the blocks, and writes check the payload before
 * they change bytes. Presets are whole mode images, so saving, recalling and uploading go through
 * modeImageFromBlocks() or applyModeImage(). Block and preset sizes stay fixed after construction,
 * and the unchecked copies rely on that.
 */
#include "SimDeviceState.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

using namespace SimLayout;

namespace {

const float kBandFrequencies[kBandCount] = {
    20, 25, 31.5f, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 628,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// 0 dB in the gain code, which counts tenths of a dB: code 0 is -12 dB and 255 is +13.5 dB.
constexpr std::uint8_t kGainZero = 120;
// Q 4.3, as the Q code counts tenths.
constexpr std::uint8_t kQDefault = 43;
// Filter corners just outside the band table's 20 to 20000 Hz, for filters that are left open.
constexpr float kPassOffLow = 19.5f;
constexpr float kPassOffHigh = 20601.0f;
constexpr std::uint8_t kSlope24 = 3;

// Fields sit at odd offsets, such as the level at byte 3, so floats are copied with memcpy rather
// than read through a pointer. The bytes are taken in host order, which is the layout's order on a
// little-endian machine. An offset that doesn't fit yields 0.
float getFloat(const QByteArray& bytes, int offset)
{
    float value = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

void putFloat(QByteArray& bytes, int offset, float value)
{
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(bytes.data() + offset, &value, 4);
}

void putByte(QByteArray& bytes, int offset, int value)
{
    if (offset >= 0 && offset < bytes.size())
        bytes[offset] = char(value & 0xFF);
}

// Copies the whole value or, if it would run past the end, none of it, so the block never grows.
void putBytes(QByteArray& bytes, int offset, const QByteArray& value)
{
    if (offset >= 0 && offset + value.size() <= bytes.size())
        std::memcpy(bytes.data() + offset, value.constData(), size_t(value.size()));
}

// Gives round(value * scale + offset), held to 0..255. With the gain's scale 10 and offset 120,
// -3.5 dB becomes 85, while +20 dB comes to 320 and is held at 255. NaN and infinity take the
// fallback, as they have no integer value to convert to.
std::uint8_t toCode(float value, float scale, float offset, std::uint8_t fallback)
{
    if (!std::isfinite(value))
        return fallback;
    const float code = std::round(value * scale + offset);
    if (code < 0)
        return 0;
    if (code > 255)
        return 255;
    return static_cast<std::uint8_t>(code);
}

// Each byte goes through uint8_t because a signed char of 0x80 or more would extend its sign into
// the result. The caller must have checked that offset + 1 is inside the array.
int u16(const QByteArray& bytes, int offset)
{
    return std::uint8_t(bytes[offset]) | (std::uint8_t(bytes[offset + 1]) << 8);
}

QByteArray u8Value(int value)
{
    return QByteArray(1, char(value & 0xFF));
}

// Channels 1 to 6 get one routing bit each, so channel 3 has 1 << 2 = 0x04, and channel 7 gets
// bits 0 and 1 together. The bands end at byte 24 + 6 * 31 = 210, and the bytes from there on stay
// zero.
QByteArray factoryChannel(int channel)
{
    QByteArray b(kChannelBlockSize, '\0');
    const int route = channel <= 6 ? (1 << (channel - 1)) : 0x03;
    putByte(b, kChRoute, route);
    putFloat(b, kChLevel, 0.0f);
    putFloat(b, kChDelay, 0.0f);
    putFloat(b, kChHighPass, kPassOffLow);
    putByte(b, kChHighPass + 4, kSlope24);
    putFloat(b, kChLowPass, channel <= 4 ? kPassOffHigh : channel <= 6 ? 500.0f : 100.0f);
    putByte(b, kChLowPass + 4, kSlope24);
    for (int n = 1; n <= kBandCount; ++n) {
        const int at = kChBands + 6 * (n - 1);
        putFloat(b, at, kBandFrequencies[n - 1]);
        putByte(b, at + 4, kGainZero);
        putByte(b, at + 5, kQDefault);
    }
    return b;
}

QByteArray factoryTone()
{
    QByteArray b(kToneBlockSize, '\0');
    const float freq[3] = {80.3f, 1000.0f, 12000.0f};
    for (int k = 0; k < 3; ++k) {
        putFloat(b, 6 * k, freq[k]);
        putByte(b, 6 * k + 4, kGainZero);
        putByte(b, 6 * k + 5, 10);
    }
    return b;
}

QByteArray factorySystem()
{
    QByteArray b(kSystemBlockSize, '\0');
    putFloat(b, kSysMasterLevel, 0.0f);
    putFloat(b, kSysNoise, -60.0f);
    putByte(b, kSysNoiseGate, 1);
    return b;
}

// Place of one parameter in its block; the size is also the exact payload length a write must
// have.
struct Field {
    int offset;
    int size;
};

// Module 0 addresses that are fields of block 0.
bool systemField(std::uint8_t address, Field* field)
{
    switch (address) {
    case 0x0B: *field = {kSysDelayUnit, 1}; return true;
    case 0x0C: *field = {kSysMasterLevel, 4}; return true;
    case 0x0D: *field = {kSysMasterMute, 1}; return true;
    case 0x0E: *field = {kSysSourceHigh, 1}; return true;
    case 0x0F: *field = {kSysGainHigh, 4}; return true;
    case 0x10: *field = {kSysGainBt, 4}; return true;
    case 0x11: *field = {kSysGainUsb, 4}; return true;
    case kAddrNoise: *field = {kSysNoise, 4}; return true;
    case 0x19: *field = {kSysSourceLow, 1}; return true;
    case 0x1D: *field = {kSysLink12, 1}; return true;
    case 0x1E: *field = {kSysLink34, 1}; return true;
    case 0x1F: *field = {kSysLink56, 1}; return true;
    case 0x20: *field = {kSysLinkWhole, 1}; return true;
    case 0x29: *field = {kSysNoiseGate, 1}; return true;
    default: return false;
    }
}

// Channel module addresses that are fields of the channel block (bands aside).
bool channelField(std::uint8_t address, Field* field)
{
    switch (address) {
    case 0x00: *field = {kChRoute, 1}; return true;
    case 0x01: *field = {kChMute, 1}; return true;
    case 0x02: *field = {kChPhase, 1}; return true;
    case 0x03: *field = {kChLevel, 4}; return true;
    case 0x04: *field = {kChDelay, 4}; return true;
    // Six bytes take in the frequency, slope and family, so a filter is read and written as a
    // whole.
    case 0x05: *field = {kChHighPass, 6}; return true;
    case 0x06: *field = {kChLowPass, 6}; return true;
    case 0x07: *field = {kChBypass, 1}; return true;
    default: return false;
    }
}

SimDeviceState::Answer accept()
{
    return {SimDeviceState::Outcome::Accepted, {}, 0, 0};
}

SimDeviceState::Answer refuse()
{
    return {SimDeviceState::Outcome::Refused, {}, 0, 0};
}

SimDeviceState::Answer data(std::uint8_t module, std::uint8_t address, const QByteArray& value)
{
    return {SimDeviceState::Outcome::Data, value, module, address};
}

}  // namespace

int SimLayout::blockSize(int block)
{
    if (block == 0)
        return kSystemBlockSize;
    if (block >= 1 && block <= kChannelCount)
        return kChannelBlockSize;
    if (block >= kToneFirst && block < kToneFirst + kToneCount)
        return kToneBlockSize;
    return 0;
}

int SimLayout::bandDefaultCode(int)
{
    return kGainZero;
}

float SimLayout::bandDefaultFrequency(int band)
{
    if (band < 1 || band > kBandCount)
        return 0;
    return kBandFrequencies[band - 1];
}

SimDeviceState::SimDeviceState()
{
    setIdentity("R950-A-VT40B_V1.08_2023-09-15");
    factoryReset();
}

// Also carries out the host's reset command. The link flag, identity, active source and the record
// of the last upload are left as they are.
void SimDeviceState::factoryReset()
{
    m_system = factorySystem();
    for (int ch = 1; ch <= kChannelCount; ++ch)
        m_channels[ch - 1] = factoryChannel(ch);
    for (auto& tone : m_tones)
        tone = factoryTone();
    // Built after the blocks are reset, so that the presets hold the factory channels and tones.
    const QByteArray image = modeImageFromBlocks();
    for (auto& preset : m_presets)
        preset = image;
    m_dsp = true;
    for (auto& value : m_otherSystem)
        value.clear();
    // A mode file under way is dropped, and the host must start again with its size.
    m_uploadExpected = 0;
    m_uploadBuffer.clear();
}

// Returns the live block, not a copy, or null for a number without a block, such as 8 or 0x24.
QByteArray* SimDeviceState::blockRef(int number)
{
    if (number == 0)
        return &m_system;
    if (number >= 1 && number <= kChannelCount)
        return &m_channels[number - 1];
    if (number >= kToneFirst && number < kToneFirst + kToneCount)
        return &m_tones[number - kToneFirst];
    return nullptr;
}

const QByteArray* SimDeviceState::blockRef(int number) const
{
    return const_cast<SimDeviceState*>(this)->blockRef(number);
}

QByteArray SimDeviceState::block(int number) const
{
    const QByteArray* b = blockRef(number);
    return b ? *b : QByteArray();
}

bool SimDeviceState::setBlock(int number, const QByteArray& bytes)
{
    // Refusing any other size keeps the fixed lengths that the field offsets and memcpy calls
    // depend on.
    QByteArray* b = blockRef(number);
    if (!b || bytes.size() != b->size())
        return false;
    *b = bytes;
    return true;
}

QByteArray SimDeviceState::preset(int number) const
{
    if (number < 1 || number > kPresetCount)
        return QByteArray();
    return m_presets[number - 1];
}

bool SimDeviceState::setPreset(int number, const QByteArray& image)
{
    if (number < 1 || number > kPresetCount)
        return false;
    QByteArray fitted = image.left(kModeImageSize);
    fitted.append(QByteArray(kModeImageSize - fitted.size(), '\0'));
    m_presets[number - 1] = fitted;
    return true;
}

void SimDeviceState::setIdentity(const QByteArray& text)
{
    m_identity = text.left(kIdentityLength);
    m_identity.append(QByteArray(kIdentityLength - m_identity.size(), '\0'));
}

// Built anew on each call with the master level from block 0, so a write to address 0x0C shows in
// the next status.
QByteArray SimDeviceState::status() const
{
    QByteArray s(kStatusSize, '\0');
    s[0] = 1;
    s[1] = char(m_sourceGroup);
    s[2] = char(m_sourceIndex);
    std::memcpy(s.data() + 3, m_system.constData() + kSysMasterLevel, 4);
    return s;
}

// Changes status() alone; the source fields at bytes 41 and 63 of block 0 keep their values.
void SimDeviceState::setActiveSource(int group, int index)
{
    m_sourceGroup = std::uint8_t(group);
    m_sourceIndex = std::uint8_t(index);
}

// Widens each 6-byte band to 14 bytes and turns its codes into floats. For channel 2, band 3, rec
// is 520, src 36 and dst 572, so the frequency goes to 574, the gain to 578 and the Q to 582. Gain
// code 85 becomes -3.5 dB, Q code 43 becomes 4.3. Bytes that aren't filled, such as the first two
// of each band, stay zero. Block 0 has no part in the image.
QByteArray SimDeviceState::modeImageFromBlocks() const
{
    QByteArray image(kModeImageSize, '\0');
    std::memcpy(image.data(), "UVT40", 5);
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        const QByteArray& b = m_channels[ch - 1];
        const int rec = 5 + kModeRecordSize * (ch - 1);
        std::memcpy(image.data() + rec, b.constData(), kChBands);
        for (int n = 1; n <= kBandCount; ++n) {
            const int src = kChBands + 6 * (n - 1);
            const int dst = rec + kChBands + 14 * (n - 1);
            std::memcpy(image.data() + dst + 2, b.constData() + src, 4);
            putFloat(image, dst + 6, (std::uint8_t(b[src + 4]) - 120) / 10.0f);
            putFloat(image, dst + 10, std::uint8_t(b[src + 5]) / 10.0f);
        }
    }
    for (int t = 0; t < kToneCount; ++t)
        std::memcpy(image.data() + kModeToneTail + kToneBlockSize * t, m_tones[t].constData(), kToneBlockSize);
    return image;
}

// Reverses modeImageFromBlocks(). A short source is filled with zeros, so a band past its end gets
// 0 Hz, gain code 120 and Q code 0. The marker at the front isn't looked at here; modeFilePiece()
// checks it for uploads. Channel bytes from 210 on keep their values.
void SimDeviceState::applyModeImage(const QByteArray& source)
{
    QByteArray image = source.left(kModeImageSize);
    image.append(QByteArray(kModeImageSize - image.size(), '\0'));
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        QByteArray& b = m_channels[ch - 1];
        const int rec = 5 + kModeRecordSize * (ch - 1);
        std::memcpy(b.data(), image.constData() + rec, kChBands);
        for (int n = 1; n <= kBandCount; ++n) {
            const int src = rec + kChBands + 14 * (n - 1);
            const int dst = kChBands + 6 * (n - 1);
            std::memcpy(b.data() + dst, image.constData() + src + 2, 4);
            // An image can hold raw bytes from the host, so a gain or Q that isn't finite becomes
            // 0 dB or Q 4.3 here.
            putByte(b, dst + 4, toCode(getFloat(image, src + 6), 10.0f, 120.0f, kGainZero));
            putByte(b, dst + 5, toCode(getFloat(image, src + 10), 10.0f, 0.0f, kQDefault));
        }
    }
    for (int t = 0; t < kToneCount; ++t)
        std::memcpy(m_tones[t].data(), image.constData() + kModeToneTail + kToneBlockSize * t, kToneBlockSize);
}

// Copies the 186 bytes from 24 to 209, so routing, level and filters stay. The channel must be 1
// to 7, which writeSystem() checks.
void SimDeviceState::resetEq(int channel)
{
    QByteArray& b = m_channels[channel - 1];
    const QByteArray factory = factoryChannel(channel);
    std::memcpy(b.data() + kChBands, factory.constData() + kChBands, 6 * kBandCount);
}

void SimDeviceState::resetOutputs(bool toDefaults)
{
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        QByteArray& b = m_channels[ch - 1];
        const QByteArray factory = factoryChannel(ch);
        if (toDefaults) {
            // Stops at byte 24, so the EQ bands survive either kind of output reset.
            std::memcpy(b.data(), factory.constData(), kChBands);
            continue;
        }
        // Cleared: no routing, nothing muted or inverted, 0 dB, no delay,
        // both filters open.
        std::memset(b.data(), 0, kChBands);
        // The memset left both filters at 0 Hz, so their corners and slopes have to be put back.
        putFloat(b, kChHighPass, kPassOffLow);
        putByte(b, kChHighPass + 4, kSlope24);
        putFloat(b, kChLowPass, kPassOffHigh);
        putByte(b, kChLowPass + 4, kSlope24);
    }
}

SimDeviceState::Answer SimDeviceState::handle(const SimFrame::HostFrame& frame)
{
    if (frame.command == SimFrame::kCmdRead)
        return handleRead(frame);
    if (frame.command == SimFrame::kCmdWrite)
        return handleWrite(frame);
    return refuse();
}

SimDeviceState::Answer SimDeviceState::handleRead(const SimFrame::HostFrame& frame)
{
    const std::uint8_t module = frame.module;
    const std::uint8_t address = frame.address;
    Field field{};
    if (module == 0) {
        switch (address) {
        // The answer carries the block number as its module byte, which tells the host which block
        // it got: payload 0x21 returns the second tone block under module 0x21.
        case kAddrReadBlock: {
            if (frame.payload.isEmpty())
                return refuse();
            const int number = std::uint8_t(frame.payload[0]);
            const QByteArray* b = blockRef(number);
            if (!b)
                return refuse();
            return data(std::uint8_t(number), address, *b);
        }
        case kAddrIdentity:
            return data(0, address, m_identity);
        case kAddrStatus:
            return data(0, address, status());
        case kAddrDsp:
            return data(0, address, u8Value(m_dsp ? 1 : 0));
        case kAddrConnect:
            return data(0, address, u8Value(m_linkOpen ? 1 : 0));
        case kAddrArchive:
            return archive(frame);
        default:
            break;
        }
        if (systemField(address, &field))
            return data(0, address, m_system.mid(field.offset, field.size));
        // Empty means not written since the last factory reset, and such a register is refused
        // rather than read as zero. Command addresses such as the scene are never stored here, so
        // reading them is refused too.
        if (!m_otherSystem[address].isEmpty())
            return data(0, address, m_otherSystem[address]);
        return refuse();
    }
    if (module >= 1 && module <= kChannelCount) {
        const QByteArray& b = m_channels[module - 1];
        if (channelField(address, &field))
            return data(module, address, b.mid(field.offset, field.size));
        // These are bands 1 to 31: address 0x0A is band 3, at 24 + 6 * 2 = 36. A read returns the
        // 6 stored bytes, although a write takes 14.
        if (address >= 0x08 && address <= 0x26)
            return data(module, address, b.mid(kChBands + 6 * (address - 0x08), 6));
        return refuse();
    }
    if (module >= kToneFirst && module < kToneFirst + kToneCount && address <= 2)
        return data(module, address, m_tones[module - kToneFirst].mid(6 * address, 6));
    return refuse();
}

SimDeviceState::Answer SimDeviceState::handleWrite(const SimFrame::HostFrame& frame)
{
    const std::uint8_t module = frame.module;
    if (module == 0)
        return writeSystem(frame.address, frame.payload);
    if (module >= 1 && module <= kChannelCount)
        return writeChannel(module, frame.address, frame.payload);
    if (module >= kToneFirst && module < kToneFirst + kToneCount)
        return writeTone(module - kToneFirst, frame.address, frame.payload);
    return refuse();
}

SimDeviceState::Answer SimDeviceState::writeSystem(std::uint8_t address, const QByteArray& payload)
{
    // -1 equals no byte value, so an empty payload can't pass for a command byte.
    const int first = payload.isEmpty() ? -1 : std::uint8_t(payload[0]);
    switch (address) {
    case kAddrFactoryReset:
        if (payload.size() != 1 || first != 0xCC)
            return refuse();
        factoryReset();
        return accept();
    case kAddrOutputReset:
        if (payload.size() != 1 || (first != 0xC0 && first != 0xC1))
            return refuse();
        resetOutputs(first == 0xC1);
        return accept();
    case kAddrConnect:
        if (payload.size() != 1 || (first != 0x11 && first != 0xAA))
            return refuse();
        // 0x11 opens the link and 0xAA closes it. The flag is reported back on a read, but the
        // handlers answer alike in both states.
        m_linkOpen = first == 0x11;
        return accept();
    // Without these cases a write would reach the end of the method, be stored in m_otherSystem
    // and be accepted.
    case kAddrReadBlock:
    case kAddrIdentity:
    case kAddrStatus:
    case kAddrBlockF0:
        return refuse();
    case kAddrModeFile:
        return modeFilePiece(payload);
    // Bit 7 of the first byte selects saving and the low seven bits the preset: 0x83 saves the
    // current blocks to preset 3, and 0x03 recalls it. Up to four bytes are accepted, but the
    // first alone counts. Both ways note the number in block 0, and a recall leaves the rest of
    // that block alone.
    case kAddrScene: {
        if (payload.isEmpty() || payload.size() > 4)
            return refuse();
        const int n = first & 0x7F;
        if (n < 1 || n > kPresetCount)
            return refuse();
        if (first & 0x80)
            m_presets[n - 1] = modeImageFromBlocks();
        else
            applyModeImage(m_presets[n - 1]);
        putByte(m_system, kSysPreset, n);
        return accept();
    }
    case kAddrEqReset:
        if (payload.size() != 1)
            return refuse();
        // 0xFF stands for all channels and must be tested before the range check, which would
        // refuse it.
        if (first == 0xFF) {
            for (int ch = 1; ch <= kChannelCount; ++ch)
                resetEq(ch);
            return accept();
        }
        if (first < 1 || first > kChannelCount)
            return refuse();
        resetEq(first);
        return accept();
    case kAddrDsp:
        if (payload.size() != 1 || first > 1)
            return refuse();
        m_dsp = first == 1;
        return accept();
    // archive() tells reads from writes by the command, so a write frame is made up around the
    // payload.
    case kAddrArchive: {
        SimFrame::HostFrame piece;
        piece.command = SimFrame::kCmdWrite;
        piece.address = address;
        piece.payload = payload;
        return archive(piece);
    }
    default:
        break;
    }
    Field field{};
    if (systemField(address, &field)) {
        if (payload.size() != field.size)
            return refuse();
        putBytes(m_system, field.offset, payload);
        return accept();
    }
    // Registers without a place in block 0 keep their last value.
    if (payload.isEmpty())
        return refuse();
    m_otherSystem[address] = payload;
    return accept();
}

SimDeviceState::Answer SimDeviceState::writeChannel(int channel, std::uint8_t address, const QByteArray& payload)
{
    QByteArray& b = m_channels[channel - 1];
    Field field{};
    if (channelField(address, &field)) {
        if (payload.size() != field.size)
            return refuse();
        putBytes(b, field.offset, payload);
        return accept();
    }
    if (address >= 0x08 && address <= 0x26) {
        // {0, 0, float Hz, float dB, float Q} kept as {float Hz, gain code, Q code}.
        if (payload.size() != 14)
            return refuse();
        const float freq = getFloat(payload, 2);
        const float gain = getFloat(payload, 6);
        const float q = getFloat(payload, 10);
        // All three values are checked before the first byte changes, so a refused band keeps its
        // old setting. A gain of 6 dB is then stored as 180 and a Q of 1.4 as 14.
        if (!std::isfinite(freq) || !std::isfinite(gain) || !std::isfinite(q))
            return refuse();
        const int at = kChBands + 6 * (address - 0x08);
        putFloat(b, at, freq);
        putByte(b, at + 4, toCode(gain, 10.0f, 120.0f, kGainZero));
        putByte(b, at + 5, toCode(q, 10.0f, 0.0f, kQDefault));
        return accept();
    }
    // Accepted with any payload and without a change of state.
    if (address == 0x30)
        return accept();
    return refuse();
}

SimDeviceState::Answer SimDeviceState::writeTone(int tone, std::uint8_t address, const QByteArray& payload)
{
    if (address > 2 || payload.size() != 6)
        return refuse();
    putBytes(m_tones[tone], 6 * address, payload);
    return accept();
}

// Takes a size message, then pieces made of a flag byte and up to 128 data bytes, where flag 1
// marks the last. A 259-byte file comes as 128, 128 and 3 bytes; that last payload is four bytes
// long, and flag 1 with 3 bytes remaining keeps it from being read as a new size.
SimDeviceState::Answer SimDeviceState::modeFilePiece(const QByteArray& payload)
{
    const int remaining = m_uploadExpected - m_uploadBuffer.size();
    // A four-byte payload is the size message, unless it completes the
    // transfer under way as a last piece of three bytes.
    const bool lastOfThree = payload.size() == 4 && m_uploadExpected > 0 && std::uint8_t(payload[0]) == 1
                             && remaining == 3;
    if (payload.size() == 4 && !lastOfThree) {
        const qint32 size = qFromLittleEndian<qint32>(payload.constData());
        // A new size message abandons the transfer under way, even when the size itself is
        // refused.
        m_uploadBuffer.clear();
        if (size <= 0 || size > kUploadMax) {
            m_uploadExpected = 0;
            return refuse();
        }
        m_uploadExpected = size;
        m_uploadBuffer.reserve(size);
        return accept();
    }
    // A piece without a size before it, or without data, is refused and leaves the transfer state
    // as it was.
    if (m_uploadExpected <= 0 || payload.size() < 2)
        return refuse();
    const int flag = std::uint8_t(payload[0]);
    const int length = payload.size() - 1;
    // A bad piece here ends the whole transfer, and the host must send the size again.
    if (flag > 1 || length > kUploadPieceMax || length > remaining) {
        m_uploadExpected = 0;
        m_uploadBuffer.clear();
        return refuse();
    }
    m_uploadBuffer.append(payload.constData() + 1, length);
    // Having all the bytes isn't enough: the file is applied when a piece with flag 1 arrives.
    if (flag == 0)
        return accept();
    const bool complete = m_uploadBuffer.size() == m_uploadExpected;
    // Kept aside so that the transfer can be closed before the checks, whether they pass or fail.
    const QByteArray file = m_uploadBuffer;
    m_uploadExpected = 0;
    m_uploadBuffer.clear();
    if (!complete || !file.startsWith("UVT4"))
        return refuse();
    m_lastUpload = file;
    ++m_uploadsApplied;
    applyModeImage(file);
    return accept();
}

// Reads or writes a slice of a stored preset. Payload bytes 0 and 1 give the start, 2 the count
// and 5 the preset; 3 and 4 are merely echoed in a read answer. From start 4000 a count of 199
// just reaches the end at 4199, and 200 is refused. The live blocks don't change until the preset
// is recalled.
SimDeviceState::Answer SimDeviceState::archive(const SimFrame::HostFrame& frame)
{
    const QByteArray& p = frame.payload;
    if (p.size() < 6)
        return refuse();
    const int start = u16(p, 0);
    const int count = std::uint8_t(p[2]);
    const int mode = std::uint8_t(p[5]);
    if (mode < 1 || mode > kPresetCount || count > kArchivePieceMax || start + count > kModeImageSize)
        return refuse();
    QByteArray& image = m_presets[mode - 1];
    if (frame.command == SimFrame::kCmdRead) {
        if (p.size() != 6)
            return refuse();
        return data(0, kAddrArchive, p.left(6) + image.mid(start, count));
    }
    if (p.size() != 6 + count)
        return refuse();
    // After a factory reset the presets share one buffer; the non-const data() detaches this one,
    // so the others keep their bytes.
    std::memcpy(image.data() + start, p.constData() + 6, size_t(count));
    return accept();
}
