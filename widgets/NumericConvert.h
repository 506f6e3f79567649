// Conversions of untrusted floating-point numbers to integers: truncation
// toward zero that saturates at the int range and reads NaN as 0, so a
// value from the device or the user can never overflow a conversion.
#pragma once

#include <cmath>
#include <limits>

inline int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
