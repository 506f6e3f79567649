// Parameter record of one curve point (an EQ band or a crossover filter) and
// the codes stored in it.
#pragma once

#include <cstdint>

#include <QMetaType>

// Point kinds (word 0). Set when a point is registered; updates never change it.
enum PointKind : std::int32_t {
    POINT_KIND_BAND = 0,
    POINT_KIND_LPF = 1,
    POINT_KIND_HPF = 2,
};

// Filter codes (word 1). Codes 3..18 are second-order pass shapes whose dB
// values are scaled by a slope factor; in 3..6 the low-pass code is the odd
// one, in 7..18 the high-pass code is.
enum FilterType : std::int32_t {
    FILTER_PEAKING = 0,
    FILTER_LOW_SHELF = 1,
    FILTER_HIGH_SHELF = 2,
    FILTER_LPF_12DB = 3,
    FILTER_HPF_12DB = 4,
    FILTER_LPF_24DB = 5,
    FILTER_HPF_24DB = 6,
    FILTER_HPF_6DB = 7,
    FILTER_LPF_6DB = 8,
    FILTER_HPF_18DB = 9,
    FILTER_LPF_18DB = 10,
    FILTER_HPF_30DB = 11,
    FILTER_LPF_30DB = 12,
    FILTER_HPF_36DB = 13,
    FILTER_LPF_36DB = 14,
    FILTER_HPF_42DB = 15,
    FILTER_LPF_42DB = 16,
    FILTER_HPF_48DB = 17,
    FILTER_LPF_48DB = 18,
};
constexpr int FILTER_TYPE_COUNT = 19;

// Crossover family (word 6), as sent to the device.
enum PassFilterType : std::int32_t {
    PASS_LINKWITZ = 0,
    PASS_BESSEL = 1,
    PASS_BUTTERWORTH = 2,
};

// Crossover slope code (word 7), as sent to the device.
enum PassSlope : std::int32_t {
    SLOPE_12DB = 1,
    SLOPE_24DB = 3,
    SLOPE_36DB = 5,
    SLOPE_48DB = 7,
};

// Point ids: EQ bands are 1..N, the two crossover points follow.
constexpr int LPF_POINT_ID = 2049;  // handle "L"
constexpr int HPF_POINT_ID = 2050;  // handle "H"
// Not a point id: "the whole band panel changed" in evt_ConfigChanged.
constexpr int ALL_BANDS_ID = 9999;

// Eight 32-bit words, passed and stored by value; callers fill it word by word.
struct CurveInfo {
    std::int32_t kind;        // 0: PointKind
    std::int32_t filterType;  // 1: FilterType
    float q;                  // 2: quality factor; the slope S of a shelf
    float gain;               // 3: dB (0 for the pass points)
    float freq;               // 4: centre or corner frequency, Hz
    float spare;              // 5: stored and copied, read by nothing
    std::int32_t passType;    // 6: PassFilterType of a pass point
    std::int32_t passSlope;   // 7: PassSlope code of a pass point
};
static_assert(sizeof(CurveInfo) == 32, "CurveInfo is eight 32-bit words");

Q_DECLARE_METATYPE(CurveInfo)
