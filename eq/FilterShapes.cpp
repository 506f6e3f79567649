/*
 * Computes the dB response of one filter across the plot columns. The biquads are all designed at
 * the fixed angle pi/2, which puts a shape's centre at sample 256; the point's frequency takes no
 * part in the coefficients, and the caller's centre column decides where the shape lands.
 * computeShape first tries the last result of its thread. Otherwise the coefficients are evaluated
 * over a table of phi values, placed around the centre column and scaled for the slope, and a
 * result with not-a-number in it becomes 0 dB throughout.
 */
#include "FilterShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "CurveInfo.h"

namespace {

// cos(pi/2) as the nearest double, and -2 cos w0 as a single-precision value.
constexpr double COS_W0 = 6.123233995736766e-17;
constexpr float MINUS_TWO_COS_W0 = -1.2246469e-16f;
// pi / 512: one sample step.
constexpr double SAMPLE_STEP = 0.006135923151542565;
// phi at x = 1 and x = 511, held by the flat ends of squeezed shapes.
constexpr double PHI_FIRST = 3.764943479771468e-05;
constexpr double PHI_LAST = 3.9999623505652027;

using PhiTable = std::array<double, SHAPE_SAMPLE_COUNT>;

// Sample positions of a shape whose transition is squeezed into
// [edge, 512 - edge]: flat outside, stretched by 256 / width inside.
PhiTable squeezedTable(int edge, int width)
{
    PhiTable t{};
    // Edge plus width has to be 256, as both callers have it, or the halves would not meet at the
    // centre. With edge 120 and width 136, sample 188 reads position 68 / 136 * 256 = 128 and
    // sample 324 reads 384.
    const int upper = SHAPE_CENTRE_SAMPLE + width;
    for (int i = 0; i < SHAPE_SAMPLE_COUNT; ++i) {
        if (i <= SHAPE_CENTRE_SAMPLE) {
            t[i] = i < edge ? PHI_FIRST
                            : shapePhi(static_cast<double>(i - edge) / width * 256.0);
        } else {
            t[i] = i > upper ? PHI_LAST
                             : shapePhi(static_cast<double>(i - SHAPE_CENTRE_SAMPLE) / width * 256.0 + 256.0);
        }
    }
    return t;
}

const PhiTable &peakingPhi()
{
    // Built on the first call and constant from then on; initialisation of a local static is
    // thread-safe.
    static const PhiTable table = [] {
        PhiTable t{};
        for (int i = 0; i < SHAPE_SAMPLE_COUNT; ++i)
            t[i] = shapePhi(i);
        return t;
    }();
    return table;
}

const PhiTable &shelfPhi()
{
    static const PhiTable table = squeezedTable(120, 136);
    return table;
}

const PhiTable &passPhi()
{
    static const PhiTable table = squeezedTable(140, 116);
    return table;
}

// Divides by a0 rounded to single precision; the numerators stay double
// until the quotient is stored.
BiquadCoefficients normalised(double b0, double b1, double b2, float a0, double a1, double a2)
{
    // Dividing numerator and denominator by the same a0 leaves the response as it was, so a0 can
    // be stored as 1.
    BiquadCoefficients c;
    c.a0 = 1.0f;
    c.a1 = static_cast<float>(a1 / a0);
    c.a2 = static_cast<float>(a2 / a0);
    c.b0 = static_cast<float>(b0 / a0);
    c.b1 = static_cast<float>(b1 / a0);
    c.b2 = static_cast<float>(b2 / a0);
    return c;
}

struct ShelfTerms {
    double A;
    double k;
};

// The stored Q serves as the shelf slope S here. With S = 1 the root is sqrt(2) and alpha 0.707 at
// any gain. A steep S with a large gain makes the radicand negative (at 12 dB, S above about 5);
// the resulting not-a-number spreads to the coefficients and computeShapeOnce clears the shape.
ShelfTerms shelfTerms(float gain, float q)
{
    const double A = std::pow(10.0, gain / 40.0);
    const double S = q;
    const double alpha = 0.5 * std::sqrt((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
    return {A, 2.0 * std::sqrt(A) * alpha};
}

}  // namespace

// Equals 2 - 2 cos w for w = x * pi / 512: 0 at x = 0, 2 at the centre sample, 4 at x = 512. The
// sine form keeps precision near 0, where 1 - cos w would cancel.
double shapePhi(double x)
{
    const double s = 2.0 * std::sin(x * SAMPLE_STEP * 0.5);
    return s * s;
}

// Squared magnitude of numerator and denominator, each written as a quadratic in phi by
// substituting cos w = 1 - phi / 2, so no trigonometry is needed per sample. At phi = 0 only the
// squared coefficient sums remain, the gain at zero frequency.
double biquadMagnitudeDb(const BiquadCoefficients &c, double phi)
{
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2;
    const double a0 = c.a0, a1 = c.a1, a2 = c.a2;
    const double sb = b0 + b1 + b2;
    const double nb = sb * sb;
    const double mb = b1 * (b0 + b2) + 4.0 * b0 * b2;
    const double pb = b0 * b2;
    const double sa = a0 + a1 + a2;
    const double na = sa * sa;
    const double ma = a1 * (a0 + a2) + 4.0 * a0 * a2;
    const double pa = a0 * a2;
    return 10.0 * std::log10(nb + (pb * phi - mb) * phi) - 10.0 * std::log10(na + (pa * phi - ma) * phi);
}

BiquadCoefficients designPeaking(float /*freq*/, float gain, float q)
{
    // The root of the linear gain: at the centre the response is A * A, which is exactly gain in
    // dB.
    const double A = std::pow(10.0, gain / 40.0);
    // The graph draws a band 2.8 times narrower than its stored Q.
    const float qScaled = static_cast<float>(q / 0.35714285714285715);
    const double alpha = 1.0 / (2.0 * qScaled);
    const float a0 = static_cast<float>(1.0 + alpha / A);
    return normalised(1.0 + alpha * A, MINUS_TWO_COS_W0, 1.0 - alpha * A, a0, MINUS_TWO_COS_W0, 1.0 - alpha / A);
}

// With A from shelfTerms, the low end settles at A * A, the full gain, and the high end at 0 dB.
BiquadCoefficients designLowShelf(float /*freq*/, float gain, float q)
{
    const ShelfTerms t = shelfTerms(gain, q);
    const double A = t.A, k = t.k, c0 = COS_W0;
    const float a0 = static_cast<float>((A + 1) + (A - 1) * c0 + k);
    return normalised(A * ((A + 1) - (A - 1) * c0 + k), 2 * A * ((A - 1) - (A + 1) * c0),
                      A * ((A + 1) - (A - 1) * c0 - k), a0, -2 * ((A - 1) + (A + 1) * c0),
                      (A + 1) + (A - 1) * c0 - k);
}

// Mirror image of the low shelf: the signs of the c0 and b1/a1 terms swap, so the gain is reached
// at the high end.
BiquadCoefficients designHighShelf(float /*freq*/, float gain, float q)
{
    const ShelfTerms t = shelfTerms(gain, q);
    const double A = t.A, k = t.k, c0 = COS_W0;
    const float a0 = static_cast<float>((A + 1) - (A - 1) * c0 + k);
    return normalised(A * ((A + 1) + (A - 1) * c0 + k), -2 * A * ((A - 1) + (A + 1) * c0),
                      A * ((A + 1) + (A - 1) * c0 - k), a0, 2 * ((A - 1) - (A + 1) * c0),
                      (A + 1) - (A - 1) * c0 - k);
}

BiquadCoefficients designLowPass(float /*freq*/, float /*gain*/, float q)
{
    // The response at the centre equals q: 0.707 gives about -3 dB there, before slopeFactor is
    // applied.
    const double alpha = 1.0 / (2.0 * q);
    const float a0 = static_cast<float>(1.0 + alpha);
    const double edge = (1.0 - COS_W0) / 2.0;
    return normalised(edge, 1.0 - COS_W0, edge, a0, MINUS_TWO_COS_W0, 1.0 - alpha);
}

BiquadCoefficients designHighPass(float /*freq*/, float /*gain*/, float q)
{
    const double alpha = 1.0 / (2.0 * q);
    const float a0 = static_cast<float>(1.0 + alpha);
    const double edge = (1.0 + COS_W0) / 2.0;
    return normalised(edge, -(1.0 + COS_W0), edge, a0, MINUS_TWO_COS_W0, 1.0 - alpha);
}

bool isLowPassCode(int filterType)
{
    switch (filterType) {
    case FILTER_LPF_12DB:
    case FILTER_LPF_24DB:
    case FILTER_LPF_6DB:
    case FILTER_LPF_18DB:
    case FILTER_LPF_30DB:
    case FILTER_LPF_36DB:
    case FILTER_LPF_42DB:
    case FILTER_LPF_48DB:
        return true;
    default:
        return false;
    }
}

// Takes every code in the range that is not low-pass, so it relies on the numeric order of the
// filter codes; a new code placed inside that range would count as high-pass.
bool isHighPassCode(int filterType)
{
    return filterType >= FILTER_LPF_12DB && filterType <= FILTER_LPF_48DB && !isLowPassCode(filterType);
}

// Steepness relative to the 12 dB design: 48 dB gives 48 / 12 = 4. Peaking and shelf types take
// the default of 1.
float slopeFactor(int filterType)
{
    switch (filterType) {
    case FILTER_HPF_6DB:
    case FILTER_LPF_6DB:
        return 0.5f;
    case FILTER_HPF_18DB:
    case FILTER_LPF_18DB:
        return 1.5f;
    case FILTER_LPF_24DB:
    case FILTER_HPF_24DB:
        return 2.0f;
    case FILTER_HPF_30DB:
    case FILTER_LPF_30DB:
        return 2.5f;
    case FILTER_HPF_36DB:
    case FILTER_LPF_36DB:
        return 3.0f;
    case FILTER_HPF_42DB:
    case FILTER_LPF_42DB:
        return 3.5f;
    case FILTER_HPF_48DB:
    case FILTER_LPF_48DB:
        return 4.0f;
    default:
        return 1.0f;
    }
}

bool isPassFilterOff(int filterType, float freq)
{
    // The low-pass limit is compared in single precision, the high-pass one in
    // double: 19.7 stored as a float (19.70000076) is not off.
    if (isLowPassCode(filterType))
        return freq >= 20600.0f;
    if (isHighPassCode(filterType))
        return static_cast<double>(freq) <= 19.7;
    return false;
}

namespace {

// The members of a link group receive the same record one after the other:
// the last shape is kept and handed out again for the same inputs.
struct ShapeKey {
    int filterType;
    float freq;
    float gain;
    float q;
    int centre;

    bool operator==(const ShapeKey &o) const
    {
        // Compares bytes, so padding must be zeroed first, as computeShape does. 0.0 and -0.0
        // differ here, which costs only a recomputation.
        return std::memcmp(this, &o, sizeof(ShapeKey)) == 0;
    }
};

struct LastShape {
    // Without this flag a first request with all-zero inputs would match the blank key.
    bool valid = false;
    ShapeKey key{};
    float out[CURVE_COLUMN_COUNT];
};

void computeShapeOnce(int filterType, float freq, float gain, float q, int centre, float *out);

}  // namespace

void computeShape(int filterType, float freq, float gain, float q, int centre, float *out)
{
    // One per thread, so no lock is needed.
    static thread_local LastShape last;
    ShapeKey key;
    std::memset(&key, 0, sizeof key);
    key.filterType = filterType;
    key.freq = freq;
    key.gain = gain;
    key.q = q;
    key.centre = centre;
    if (last.valid && last.key == key) {
        std::copy(last.out, last.out + CURVE_COLUMN_COUNT, out);
        return;
    }
    computeShapeOnce(filterType, freq, gain, q, centre, out);
    last.key = key;
    std::copy(out, out + CURVE_COLUMN_COUNT, last.out);
    last.valid = true;
}

namespace {

void computeShapeOnce(int filterType, float freq, float gain, float q, int centre, float *out)
{
    // Makes the early returns below yield a flat 0 dB curve.
    std::fill(out, out + CURVE_COLUMN_COUNT, 0.0f);
    if (filterType < 0 || filterType >= FILTER_TYPE_COUNT)
        return;
    if (!std::isfinite(freq) || !std::isfinite(gain) || !std::isfinite(q))
        return;

    float s[SHAPE_SAMPLE_COUNT];
    if (isPassFilterOff(filterType, freq)) {
        std::fill(s, s + SHAPE_SAMPLE_COUNT, 0.0f);
    } else {
        BiquadCoefficients c;
        const PhiTable *phi;
        switch (filterType) {
        case FILTER_PEAKING:
            c = designPeaking(freq, gain, q);
            phi = &peakingPhi();
            break;
        case FILTER_LOW_SHELF:
            c = designLowShelf(freq, gain, q);
            phi = &shelfPhi();
            break;
        case FILTER_HIGH_SHELF:
            c = designHighShelf(freq, gain, q);
            phi = &shelfPhi();
            break;
        // Any other type in range is handled as a pass filter, so a new kind of filter needs its
        // own case.
        default:
            c = isLowPassCode(filterType) ? designLowPass(freq, gain, q) : designHighPass(freq, gain, q);
            phi = &passPhi();
            break;
        }
        for (int i = 0; i < SHAPE_SAMPLE_COUNT; ++i)
            s[i] = static_cast<float>(biquadMagnitudeDb(c, (*phi)[i]));
    }

    // The loops below index out from centre; a value outside the columns would make them write
    // outside the array.
    if (centre < 0)
        centre = 0;
    else if (centre >= CURVE_COLUMN_COUNT)
        centre = CURVE_COLUMN_COUNT - 1;

    // Left half: sample 256 - k on column centre - k, s[0] beyond.
    for (int col = 0; col <= centre; ++col) {
        // With centre 100, column 0 takes s[156], column 355 takes s[511], and the columns after
        // it repeat s[511].
        const int k = centre - col;
        out[col] = k <= SHAPE_CENTRE_SAMPLE ? s[SHAPE_CENTRE_SAMPLE - k] : s[0];
    }
    // Right half: sample 256 + k on column centre + k, s[511] beyond; s[512]
    // is never placed.
    for (int col = centre + 1; col < CURVE_COLUMN_COUNT; ++col) {
        const int k = col - centre;
        out[col] = SHAPE_CENTRE_SAMPLE + k <= CURVE_COLUMN_COUNT - 1 ? s[SHAPE_CENTRE_SAMPLE + k]
                                                                     : s[CURVE_COLUMN_COUNT - 1];
    }

    // Multiplying dB values acts like chaining filters: -3 dB at the centre of a 12 dB pass filter
    // becomes -6 dB for 24 dB.
    const float factor = slopeFactor(filterType);
    bool poisoned = false;
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i) {
        out[i] *= factor;
        poisoned = poisoned || std::isnan(out[i]);
    }
    // A degenerate design (Q of 0, negative Q or S, out-of-range values)
    // yields not-a-number somewhere: the point then adds nothing.
    if (poisoned)
        std::fill(out, out + CURVE_COLUMN_COUNT, 0.0f);
}

}  // namespace
