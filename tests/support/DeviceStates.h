// States a VT40 can hold, varied by a seed: each channel field at its lowest
// and highest and at values in between, the delays the graphic delay pad
// leaves (10.0482 and 14.6127 ms with the listener at the pad's centre,
// 20.01 ms at a speaker), the function-mode presets' 19.5 and 20601 Hz
// crossovers, every slope and family, tone codes at their ends, every
// routing bit of the six inputs. Over the seven channels of one seed every
// value of each list appears.
#pragma once

#include <QByteArray>

#include <cstdint>

#include "Bytes.h"
#include "DeviceRecords.h"
#include "ModeImageCheck.h"
#include "SimulatedVT40.h"

namespace DeviceState {

constexpr int BAND_ENTRY = 6;  // {float Hz, gain code, Q code} in a channel block
constexpr int bandAt(int n) { return ModeRecord::BANDS + BAND_ENTRY * (n - 1); }

constexpr std::uint8_t ROUTES[] = {0x3F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
constexpr float LEVELS[] = {-60.0f, 0.0f, -23.5f, -0.5f, -59.5f, -12.0f, -6.5f};
constexpr float DELAYS[] = {0.0f, 10.0482f, 14.6127f, ModeLimits::DELAY_HIGHEST_MS, 9.9517f, 5.06f, 19.987f};
constexpr float HIGH_PASS[] = {19.5f, 20601.0f, 19.6f, 20600.0f, 80.0f, 2200.0f, 1000.0f};
constexpr float LOW_PASS[] = {20601.0f, 19.5f, 20600.0f, 19.6f, 15000.0f, 500.0f, 100.0f};
constexpr float BAND_HZ[] = {19.7f, 20600.0f, 1000.0f, 63.5f, 12500.5f};
constexpr std::uint8_t GAIN_CODES[] = {0, 240, 120, 1, 239, 57};
constexpr std::uint8_t Q_CODES[] = {4, 150, 7, 43, 100};
constexpr std::uint8_t TONE_CODES[] = {0, 240, 130};  // both ends in every seed

template <typename T, std::size_t N>
constexpr T pick(const T (&values)[N], int i)
{
    return values[((i % int(N)) + int(N)) % int(N)];
}

// Channel block `ch` (a block as the device gives it) holding state `seed`.
inline QByteArray channelBlock(QByteArray block, int ch, int seed)
{
    using namespace ModeRecord;
    const int i = ch + seed;
    block[ROUTE] = char(pick(ROUTES, i));
    block[MUTE] = char(i & 1);
    block[PHASE] = char((i >> 1) & 1);
    putFloat(block, LEVEL, pick(LEVELS, i));
    putFloat(block, DELAY, pick(DELAYS, i));
    putFloat(block, HPF, pick(HIGH_PASS, i));
    block[HPF + FILTER_SLOPE] = char(pick(ModeLimits::SLOPE_CODES, i));
    block[HPF + FILTER_FAMILY] = char(i % 3);
    putFloat(block, LPF, pick(LOW_PASS, i));
    block[LPF + FILTER_SLOPE] = char(pick(ModeLimits::SLOPE_CODES, i + 1));
    block[LPF + FILTER_FAMILY] = char((i + 1) % 3);
    block[PASS_THROUGH] = char((i >> 2) & 1);
    for (int n = 1; n <= BAND_COUNT; ++n) {
        putFloat(block, bandAt(n), pick(BAND_HZ, n + i));
        block[bandAt(n) + 4] = char(pick(GAIN_CODES, n + i));
        block[bandAt(n) + 5] = char(pick(Q_CODES, n * 3 + i));
    }
    return block;
}

// A tone block holding state `seed`: the same codes in each of the four.
inline QByteArray toneBlock(QByteArray block, int seed)
{
    for (int k = 0; k < ToneRecord::BAND_COUNT; ++k)
        block[ToneRecord::bandOffset(0, k) + ToneRecord::BAND_GAIN] = char(pick(TONE_CODES, k + seed));
    return block;
}

// The device's channel and tone blocks set to state `seed`.
inline bool apply(SimulatedVT40& device, int seed)
{
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        if (!device.setBlock(ch, channelBlock(device.block(ch), ch, seed)))
            return false;
    for (int t = 0x20; t <= 0x23; ++t)
        if (!device.setBlock(t, toneBlock(device.block(t), seed)))
            return false;
    return true;
}

}  // namespace DeviceState
