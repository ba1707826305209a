// widest_figures.h: the figures a game's captions are sized for: the most digits its counts reach, in the widest digit.
#pragma once

#include <cstdint>

#include "core/fixed4.h"

namespace yubisaki {

constexpr std::int64_t eights(int digits) {
    std::int64_t value = 0;
    for (int digit = 0; digit < digits; ++digit) value = value * 10 + 8;
    return value;
}

// A whole number of `digits` eights, below zero where the count can go there.
constexpr Fixed4 widestCount(int digits, bool negative = false) {
    return Fixed4(negative ? -eights(digits) : eights(digits));
}

// A clock of `wholeDigits` digits before the point and one after it (88.8).
constexpr Fixed4 widestClock(int wholeDigits) { return Fixed4::tenths(eights(wholeDigits + 1)); }

}  // namespace yubisaki
