// input_rules.cpp: the joining of UTF-16 characters.
#include "frontends/windows/input_rules.h"

namespace yubisaki {

std::optional<char32_t> CharacterJoiner::feed(std::uint16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_ = unit;
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const std::uint16_t high = high_;
        high_ = 0;
        if (high == 0) return std::nullopt;
        return static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
    }
    high_ = 0;
    return unit;
}

}  // namespace yubisaki
