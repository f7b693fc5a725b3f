#pragma once
// Counters that stop at the ends of int's range instead of wrapping: coins,
// gems, star totals, session counts and play time grow without a bound the
// game controls (purchases, rewards, years of play, a doctored file), and a
// signed overflow is undefined behaviour.
#include <climits>
#include <cmath>

namespace eng {

// a + b, held within INT_MIN..INT_MAX.
constexpr int saturatingAdd(int a, int b) {
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    if (b < 0 && a < INT_MIN - b) return INT_MIN;
    return a + b;
}

// A number as an int: truncated toward zero and held within int's range;
// NaN is 0.
inline int saturatingInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace eng
