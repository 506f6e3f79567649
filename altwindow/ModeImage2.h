// The alternate window's mode image (1911 bytes: "UVT40" and one 238-byte
// ModeChannelRecord_2 per channel page) and the device-limits record of
// AttributeId 42.
#pragma once

#include <cstdint>

#include "DeviceRecords.h"
#include "GlobalConstants.h"

// Byte offsets inside one ModeChannelRecord_2.
namespace ModeRecord2 {
constexpr int SOURCE_LEVELS = 0;   // 28-byte SourceLevelRecord
constexpr int MUTE = 28;
constexpr int PHASE = 29;
constexpr int LEVEL = 30;          // float dB
constexpr int DELAY = 34;          // float ms
constexpr int CROSSOVER = 38;      // {float HPF Hz, slope, family, float LPF Hz, slope, family}
constexpr int HPF_FREQ = 38;
constexpr int HPF_SLOPE = 42;
constexpr int HPF_TYPE = 43;
constexpr int LPF_FREQ = 44;
constexpr int LPF_SLOPE = 48;
constexpr int LPF_TYPE = 49;
constexpr int BYPASS = 50;
constexpr int AUDIO_TYPE = 51;
constexpr int BANDS = 52;          // 31 x {float Hz, gain code, Q code}
constexpr int BAND_SIZE = 6;
constexpr int BAND_COUNT = 31;
constexpr int bandOffset(int k) { return BANDS + BAND_SIZE * (k - 1); }  // k = 1..31
}  // namespace ModeRecord2

constexpr int SOURCE_LEVEL_RECORD_SIZE = 28;
static_assert(ModeRecord2::bandOffset(ModeRecord2::BAND_COUNT) + ModeRecord2::BAND_SIZE
                  == MODE_CHANNEL_RECORD_2_SIZE,
              "ModeChannelRecord_2 layout");
static_assert(modeChannelOffset2(8) + MODE_CHANNEL_RECORD_2_SIZE + 2 == MODE_IMAGE_2_SIZE, "ModeImage_2 layout");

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
