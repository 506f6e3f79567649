// EQ bands as the device and the mode files carry them: entry sizes, the
// gain and Q codes, and the records of the band panels.
#pragma once

#include <cstdint>

#include "DeviceRecords.h"

constexpr int PEQ_BAND_BLOCK_ENTRY = 6;   // {float Hz, gain code, Q code}
constexpr int PEQ_BAND_MODE_ENTRY = ModeRecord::BAND_SIZE;  // {byte, byte, float Hz, float dB, float Q}
constexpr int PEQ_BAND_RECORD_SIZE = 14;  // the band record written to the device
constexpr int PEQ_MAX_BANDS = ModeRecord::BAND_COUNT;

// EQ bands of each output channel (index channel - 1): CH1..CH4 have all
// 31, CH5..CH7 the first 15.
constexpr int CHANNEL_BAND_COUNT[OUTPUT_CHANNEL_COUNT] = {31, 31, 31, 31, 15, 15, 15};
constexpr int channelBandCount(int channel)
{
    return channel >= 1 && channel <= OUTPUT_CHANNEL_COUNT ? CHANNEL_BAND_COUNT[channel - 1] : 0;
}

// Gain code = dB x 10 + 120, Q code = Q x 10 (tone bands use the same gain
// code), decoded in single precision. A code arrives as a byte of a block, or
// held as a float or an int.
inline float peqGainFromCode(float code)
{
    return (code - 120.0f) / 10.0f;
}
inline float peqQFromCode(float code)
{
    return code / 10.0f;
}

// The channel's EQ bypass.
inline RequestData* newEqBypassRequest(int bypassId, int value)
{
    RequestData* record = newRequest(DATA_TYPE_U8, bypassId, CMD_WRITE);
    record->data[0] = static_cast<std::uint8_t>(value);
    return record;
}

// The EQ reset of one channel, or of all (EQ_RESET_ALL).
inline RequestData* newEqResetRequest(std::uint8_t target)
{
    RequestData* record = newRequest(DATA_TYPE_U8, System_EQ_Reset, CMD_WRITE);
    record->data[0] = target;
    return record;
}

// The read of one channel block.
inline RequestData* newChannelReadRequest(int channel)
{
    RequestData* record = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    record->data[0] = static_cast<std::uint8_t>(channel);
    return record;
}
