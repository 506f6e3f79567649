// A peaking band point of the curve model, as a band editor registers it.
#pragma once

#include "CurveInfo.h"

namespace eqtest {

inline CurveInfo band(float freq, float gain, float q)
{
    CurveInfo info{};
    info.kind = POINT_KIND_BAND;
    info.filterType = FILTER_PEAKING;
    info.q = q;
    info.gain = gain;
    info.freq = freq;
    return info;
}

}  // namespace eqtest
