// Mode images whose every value the tool's controls could have set, varied
// by a seed; and the places of their fields, for tests that spoil one.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

#include "Bytes.h"
#include "DeviceRecords.h"
#include "ModeImageCheck.h"

namespace ModeSample {

// Fields of a 515-byte channel record (ModeRecord), and inside a filter and
// a band.
using ModeRecord::ROUTE;
using ModeRecord::MUTE;
using ModeRecord::PHASE;
using ModeRecord::LEVEL;
using ModeRecord::DELAY;
using ModeRecord::HPF;
using ModeRecord::LPF;
constexpr int PASS = ModeRecord::PASS_THROUGH;
using ModeRecord::BANDS;
using ModeRecord::BAND_SIZE;
using ModeRecord::FILTER_SLOPE;
using ModeRecord::FILTER_FAMILY;
using ModeRecord::BAND_KIND;
using ModeRecord::BAND_FREQ;
using ModeRecord::BAND_GAIN;
using ModeRecord::BAND_Q;
constexpr int band(int n) { return ModeRecord::bandOffset(n); }  // {0, kind, Hz, dB, Q}

// Band k (0..2) of tone copy `copy` (0..3) in a mode image: {Hz, gain code, marker}.
constexpr int tone(int copy, int k) { return MODE_TONE_TAIL_OFFSET + ToneRecord::bandOffset(copy, k); }

// Fields of a 238-byte record of the alternate window (ModeRecord2).
constexpr int R2_MUTE = ModeRecord2::MUTE;
constexpr int R2_PHASE = ModeRecord2::PHASE;
constexpr int R2_LEVEL = ModeRecord2::LEVEL;
constexpr int R2_DELAY = ModeRecord2::DELAY;
constexpr int R2_HPF = ModeRecord2::HPF_FREQ;
constexpr int R2_LPF = ModeRecord2::LPF_FREQ;
constexpr int R2_PASS = ModeRecord2::BYPASS;
constexpr int R2_AUDIO_TYPE = ModeRecord2::AUDIO_TYPE;
constexpr int r2band(int n) { return ModeRecord2::bandOffset(n); }  // {Hz, gain code, Q code}

using ::putFloat;

inline float getFloat(const QByteArray& b, int at)
{
    return floatAt(b, at);
}

inline std::uint8_t slopeOf(int i)
{
    return ModeLimits::SLOPE_CODES[i % 4];
}

// A 4199-byte mode image as the window writes it: bands a channel does not
// have are zero.
inline QByteArray modeImage(int seed)
{
    QByteArray image(MODE_IMAGE_SIZE, '\0');
    std::memcpy(image.data(), MODE_FILE_MAGIC, 5);
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int rec = modeChannelOffset(ch);
        const int s = seed * 7 + ch;
        image[rec + ROUTE] = char(s & ModeLimits::ROUTE_MASK);
        image[rec + MUTE] = char(s & 1);
        image[rec + PHASE] = char((s >> 1) & 1);
        putFloat(image, rec + LEVEL, -0.5f * float((seed * 7 + ch * 3) % 121));
        putFloat(image, rec + DELAY, 0.1f * float((seed * 5 + ch) % 101));
        const float hp = 20.0f + float((seed * 13 + ch * 17) % 2000);
        putFloat(image, rec + HPF, hp);
        image[rec + HPF + FILTER_SLOPE] = char(slopeOf(s));
        image[rec + HPF + FILTER_FAMILY] = char(s % 3);
        putFloat(image, rec + LPF, hp + 100.0f + float((seed * 11 + ch) % 15000));
        image[rec + LPF + FILTER_SLOPE] = char(slopeOf(s + 1));
        image[rec + LPF + FILTER_FAMILY] = char((s + 1) % 3);
        image[rec + PASS] = char((s >> 2) & 1);
        for (int n = 1; n <= ModeLimits::bandCountOf(ch); ++n) {
            const int e = rec + band(n);
            putFloat(image, e + BAND_FREQ, 20.0f + float((seed * 31 + n * 97 + ch) % 20000));
            putFloat(image, e + BAND_GAIN, float((seed + n * 7 + ch) % 241 - 120) / 10.0f);
            putFloat(image, e + BAND_Q, float(4 + (seed + n * 11 + ch) % 147) / 10.0f);
        }
    }
    for (int copy = 0; copy < ToneRecord::MODULES; ++copy) {
        for (int k = 0; k < ToneRecord::BAND_COUNT; ++k) {
            const int e = tone(copy, k);
            putFloat(image, e, ModeLimits::TONE_FREQUENCY_HZ[k]);
            image[e + ToneRecord::BAND_GAIN] = char(10 * ((seed + k) % 25));
            image[e + ToneRecord::BAND_MARKER] = char(ModeLimits::TONE_MARKER);
        }
    }
    return image;
}

// The same image with every value at one of its bounds: levels, delays,
// crossovers, bands and tone codes alternate between their lowest and
// highest values; every input routed, muted, inverted, passed through.
inline QByteArray modeImageAtBounds(bool high)
{
    QByteArray image = modeImage(0);
    using namespace ModeLimits;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int rec = modeChannelOffset(ch);
        const bool up = high == (ch % 2 == 0);
        image[rec + ROUTE] = char(ROUTE_MASK);
        image[rec + MUTE] = 1;
        image[rec + PHASE] = 1;
        putFloat(image, rec + LEVEL, up ? LEVEL_MAX_DB : LEVEL_MIN_DB);
        putFloat(image, rec + DELAY, up ? DELAY_HIGHEST_MS : DELAY_LOWEST_MS);
        putFloat(image, rec + HPF, up ? CROSSOVER_MAX_HZ : CROSSOVER_MIN_HZ);
        image[rec + HPF + FILTER_SLOPE] = char(up ? 7 : 1);
        image[rec + HPF + FILTER_FAMILY] = char(up ? FAMILY_MAX : 0);
        // Both filters at one end: an editor reaches a preset's OFF value
        // only while the other filter holds it.
        putFloat(image, rec + LPF, up ? CROSSOVER_MAX_HZ : CROSSOVER_MIN_HZ);
        image[rec + LPF + FILTER_SLOPE] = char(up ? 1 : 7);
        image[rec + LPF + FILTER_FAMILY] = char(up ? 0 : FAMILY_MAX);
        image[rec + PASS] = 1;
        for (int n = 1; n <= bandCountOf(ch); ++n) {
            const int e = rec + band(n);
            const bool bandUp = up == (n % 2 == 0);
            putFloat(image, e + BAND_FREQ, bandUp ? BAND_FREQ_MAX_HZ : BAND_FREQ_MIN_HZ);
            putFloat(image, e + BAND_GAIN, bandUp ? BAND_GAIN_MAX_DB : BAND_GAIN_MIN_DB);
            putFloat(image, e + BAND_Q, bandUp ? BAND_Q_MAX : BAND_Q_MIN);
        }
    }
    for (int copy = 0; copy < ToneRecord::MODULES; ++copy)
        for (int k = 0; k < ToneRecord::BAND_COUNT; ++k)
            image[tone(copy, k) + ToneRecord::BAND_GAIN] = char(high ? TONE_CODE_MAX : TONE_CODE_MIN);
    return image;
}

// A 25322-byte archive of six such images after a zero header.
inline QByteArray archive(int seed)
{
    QByteArray file(ARCHIVE_HEADER_SIZE, '\0');
    for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
        file += modeImage(seed * 10 + m);
    return file;
}

// A 1911-byte image of the alternate window; slot 8 stays zero.
inline QByteArray modeImage2(int seed)
{
    QByteArray image(MODE_IMAGE_2_SIZE, '\0');
    std::memcpy(image.data(), MODE_FILE_MAGIC, 5);
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int rec = modeChannelOffset2(ch);
        const int s = seed * 5 + ch;
        for (int i = ModeRecord2::SOURCE_LEVELS; i < ModeRecord2::MUTE; ++i)
            image[rec + i] = char((s * 37 + i * 11) & 0xFF);
        image[rec + R2_MUTE] = char(s & 1);
        image[rec + R2_PHASE] = char((s >> 1) & 1);
        putFloat(image, rec + R2_LEVEL, -0.5f * float((seed * 3 + ch * 5) % 121));
        putFloat(image, rec + R2_DELAY, 0.1f * float((seed + ch * 7) % 101));
        const float hp = 20.0f + float((seed * 17 + ch * 13) % 1500);
        putFloat(image, rec + R2_HPF, hp);
        image[rec + ModeRecord2::HPF_SLOPE] = char(slopeOf(s));
        image[rec + ModeRecord2::HPF_TYPE] = char(s % 3);
        putFloat(image, rec + R2_LPF, hp + 200.0f + float((seed * 19 + ch) % 12000));
        image[rec + ModeRecord2::LPF_SLOPE] = char(slopeOf(s + 2));
        image[rec + ModeRecord2::LPF_TYPE] = char((s + 2) % 3);
        image[rec + R2_PASS] = char((s >> 2) & 1);
        image[rec + R2_AUDIO_TYPE] = char(1 + s % 6);
        for (int n = 1; n <= ModeLimits::bandCountOf(ch); ++n) {
            const int e = rec + r2band(n);
            putFloat(image, e, 20.0f + float((seed * 29 + n * 89 + ch) % 20000));
            image[e + ModeRecord2::BAND_GAIN_CODE] = char((seed + n * 7 + ch) % 241);
            image[e + ModeRecord2::BAND_Q_CODE] = char(4 + (seed + n * 11 + ch) % 147);
        }
    }
    return image;
}

// The same with every value at one of its bounds, alternating as in
// modeImageAtBounds; source-level bytes at 0x00 or 0xFF.
inline QByteArray modeImage2AtBounds(bool high)
{
    QByteArray image = modeImage2(0);
    using namespace ModeLimits;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int rec = modeChannelOffset2(ch);
        const bool up = high == (ch % 2 == 0);
        for (int i = ModeRecord2::SOURCE_LEVELS; i < ModeRecord2::MUTE; ++i)
            image[rec + i] = char(up ? 0xFF : 0x00);
        image[rec + R2_MUTE] = char(up ? 1 : 0);
        image[rec + R2_PHASE] = char(up ? 1 : 0);
        putFloat(image, rec + R2_LEVEL, up ? LEVEL_MAX_DB : LEVEL_MIN_DB);
        putFloat(image, rec + R2_DELAY, up ? DELAY_HIGHEST_MS : DELAY_LOWEST_MS);
        putFloat(image, rec + R2_HPF, up ? CROSSOVER_MAX_HZ : CROSSOVER_MIN_HZ);
        putFloat(image, rec + R2_LPF, up ? CROSSOVER_MAX_HZ : CROSSOVER_MIN_HZ);
        image[rec + ModeRecord2::HPF_SLOPE] = char(up ? 7 : 1);
        image[rec + ModeRecord2::LPF_SLOPE] = char(up ? 7 : 1);
        image[rec + ModeRecord2::HPF_TYPE] = char(up ? FAMILY_MAX : 0);
        image[rec + ModeRecord2::LPF_TYPE] = char(up ? FAMILY_MAX : 0);
        image[rec + R2_PASS] = char(up ? 1 : 0);
        image[rec + R2_AUDIO_TYPE] = char(up ? AUDIO_TYPE_MAX : AUDIO_TYPE_MIN);
        for (int n = 1; n <= bandCountOf(ch); ++n) {
            const int e = rec + r2band(n);
            const bool bandUp = up == (n % 2 == 0);
            putFloat(image, e, bandUp ? BAND_FREQ_MAX_HZ : BAND_FREQ_MIN_HZ);
            image[e + ModeRecord2::BAND_GAIN_CODE] = char(bandUp ? BAND_GAIN_CODE_MAX : BAND_GAIN_CODE_MIN);
            image[e + ModeRecord2::BAND_Q_CODE] = char(bandUp ? BAND_Q_CODE_MAX : BAND_Q_CODE_MIN);
        }
    }
    return image;
}

}  // namespace ModeSample
