/*
 * Keeps the limits of a mode image's values in tables of rules and walks the image in order,
 * handing a visitor one rule and its place at a time. Checking stops the walk at the first field
 * that judge refuses; correcting lets correct overwrite refused fields and walks on to the end.
 * The two image layouts have their own tables and walks but share the rule kinds and the band
 * loop. A single channel record runs through the same channel and band tables, with offsets
 * counted from the record. Walks do no bounds checks, so the buffer must hold a whole image or
 * record.
 */
#include "ModeImageCheck.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using namespace ModeLimits;

constexpr int IMAGE_GAP = modeChannelOffset(OUTPUT_CHANNEL_COUNT + 1);  // 3610; zero up to the tone tail
constexpr int IMAGE_TAIL_END = MODE_TONE_TAIL_OFFSET + MODE_TONE_TAIL_SIZE;  // 4197; zero after

// ---------------------------------------------------------------- the ranges

// What one field may hold.
struct Rule {
    // judge and correct both switch on the kind, so a new one needs a case in each: without it
    // judge accepts whatever the field holds, as its verdict starts out ok.
    enum Kind { Number, Range, Choice, Bits, Zero, Marker };
    int field;
    int offset;  // inside the record, band entry or tone band
    Kind kind;
    // Byte codes are compared as floats too; whole numbers from 0 to 255 are exact in a float, so
    // nothing is lost.
    float lo;    // Number, Range
    float hi;
    const std::uint8_t* choices;  // Choice; Marker: the marker's bytes
    int choiceCount;              // Marker: the bytes compared
    std::uint8_t mask;  // Bits
    // For a marker this is the number of bytes written, which may differ from the choiceCount
    // bytes compared. refusedRecordFields also reports it as the length of the refused span.
    int size;           // bytes the field takes
};

constexpr Rule number(int offset, int field, float lo, float hi)
{
    return {field, offset, Rule::Number, lo, hi, nullptr, 0, 0, 4};
}

constexpr Rule range(int offset, int field, int lo, int hi)
{
    return {field, offset, Rule::Range, float(lo), float(hi), nullptr, 0, 0, 1};
}

// N is deduced from the array, so the count follows the list. The rule keeps a pointer to the
// values, which therefore need static storage.
template <std::size_t N>
constexpr Rule choice(int offset, int field, const std::uint8_t (&values)[N])
{
    return {field, offset, Rule::Choice, 0, 0, values, int(N), 0, 1};
}

constexpr Rule bits(int offset, int field, std::uint8_t mask)
{
    return {field, offset, Rule::Bits, 0, 0, nullptr, 0, mask, 1};
}

// Covers the half-open stretch [from, to) as a single field, so a run of stray bytes gives one
// fault or one correction.
constexpr Rule zero(int from, int to, int field)
{
    return {field, from, Rule::Zero, 0, 0, nullptr, 0, 0, to - from};
}

// The image's first bytes, MODE_FILE_MAGIC without its terminating zero:
// `compared` of them are looked at, all are written.
static_assert(sizeof(MODE_FILE_MAGIC) == MODE_FILE_MAGIC_SIZE + 1, "the marker is MODE_FILE_MAGIC_SIZE bytes");

// Not constexpr like the other makers, because reinterpret_cast is not allowed in a constant
// expression.
Rule marker(int compared)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(MODE_FILE_MAGIC);
    return {MODE_FIELD_MARKER, 0, Rule::Marker, 0, 0, bytes, compared, 0, MODE_FILE_MAGIC_SIZE};
}

constexpr std::uint8_t SWITCH_VALUES[] = {0, 1};

const Rule IMAGE_MARKER = marker(MODE_FILE_MAGIC_COMPARED);
const Rule IMAGE_2_MARKER = marker(MODE_FILE_2_MAGIC_COMPARED);

// A ModeChannelRecord, before its bands.
const Rule CHANNEL_RULES[] = {
    bits(ModeRecord::ROUTE, MODE_FIELD_ROUTE, ROUTE_MASK),
    choice(ModeRecord::MUTE, MODE_FIELD_MUTE, SWITCH_VALUES),
    choice(ModeRecord::PHASE, MODE_FIELD_PHASE, SWITCH_VALUES),
    number(ModeRecord::LEVEL, MODE_FIELD_LEVEL, LEVEL_MIN_DB, LEVEL_MAX_DB),
    number(ModeRecord::DELAY, MODE_FIELD_DELAY, DELAY_LOWEST_MS, DELAY_HIGHEST_MS),
    number(ModeRecord::HPF, MODE_FIELD_HPF_FREQ, CROSSOVER_MIN_HZ, CROSSOVER_MAX_HZ),
    choice(ModeRecord::HPF + ModeRecord::FILTER_SLOPE, MODE_FIELD_HPF_SLOPE, SLOPE_CODES),
    range(ModeRecord::HPF + ModeRecord::FILTER_FAMILY, MODE_FIELD_HPF_FAMILY, 0, FAMILY_MAX),
    number(ModeRecord::LPF, MODE_FIELD_LPF_FREQ, CROSSOVER_MIN_HZ, CROSSOVER_MAX_HZ),
    choice(ModeRecord::LPF + ModeRecord::FILTER_SLOPE, MODE_FIELD_LPF_SLOPE, SLOPE_CODES),
    range(ModeRecord::LPF + ModeRecord::FILTER_FAMILY, MODE_FIELD_LPF_FAMILY, 0, FAMILY_MAX),
    choice(ModeRecord::PASS_THROUGH, MODE_FIELD_PASS_THROUGH, SWITCH_VALUES),
};

// One band of a ModeChannelRecord: {0, kind 0 of a band, Hz, dB, Q}.
const Rule BAND_RULES[] = {
    zero(0, ModeRecord::BAND_FREQ, MODE_FIELD_BAND_KIND),
    number(ModeRecord::BAND_FREQ, MODE_FIELD_BAND_FREQ, BAND_FREQ_MIN_HZ, BAND_FREQ_MAX_HZ),
    number(ModeRecord::BAND_GAIN, MODE_FIELD_BAND_GAIN, BAND_GAIN_MIN_DB, BAND_GAIN_MAX_DB),
    number(ModeRecord::BAND_Q, MODE_FIELD_BAND_Q, BAND_Q_MIN, BAND_Q_MAX),
};

// After the bands, up to the record's end: bytes no control sets.
const Rule RECORD_TAIL = zero(ModeRecord::USED, MODE_CHANNEL_RECORD_SIZE, MODE_FIELD_RESERVED);
const Rule IMAGE_GAP_RULE = zero(IMAGE_GAP, MODE_TONE_TAIL_OFFSET, MODE_FIELD_RESERVED);
// Covers the bytes from 4197 to the end of the 4199-byte image, that is 4197 and 4198.
const Rule IMAGE_END_RULE = zero(IMAGE_TAIL_END, MODE_IMAGE_SIZE, MODE_FIELD_RESERVED);

// Tone band k (0..2): {its fixed Hz, gain code, marker}.
std::array<Rule, 3> toneRules(int k)
{
    // Equal lower and upper bounds turn a range into a fixed value, so correct writes exactly that
    // value whichever side the field was on. The frequency depends on k, hence a function instead
    // of a table.
    return {number(0, MODE_FIELD_TONE_FREQ, TONE_FREQUENCY_HZ[k], TONE_FREQUENCY_HZ[k]),
            range(ToneRecord::BAND_GAIN, MODE_FIELD_TONE_GAIN, TONE_CODE_MIN, TONE_CODE_MAX),
            range(ToneRecord::BAND_MARKER, MODE_FIELD_TONE_MARKER, TONE_MARKER, TONE_MARKER)};
}

// A ModeChannelRecord_2, before its bands. Bytes 0..27, the source levels,
// are an enable bit and a level 0..127 each: every byte is one the routing
// page can set.
const Rule CHANNEL_2_RULES[] = {
    choice(ModeRecord2::MUTE, MODE_FIELD_MUTE, SWITCH_VALUES),
    choice(ModeRecord2::PHASE, MODE_FIELD_PHASE, SWITCH_VALUES),
    number(ModeRecord2::LEVEL, MODE_FIELD_LEVEL, LEVEL_MIN_DB, LEVEL_MAX_DB),
    number(ModeRecord2::DELAY, MODE_FIELD_DELAY, DELAY_LOWEST_MS, DELAY_HIGHEST_MS),
    number(ModeRecord2::HPF_FREQ, MODE_FIELD_HPF_FREQ, CROSSOVER_MIN_HZ, CROSSOVER_MAX_HZ),
    choice(ModeRecord2::HPF_SLOPE, MODE_FIELD_HPF_SLOPE, SLOPE_CODES),
    range(ModeRecord2::HPF_TYPE, MODE_FIELD_HPF_FAMILY, 0, FAMILY_MAX),
    number(ModeRecord2::LPF_FREQ, MODE_FIELD_LPF_FREQ, CROSSOVER_MIN_HZ, CROSSOVER_MAX_HZ),
    choice(ModeRecord2::LPF_SLOPE, MODE_FIELD_LPF_SLOPE, SLOPE_CODES),
    range(ModeRecord2::LPF_TYPE, MODE_FIELD_LPF_FAMILY, 0, FAMILY_MAX),
    choice(ModeRecord2::BYPASS, MODE_FIELD_PASS_THROUGH, SWITCH_VALUES),
    range(ModeRecord2::AUDIO_TYPE, MODE_FIELD_AUDIO_TYPE, AUDIO_TYPE_MIN, AUDIO_TYPE_MAX),
};

// One band of a ModeChannelRecord_2: {Hz, gain code, Q code}.
const Rule BAND_2_RULES[] = {
    number(0, MODE_FIELD_BAND_FREQ, BAND_FREQ_MIN_HZ, BAND_FREQ_MAX_HZ),
    range(ModeRecord2::BAND_GAIN_CODE, MODE_FIELD_BAND_GAIN, BAND_GAIN_CODE_MIN, BAND_GAIN_CODE_MAX),
    range(ModeRecord2::BAND_Q_CODE, MODE_FIELD_BAND_Q, BAND_Q_CODE_MIN, BAND_Q_CODE_MAX),
};

// ---------------------------------------------------------------- one field

float floatAt(const std::uint8_t* at)
{
    return getValue<float>(at);
}

// Inside [lo, hi], allowing a few units in the last place at either end for
// the single-precision arithmetic of the editors.
bool inside(float v, float lo, float hi)
{
    // The slack grows with the bound but is at least 4 * FLT_EPSILON, so a bound of 0 has some
    // too. At 20601 Hz it is about 0.0098 Hz; at a delay of 0 ms it is about 0.0000005 ms.
    const float slackLo = 4 * FLT_EPSILON * std::max(1.0f, std::fabs(lo));
    const float slackHi = 4 * FLT_EPSILON * std::max(1.0f, std::fabs(hi));
    return v >= lo - slackLo && v <= hi + slackHi;
}

// How a field stands: accepted, or the byte (inside the field) and value
// that fail.
struct Verdict {
    bool ok = true;
    // Stays 0 except for a Zero rule, where it points at the first byte that is not zero.
    int at = 0;
    double value = 0;
};

// Reads the field without changing it. The value is filled in for accepted fields as well, but the
// callers use it just for refused ones.
Verdict judge(const Rule& r, const std::uint8_t* field)
{
    Verdict v;
    switch (r.kind) {
    case Rule::Number: {
        const float x = floatAt(field);
        v.value = x;
        // NaN and both infinities are refused here, before the bounds are looked at.
        v.ok = std::isfinite(x) && inside(x, r.lo, r.hi);
        break;
    }
    case Rule::Range:
        v.value = field[0];
        v.ok = field[0] >= r.lo && field[0] <= r.hi;
        break;
    case Rule::Choice:
        v.value = field[0];
        v.ok = std::find(r.choices, r.choices + r.choiceCount, field[0]) != r.choices + r.choiceCount;
        break;
    case Rule::Bits:
        v.value = field[0];
        // Refuses a byte with a bit outside the mask. With the routing mask 0x3F, 0x41 leaves 0x40
        // and is refused, while 0x21 leaves 0 and passes.
        v.ok = (field[0] & ~r.mask) == 0;
        break;
    case Rule::Zero:
        for (int i = 0; i < r.size; ++i) {
            if (field[i] != 0) {
                v.ok = false;
                v.at = i;
                v.value = field[i];
                // Leaves the loop but not the switch, so the verdict keeps the first stray byte.
                break;
            }
        }
        break;
    case Rule::Marker:
        // The first byte stands for the whole marker in the report. It may well be the right one
        // when a later byte is what differs.
        v.value = field[0];
        v.ok = std::memcmp(field, r.choices, static_cast<size_t>(r.choiceCount)) == 0;
        break;
    }
    return v;
}

// Writes the accepted value nearest to what the field holds; returns it.
double correct(const Rule& r, std::uint8_t* field)
{
    // Meant for a field that judge has refused. What is written here must pass judge under the
    // same rule, or a corrected image would be refused again.
    switch (r.kind) {
    case Rule::Number: {
        const float x = floatAt(field);
        // NaN has to be tested by name: it compares false with both bounds and would otherwise be
        // written back unchanged. Infinities need no such test. The bounds are used without slack,
        // so a band gain of 25 dB becomes exactly 12.
        const float y = std::isnan(x) || x < r.lo ? r.lo : (x > r.hi ? r.hi : x);
        putValue(field, y);
        return y;
    }
    case Rule::Range:
        // Both bounds lie within 0..255, so the cast back loses nothing. With the Q code range
        // 4..150, a 2 becomes 4 and a 200 becomes 150.
        field[0] = static_cast<std::uint8_t>(std::clamp(float(field[0]), r.lo, r.hi));
        return field[0];
    case Rule::Choice: {
        // Slope code 4 shows the tie: the search starts at 1, moves to 3 at distance 1, then meets
        // 5 at the same distance and keeps the lower 3. A code of 200 ends at 7.
        std::uint8_t best = r.choices[0];
        for (int i = 1; i < r.choiceCount; ++i) {
            const int d = std::abs(int(r.choices[i]) - int(field[0]));
            const int bestD = std::abs(int(best) - int(field[0]));
            if (d < bestD || (d == bestD && r.choices[i] < best))
                best = r.choices[i];
        }
        field[0] = best;
        return best;
    }
    case Rule::Bits:
        // Keeps the valid routes and drops the rest, so 0x41 under mask 0x3F becomes 0x01.
        field[0] &= r.mask;
        return field[0];
    case Rule::Zero:
        std::memset(field, 0, static_cast<size_t>(r.size));
        return 0;
    case Rule::Marker:
        // Writes the full marker, including bytes that the comparison in judge may not look at.
        std::memcpy(field, r.choices, static_cast<size_t>(r.size));
        return field[0];
    }
    return 0;
}

// ---------------------------------------------------------------- walks

// Where a field of a walk lies.
struct Place {
    // The rule's offset is added to this to reach the field. Channel and band count from 1, and 0
    // means the field belongs to none.
    int base;  // the record, band entry or tone band inside the image
    int channel;
    int band;
};

// Called for each field in image order; false ends the walk.
using Visit = std::function<bool(const Rule&, const Place&)>;

// Tells an empty band from a used one. Without this test a zeroed band would be refused, since its
// frequency of 0 lies below the 19.7 Hz minimum.
bool allZero(const std::uint8_t* bytes, int n)
{
    return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0; });
}

// Accepts a plain array of rules or the std::array from toneRules. A false result passes the
// visitor's wish to stop up to the walk, which must return at once.
template <typename Rules>
bool visitAll(const Rules& rules, const Place& place, const Visit& visit)
{
    for (const Rule& r : rules)
        if (!visit(r, place))
            return false;
    return true;
}

// The bands of a record. A band the channel does not have may be zero, as
// the window leaves it; otherwise it is taken as a band.
template <typename Rules>
bool visitBands(const std::uint8_t* record, int base, int channel, int bandSize, int (*bandOffset)(int),
                const Rules& rules, bool ownBandsOnly, const Visit& visit)
{
    for (int band = 1; band <= ModeRecord::BAND_COUNT; ++band) {
        const int e = bandOffset(band);
        // Bands the channel has are visited even when they are zero, so an empty one is refused
        // there. Beyond its count, a band with a single non-zero byte is held to the full band
        // rules, unless the caller wants the channel's own bands only.
        if (band > bandCountOf(channel) && (ownBandsOnly || allZero(record + e, bandSize)))
            continue;
        if (!visitAll(rules, {base + e, channel, band}, visit))
            return false;
    }
    return true;
}

// These two give visitBands a plain function pointer for either record layout.
int mainBandOffset(int band) { return ModeRecord::bandOffset(band); }
int alternateBandOffset(int band) { return ModeRecord2::bandOffset(band); }

// Visits marker, channel records, gap, tone bands and end bytes in that order. This order decides
// which fault is reported first and how corrections are listed.
void walkImage(const std::uint8_t* image, ModeImageSource source, const Visit& visit)
{
    const bool fromFile = source == ModeImageSource::File;
    // The marker comes first so that an image of another kind is reported as having no marker, not
    // as holding some odd value.
    if (!visit(IMAGE_MARKER, {0, 0, 0}))
        return;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int base = modeChannelOffset(ch);
        if (!visitAll(CHANNEL_RULES, {base, ch, 0}, visit)
            || !visitBands(image + base, base, ch, ModeRecord::BAND_SIZE, mainBandOffset, BAND_RULES, false, visit))
            return;
        // Bytes that no control sets are judged for a file but skipped for a device preset, which
        // may hold its own data there. The same goes for the gap and the end bytes below.
        if (fromFile && !visit(RECORD_TAIL, {base, ch, 0}))
            return;
    }
    if (fromFile && !visit(IMAGE_GAP_RULE, {0, 0, 0}))
        return;
    // The tone bands are stored once per module and each copy is judged by itself. Faults in
    // different copies show the same band number and differ in their offset.
    for (int copy = 0; copy < ToneRecord::MODULES; ++copy)
        for (int band = 0; band < ToneRecord::BAND_COUNT; ++band)
            if (!visitAll(toneRules(band), {MODE_TONE_TAIL_OFFSET + ToneRecord::bandOffset(copy, band), 0, band + 1},
                          visit))
                return;
    if (fromFile)
        visit(IMAGE_END_RULE, {0, 0, 0});
}

// No rule here covers reserved bytes, so the walk needs no image source to decide whether to read
// them.
void walkImage2(const std::uint8_t* image, const Visit& visit)
{
    if (!visit(IMAGE_2_MARKER, {0, 0, 0}))
        return;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int base = modeChannelOffset2(ch);
        if (!visitAll(CHANNEL_2_RULES, {base, ch, 0}, visit)
            || !visitBands(image + base, base, ch, ModeRecord2::BAND_SIZE, alternateBandOffset, BAND_2_RULES, false,
                           visit))
            return;
    }
}

// The first refused field of a walk.
ModeImageFault firstFault(const std::uint8_t* image, const std::function<void(const Visit&)>& walk)
{
    // Stays at reason FILE_REFUSED_NONE when the walk ends without a refusal, which ok() reports
    // as success.
    ModeImageFault fault;
    walk([&](const Rule& r, const Place& p) {
        const Verdict v = judge(r, image + p.base + r.offset);
        if (v.ok)
            return true;
        fault.reason = r.kind == Rule::Marker ? FILE_REFUSED_MAGIC : FILE_REFUSED_VALUE;
        fault.field = r.field;
        fault.channel = p.channel;
        fault.band = p.band;
        // v.at moves the offset to the exact stray byte inside a Zero stretch; for the other kinds
        // it adds 0.
        fault.offset = p.base + r.offset + v.at;
        fault.value = v.value;
        return false;
    });
    return fault;
}

// Every refused field of a walk, put right.
QVector<ModeCorrection> correctAll(std::uint8_t* image, const std::function<void(const Visit&)>& walk)
{
    QVector<ModeCorrection> corrections;
    walk([&](const Rule& r, const Place& p) {
        std::uint8_t* field = image + p.base + r.offset;
        // Has to run before correct, which overwrites the field: the old value in the entry comes
        // from this verdict.
        const Verdict v = judge(r, field);
        if (v.ok)
            return true;
        ModeCorrection c;
        c.field = r.field;
        c.channel = p.channel;
        c.band = p.band;
        c.offset = p.base + r.offset + v.at;
        c.before = v.value;
        // One entry may stand for several changed bytes. For a Zero stretch, before is the first
        // stray byte and after is 0, although the whole stretch is cleared.
        c.after = correct(r, field);
        corrections.append(c);
        // Goes on after a correction, unlike firstFault, so later fields are put right in the same
        // walk.
        return true;
    });
    return corrections;
}

// Must pass before a walk starts, because the walks read at fixed offsets up to the expected size.
// A null image counts as a size fault and carries the size the caller gave.
ModeImageFault sizeFault(const std::uint8_t* image, int size, int expected)
{
    ModeImageFault fault;
    if (!image || size != expected) {
        fault.reason = FILE_REFUSED_SIZE;
        fault.value = size;
    }
    return fault;
}

QString fieldName(int field)
{
    // Indexed by field number, so the names must stay in the order of the MODE_FIELD constants. A
    // number beyond the list is printed as it is.
    static const char* const names[] = {
        "none", "routing mask", "mute", "phase", "level", "delay", "high-pass frequency", "high-pass slope",
        "high-pass family", "low-pass frequency", "low-pass slope", "low-pass family", "pass-through",
        "band marker", "band frequency", "band gain", "band Q", "tone frequency", "tone gain", "tone marker",
        "reserved byte", "audio type", "UVT40 marker"};
    const int n = static_cast<int>(sizeof names / sizeof names[0]);
    return field >= 0 && field < n ? QString::fromLatin1(names[field]) : QString::number(field);
}

// Builds texts such as "channel 3 band 12 offset ..." or "tone band 2 offset ...". The tone test
// relies on the tone fields having neighbouring numbers.
QString placeText(int field, int channel, int band, int offset)
{
    QString where;
    if (channel > 0)
        where += QStringLiteral("channel %1 ").arg(channel);
    else if (field >= MODE_FIELD_TONE_FREQ && field <= MODE_FIELD_TONE_MARKER)
        where += QStringLiteral("tone ");
    if (band > 0)
        where += QStringLiteral("band %1 ").arg(band);
    return where + QStringLiteral("offset %1").arg(offset);
}

}  // namespace

ModeImageFault checkModeImage(const std::uint8_t* image, int size, ModeImageSource source)
{
    const ModeImageFault fault = sizeFault(image, size, MODE_IMAGE_SIZE);
    if (!fault.ok())
        return fault;
    // The lambda binds image and source, so firstFault can serve both image layouts without
    // knowing either.
    return firstFault(image, [&](const Visit& visit) { walkImage(image, source, visit); });
}

ModeImageFault checkModeImage2(const std::uint8_t* image, int size)
{
    const ModeImageFault fault = sizeFault(image, size, MODE_IMAGE_2_SIZE);
    if (!fault.ok())
        return fault;
    return firstFault(image, [&](const Visit& visit) { walkImage2(image, visit); });
}

QString describeModeFault(const ModeImageFault& fault)
{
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
    // A stray 1 in the first end byte gives "offset 4197: reserved byte 1". Numbers are printed
    // with six significant digits, so a level of -60.00004 dB is refused yet reads as -60.
    return QStringLiteral("%1: %2 %3")
        .arg(placeText(fault.field, fault.channel, fault.band, fault.offset), fieldName(fault.field))
        .arg(fault.value);
}

// Takes no size, so the caller must make sure the buffer holds MODE_IMAGE_SIZE bytes. An empty
// list means nothing was changed, which includes a null image.
QVector<ModeCorrection> correctModeImage(std::uint8_t* image, ModeImageSource source)
{
    if (!image)
        return {};
    // The walk must read the same buffer that correctAll writes: visitBands looks at the current
    // bytes when it decides whether to skip a band.
    return correctAll(image, [&](const Visit& visit) { walkImage(image, source, visit); });
}

QVector<ModeCorrection> correctModeImage2(std::uint8_t* image)
{
    if (!image)
        return {};
    return correctAll(image, [&](const Visit& visit) { walkImage2(image, visit); });
}

QString describeModeCorrection(const ModeCorrection& c)
{
    // The entry holds just the first marker byte before and after, and the two can be equal, so
    // words are shown instead of numbers.
    if (c.field == MODE_FIELD_MARKER)
        return QStringLiteral("%1: %2 missing -> written").arg(placeText(c.field, c.channel, c.band, c.offset),
                                                              fieldName(c.field));
    return QStringLiteral("%1: %2 %3 -> %4")
        .arg(placeText(c.field, c.channel, c.band, c.offset), fieldName(c.field))
        .arg(c.before)
        .arg(c.after);
}

// The channel number sets how many bands are looked at; record points at the record itself, not at
// the image. An empty list also comes back for a null record or a channel outside 1..7, so callers
// cannot tell that from a record without faults.
QVector<ModeFieldSpan> refusedRecordFields(const std::uint8_t* record, int channel, ModeRecordKind kind)
{
    QVector<ModeFieldSpan> spans;
    if (!record || channel < 1 || channel > OUTPUT_CHANNEL_COUNT)
        return spans;
    // Returns true throughout to collect every refused field, which is why the results of the
    // calls below are not looked at.
    const Visit visit = [&](const Rule& r, const Place& p) {
        if (!judge(r, record + p.base + r.offset).ok)
            spans.append({p.base + r.offset, r.size, r.field, p.band});
        return true;
    };
    if (kind == ModeRecordKind::Main) {
        visitAll(CHANNEL_RULES, {0, channel, 0}, visit);
        // The true limits the loop to the channel's own bands, so a leftover value in a band it
        // lacks is not reported. The record's tail is left out as well.
        visitBands(record, 0, channel, ModeRecord::BAND_SIZE, mainBandOffset, BAND_RULES, true, visit);
    } else {
        visitAll(CHANNEL_2_RULES, {0, channel, 0}, visit);
        visitBands(record, 0, channel, ModeRecord2::BAND_SIZE, alternateBandOffset, BAND_2_RULES, true, visit);
    }
    return spans;
}

// Offsets count from the start of the record, as in refusedRecordFields, so the spans of the two
// can be compared directly.
ModeFieldSpan recordSpanOfAttribute(int attributeOffset, ModeRecordKind kind)
{
    const bool main = kind == ModeRecordKind::Main;
    const int firstBand = Channel_EQ_Band;
    const int lastBand = Channel_EQ_Band + ModeRecord::BAND_COUNT - 1;
    // Bands take a run of consecutive attribute offsets: Channel_EQ_Band + 4 is band 5. The span
    // is the whole band entry, and its field is MODE_FIELD_NONE because it covers frequency, gain
    // and Q together.
    if (attributeOffset >= firstBand && attributeOffset <= lastBand) {
        const int band = attributeOffset - firstBand + 1;
        return main ? ModeFieldSpan{ModeRecord::bandOffset(band), ModeRecord::BAND_SIZE, MODE_FIELD_NONE, band}
                    : ModeFieldSpan{ModeRecord2::bandOffset(band), ModeRecord2::BAND_SIZE, MODE_FIELD_NONE, band};
    }
    switch (attributeOffset) {
    // The main record keeps one mask byte here, the alternate one its source levels, which run up
    // to the mute byte.
    case Channel_Route:
        return main ? ModeFieldSpan{ModeRecord::ROUTE, 1, MODE_FIELD_ROUTE, 0}
                    : ModeFieldSpan{ModeRecord2::SOURCE_LEVELS, ModeRecord2::MUTE - ModeRecord2::SOURCE_LEVELS,
                                    MODE_FIELD_NONE, 0};
    case Channel_Mute:
        return {main ? ModeRecord::MUTE : ModeRecord2::MUTE, 1, MODE_FIELD_MUTE, 0};
    case Channel_Phase:
        return {main ? ModeRecord::PHASE : ModeRecord2::PHASE, 1, MODE_FIELD_PHASE, 0};
    case Channel_Level:
        return {main ? ModeRecord::LEVEL : ModeRecord2::LEVEL, 4, MODE_FIELD_LEVEL, 0};
    case Channel_Delay:
        return {main ? ModeRecord::DELAY : ModeRecord2::DELAY, 4, MODE_FIELD_DELAY, 0};
    // Six bytes: the corner frequency as a 4-byte float, then one byte each for slope and family.
    case Channel_HPF:
        return {main ? ModeRecord::HPF : ModeRecord2::HPF_FREQ, 6, MODE_FIELD_NONE, 0};
    case Channel_LPF:
        return {main ? ModeRecord::LPF : ModeRecord2::LPF_FREQ, 6, MODE_FIELD_NONE, 0};
    case Channel_EQ_Bypass:
        return {main ? ModeRecord::PASS_THROUGH : ModeRecord2::BYPASS, 1, MODE_FIELD_PASS_THROUGH, 0};
    case Channel_Audio_Type:
        // The main record has no audio type, so the span is empty, just as for an attribute that
        // is not listed.
        return main ? ModeFieldSpan{} : ModeFieldSpan{ModeRecord2::AUDIO_TYPE, 1, MODE_FIELD_AUDIO_TYPE, 0};
    default:
        return {};
    }
}
