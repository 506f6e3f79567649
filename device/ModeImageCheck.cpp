#include "ModeImageCheck.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

using namespace ModeLimits;

constexpr int IMAGE_GAP = modeChannelOffset(OUTPUT_CHANNEL_COUNT + 1);  // 3610; zero up to the tone tail
constexpr int IMAGE_TAIL_END = MODE_TONE_TAIL_OFFSET + MODE_TONE_TAIL_SIZE;  // 4197; zero after

float floatAt(const std::uint8_t* at)
{
    return getValue<float>(at);
}

// Inside [lo, hi], allowing a few units in the last place at either end for
// the single-precision arithmetic of the editors.
bool inside(float v, float lo, float hi)
{
    const float slackLo = 4 * FLT_EPSILON * std::max(1.0f, std::fabs(lo));
    const float slackHi = 4 * FLT_EPSILON * std::max(1.0f, std::fabs(hi));
    return v >= lo - slackLo && v <= hi + slackHi;
}

// Walks an image and keeps the first fault.
class Checker {
public:
    Checker(const std::uint8_t* image, int base) : m_image(image), m_base(base) {}

    ModeImageFault fault;
    bool failed() const { return !fault.ok(); }

    void at(int channel, int band)
    {
        m_channel = channel;
        m_band = band;
    }

    // A float in [lo, hi].
    void number(int offset, int field, float lo, float hi)
    {
        if (failed())
            return;
        const float v = floatAt(m_image + m_base + offset);
        if (!std::isfinite(v) || !inside(v, lo, hi))
            fail(offset, field, v);
    }

    // A byte that is one of `values`.
    template <std::size_t N>
    void oneOf(int offset, int field, const std::uint8_t (&values)[N])
    {
        if (failed())
            return;
        const std::uint8_t v = m_image[m_base + offset];
        if (std::find(values, values + N, v) == values + N)
            fail(offset, field, v);
    }

    // A byte in [lo, hi].
    void byteIn(int offset, int field, int lo, int hi)
    {
        if (failed())
            return;
        const int v = m_image[m_base + offset];
        if (v < lo || v > hi)
            fail(offset, field, v);
    }

    // A byte with no bits outside `mask`.
    void bits(int offset, int field, std::uint8_t mask)
    {
        if (failed())
            return;
        const std::uint8_t v = m_image[m_base + offset];
        if (v & ~mask)
            fail(offset, field, v);
    }

    // Bytes [from, to) all zero.
    void zero(int from, int to, int field)
    {
        for (int i = from; i < to && !failed(); ++i) {
            if (m_image[m_base + i] != 0)
                fail(i, field, m_image[m_base + i]);
        }
    }

    bool allZero(int from, int to) const
    {
        for (int i = from; i < to; ++i) {
            if (m_image[m_base + i] != 0)
                return false;
        }
        return true;
    }

    void fail(int offset, int field, double value)
    {
        fault.reason = FILE_REFUSED_VALUE;
        fault.field = field;
        fault.channel = m_channel;
        fault.band = m_band;
        fault.offset = m_base + offset;
        fault.value = value;
    }

private:
    const std::uint8_t* m_image;
    int m_base;
    int m_channel = 0;
    int m_band = 0;
};

constexpr std::uint8_t SWITCH_VALUES[] = {0, 1};

// {float Hz, slope, family} of one crossover filter.
void checkFilter(Checker& c, int offset, int freqField, int slopeField, int familyField)
{
    c.number(offset, freqField, CROSSOVER_MIN_HZ, CROSSOVER_MAX_HZ);
    c.oneOf(offset + ModeRecord::FILTER_SLOPE, slopeField, SLOPE_CODES);
    c.byteIn(offset + ModeRecord::FILTER_FAMILY, familyField, 0, FAMILY_MAX);
}

void checkChannelRecord(Checker& c, int channel, bool fromFile)
{
    using namespace ModeRecord;
    c.at(channel, 0);
    c.bits(ROUTE, MODE_FIELD_ROUTE, ROUTE_MASK);
    c.oneOf(MUTE, MODE_FIELD_MUTE, SWITCH_VALUES);
    c.oneOf(PHASE, MODE_FIELD_PHASE, SWITCH_VALUES);
    c.number(LEVEL, MODE_FIELD_LEVEL, LEVEL_MIN_DB, LEVEL_MAX_DB);
    c.number(DELAY, MODE_FIELD_DELAY, DELAY_LOWEST_MS, fromFile ? DELAY_HIGHEST_MS : DELAY_STORED_HIGHEST_MS);
    checkFilter(c, HPF, MODE_FIELD_HPF_FREQ, MODE_FIELD_HPF_SLOPE, MODE_FIELD_HPF_FAMILY);
    checkFilter(c, LPF, MODE_FIELD_LPF_FREQ, MODE_FIELD_LPF_SLOPE, MODE_FIELD_LPF_FAMILY);
    c.oneOf(PASS_THROUGH, MODE_FIELD_PASS_THROUGH, SWITCH_VALUES);
    for (int band = 1; band <= BAND_COUNT && !c.failed(); ++band) {
        const int e = bandOffset(band);
        // A band the channel does not have: zero, as the window leaves it.
        if (band > bandCountOf(channel) && c.allZero(e, e + BAND_SIZE))
            continue;
        c.at(channel, band);
        c.zero(e, e + BAND_FREQ, MODE_FIELD_BAND_KIND);  // {0, kind 0 of a band}
        c.number(e + BAND_FREQ, MODE_FIELD_BAND_FREQ, BAND_FREQ_MIN_HZ, BAND_FREQ_MAX_HZ);
        c.number(e + BAND_GAIN, MODE_FIELD_BAND_GAIN, BAND_GAIN_MIN_DB, BAND_GAIN_MAX_DB);
        c.number(e + BAND_Q, MODE_FIELD_BAND_Q, BAND_Q_MIN, BAND_Q_MAX);
    }
    c.at(channel, 0);
    if (fromFile)
        c.zero(USED, MODE_CHANNEL_RECORD_SIZE, MODE_FIELD_RESERVED);
}

void checkToneTail(Checker& c)
{
    for (int copy = 0; copy < ToneRecord::MODULES && !c.failed(); ++copy) {
        for (int band = 0; band < ToneRecord::BAND_COUNT && !c.failed(); ++band) {
            const int e = ToneRecord::bandOffset(copy, band);
            c.at(0, band + 1);
            c.number(e, MODE_FIELD_TONE_FREQ, TONE_FREQUENCY_HZ[band], TONE_FREQUENCY_HZ[band]);
            c.byteIn(e + ToneRecord::BAND_GAIN, MODE_FIELD_TONE_GAIN, TONE_CODE_MIN, TONE_CODE_MAX);
            c.byteIn(e + ToneRecord::BAND_MARKER, MODE_FIELD_TONE_MARKER, TONE_MARKER, TONE_MARKER);
        }
    }
}

ModeImageFault sizeOrMagic(const std::uint8_t* image, int size, int expected, int magicCompared)
{
    ModeImageFault fault;
    if (!image || size != expected) {
        fault.reason = FILE_REFUSED_SIZE;
        fault.value = size;
    } else if (std::memcmp(image, MODE_FILE_MAGIC, static_cast<size_t>(magicCompared)) != 0) {
        fault.reason = FILE_REFUSED_MAGIC;
        fault.offset = 0;
    }
    return fault;
}

}  // namespace

ModeImageFault checkModeImage(const std::uint8_t* image, int size, ModeImageSource source)
{
    const bool fromFile = source == ModeImageSource::File;
    ModeImageFault fault = sizeOrMagic(image, size, MODE_IMAGE_SIZE, MODE_FILE_MAGIC_COMPARED);
    if (!fault.ok())
        return fault;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        Checker c(image, modeChannelOffset(ch));
        checkChannelRecord(c, ch, fromFile);
        if (c.failed())
            return c.fault;
    }
    Checker c(image, 0);
    if (fromFile)
        c.zero(IMAGE_GAP, MODE_TONE_TAIL_OFFSET, MODE_FIELD_RESERVED);
    if (c.failed())
        return c.fault;
    Checker tone(image, MODE_TONE_TAIL_OFFSET);
    checkToneTail(tone);
    if (tone.failed())
        return tone.fault;
    if (fromFile)
        c.zero(IMAGE_TAIL_END, MODE_IMAGE_SIZE, MODE_FIELD_RESERVED);
    return c.fault;
}

ModeImageFault checkModeImage2(const std::uint8_t* image, int size)
{
    ModeImageFault fault = sizeOrMagic(image, size, MODE_IMAGE_2_SIZE, MODE_FILE_2_MAGIC_COMPARED);
    if (!fault.ok())
        return fault;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        Checker c(image, modeChannelOffset2(ch));
        c.at(ch, 0);
        // Bytes 0..27, the source levels: an enable bit and a level 0..127
        // each, so every byte is one the routing page can set.
        c.oneOf(ModeRecord2::MUTE, MODE_FIELD_MUTE, SWITCH_VALUES);
        c.oneOf(ModeRecord2::PHASE, MODE_FIELD_PHASE, SWITCH_VALUES);
        c.number(ModeRecord2::LEVEL, MODE_FIELD_LEVEL, LEVEL_MIN_DB, LEVEL_MAX_DB);
        c.number(ModeRecord2::DELAY, MODE_FIELD_DELAY, DELAY_LOWEST_MS, DELAY_STORED_HIGHEST_MS);
        checkFilter(c, ModeRecord2::HPF_FREQ, MODE_FIELD_HPF_FREQ, MODE_FIELD_HPF_SLOPE, MODE_FIELD_HPF_FAMILY);
        checkFilter(c, ModeRecord2::LPF_FREQ, MODE_FIELD_LPF_FREQ, MODE_FIELD_LPF_SLOPE, MODE_FIELD_LPF_FAMILY);
        c.oneOf(ModeRecord2::BYPASS, MODE_FIELD_PASS_THROUGH, SWITCH_VALUES);
        c.byteIn(ModeRecord2::AUDIO_TYPE, MODE_FIELD_AUDIO_TYPE, AUDIO_TYPE_MIN, AUDIO_TYPE_MAX);
        for (int band = 1; band <= ModeRecord2::BAND_COUNT && !c.failed(); ++band) {
            const int e = ModeRecord2::bandOffset(band);
            if (band > bandCountOf(ch) && c.allZero(e, e + ModeRecord2::BAND_SIZE))
                continue;
            c.at(ch, band);
            c.number(e, MODE_FIELD_BAND_FREQ, BAND_FREQ_MIN_HZ, BAND_FREQ_MAX_HZ);
            c.byteIn(e + ModeRecord2::BAND_GAIN_CODE, MODE_FIELD_BAND_GAIN, BAND_GAIN_CODE_MIN, BAND_GAIN_CODE_MAX);
            c.byteIn(e + ModeRecord2::BAND_Q_CODE, MODE_FIELD_BAND_Q, BAND_Q_CODE_MIN, BAND_Q_CODE_MAX);
        }
        if (c.failed())
            return c.fault;
    }
    return fault;
}

QString describeModeFault(const ModeImageFault& fault)
{
    static const char* const names[] = {
        "none", "routing mask", "mute", "phase", "level", "delay", "high-pass frequency", "high-pass slope",
        "high-pass family", "low-pass frequency", "low-pass slope", "low-pass family", "pass-through",
        "band marker", "band frequency", "band gain", "band Q", "tone frequency", "tone gain", "tone marker",
        "reserved byte", "audio type"};
    switch (fault.reason) {
    case FILE_REFUSED_NONE:
        return QStringLiteral("no fault");
    case FILE_REFUSED_SIZE:
        return QStringLiteral("size %1 bytes").arg(fault.value);
    case FILE_REFUSED_MAGIC:
        return QStringLiteral("no UVT40 marker");
    default:
        break;
    }
    const int n = static_cast<int>(sizeof names / sizeof names[0]);
    const QString field = fault.field >= 0 && fault.field < n ? QString::fromLatin1(names[fault.field])
                                                              : QString::number(fault.field);
    QString where;
    if (fault.channel > 0)
        where += QStringLiteral("channel %1 ").arg(fault.channel);
    else if (fault.field >= MODE_FIELD_TONE_FREQ && fault.field <= MODE_FIELD_TONE_MARKER)
        where += QStringLiteral("tone ");
    if (fault.band > 0)
        where += QStringLiteral("band %1 ").arg(fault.band);
    return QStringLiteral("%1offset %2: %3 %4").arg(where).arg(fault.offset).arg(field).arg(fault.value);
}
