// The alternate window's mode image (1911 bytes: "UVT40" and one 238-byte
// ModeChannelRecord_2 per channel page) and the device-limits record of
// AttributeId 42.
#pragma once

#include <cstdint>

#include "DeviceRecords.h"
#include "GlobalConstants.h"

// The byte layout of a record (ModeRecord2) is in DeviceRecords.h.
constexpr int SOURCE_LEVEL_RECORD_SIZE = 28;
static_assert(ModeRecord2::SOURCE_LEVELS + SOURCE_LEVEL_RECORD_SIZE == ModeRecord2::MUTE, "SourceLevelRecord size");

// Gain code = dB x 10 + 120 and Q code = Q x 10, each truncated toward zero;
// the low byte of the integer is stored. Values that no integer holds
// (non-finite, or beyond the int range) give 0.
std::uint8_t modeGainCode(float gainDb);
std::uint8_t modeQCode(float q);

// The 44 bytes of the device-limits record (AttributeId 42): eight device
// bytes (byte 2 the delay-resolution code), the lowest and highest crossover
// frequency and the seven preset frequencies of the audio types.
constexpr int DEVICE_LIMITS_SIZE = APP_DEFAULTS_DEVICE_RUN_SIZE;
constexpr int DEVICE_LIMITS_DELAY_CODE = 2;
// The range of every crossover frequency: that of the crossover editors.
constexpr float DEVICE_LIMITS_FREQ_LOW = 19.6f;
constexpr float DEVICE_LIMITS_FREQ_HIGH = 20600.0f;

// Checks the record: every frequency finite and inside
// [DEVICE_LIMITS_FREQ_LOW, DEVICE_LIMITS_FREQ_HIGH], the lowest below the
// highest, and each preset frequency between the two. `why` (optional) gets
// the reason of a refusal.
bool deviceLimitsValid(const std::uint8_t* record, const char** why = nullptr);

// Applies a valid record to `defaults`: the 44 bytes over the device run, then
// the delay steps by the code (1, 2 or 3; any other code leaves them). An
// invalid record changes nothing, is logged and gives false.
bool applyDeviceLimits(const std::uint8_t* record, AppDefaultsRecord& defaults);
