/*
 * Turns dB and Q values into one-byte codes, and checks a device-limits record before copying it
 * over the defaults. Both code functions go through one truncating helper. applyDeviceLimits runs
 * the check before its first write, so a refused record cannot leave the defaults half changed.
 */
#include "ModeImage2.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include <QDebug>

namespace {

// The low byte also wraps negative results: -15 dB arrives here as -30 and is stored as 226.
std::uint8_t truncatedLowByte(float v)
{
    if (!std::isfinite(v))
        return 0;
    const float t = std::trunc(v);
    // Converting a float outside the int32 range is undefined in C++, so this test must precede
    // the cast. 2147483648 no longer fits, while -2147483648 does.
    if (t < -2147483648.0f || t >= 2147483648.0f)
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(t)) & 0xFFu);
}

// One delay step in three units: sound covers about 0.78 cm, or 0.31 inch, in 0.023 ms.
struct DelaySteps {
    float ms;
    float cm;
    float inch;
};

}  // namespace

std::uint8_t modeGainCode(float gainDb)
{
    // Single precision, as the values are kept: -0.05 dB gives 119.5 and
    // truncates to 119, Q 2.3 gives 23.
    return truncatedLowByte(gainDb * 10.0f + 120.0f);
}

std::uint8_t modeQCode(float q)
{
    return truncatedLowByte(q * 10.0f);
}

bool deviceLimitsValid(const std::uint8_t* record, const char** why)
{
    auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!record)
        return refuse("no record");
    float freq[9];
    // Copied out because a byte pointer need not be aligned for float.
    std::memcpy(freq, record + 8, sizeof freq);
    for (float f : freq) {
        if (!std::isfinite(f))
            return refuse("a frequency is not a finite number");
        if (f < DEVICE_LIMITS_FREQ_LOW || f > DEVICE_LIMITS_FREQ_HIGH)
            return refuse("a frequency lies outside the crossover range");
    }
    const float low = freq[0];
    const float high = freq[1];
    if (!(low < high))
        return refuse("the lowest crossover frequency is not below the highest");
    for (int i = 2; i < 9; ++i) {
        if (freq[i] < low || freq[i] > high)
            return refuse("a preset frequency lies outside the lowest and highest");
    }
    return true;
}

bool applyDeviceLimits(const std::uint8_t* record, AppDefaultsRecord& defaults)
{
    const char* why = nullptr;
    if (!deviceLimitsValid(record, &why)) {
        qDebug() << "设备参数范围无效, ignored:" << why;
        return false;
    }
    // The run spans the eight bytes and the nine frequencies that follow them.
    auto* run = reinterpret_cast<std::uint8_t*>(&defaults) + offsetof(AppDefaultsRecord, DEVICE_INFO_BYTES);
    std::memcpy(run, record, DEVICE_LIMITS_SIZE);
    static const DelaySteps steps[] = {{0.023f, 0.78f, 0.31f}, {0.021f, 0.71f, 0.28f}, {0.01f, 0.34f, 0.13f}};
    const int code = record[DEVICE_LIMITS_DELAY_CODE];
    if (code >= 1 && code <= 3) {
        defaults.DELAY_STEP_MS = steps[code - 1].ms;
        defaults.DELAY_STEP_CM = steps[code - 1].cm;
        defaults.DELAY_STEP_INCH = steps[code - 1].inch;
    }
    return true;
}
