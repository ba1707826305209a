// fixed4.cpp: exact arithmetic and the texts of Fixed4.
#include "core/fixed4.h"

#include <cstdlib>
#include <limits>
#include <ostream>

namespace yubisaki {

namespace {
// Half away from zero, on a wide intermediate so no product overflows.
__extension__ using Wide = __int128;

std::int64_t roundedQuotient(Wide numerator, Wide denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide magnitude = numerator < 0 ? -numerator : numerator;
    const Wide rounded = (magnitude + denominator / 2) / denominator;
    return static_cast<std::int64_t>(numerator < 0 ? -rounded : rounded);
}

std::string digitsOf(std::uint64_t value) { return std::to_string(value); }
}  // namespace

Fixed4 operator*(Fixed4 a, Fixed4 b) {
    return Fixed4::fromUnits(roundedQuotient(static_cast<Wide>(a.units_) * b.units_, Fixed4::unitsPerOne));
}

Fixed4 operator/(Fixed4 a, std::int64_t divisor) { return Fixed4::fromUnits(roundedQuotient(a.units_, divisor)); }

std::string Fixed4::text() const {
    const bool negative = units_ < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    std::string result = negative ? "-" : "";
    result.append(digitsOf(magnitude / unitsPerOne));
    std::uint64_t fraction = magnitude % unitsPerOne;
    if (fraction != 0) {
        std::string decimals = digitsOf(fraction);
        decimals.insert(0, 4 - decimals.size(), '0');
        while (decimals.back() == '0') decimals.pop_back();
        result.append(".").append(decimals);
    }
    return result;
}

std::string Fixed4::oneDecimal() const {
    const std::int64_t tenthsRounded = roundedQuotient(units_, 1000);
    const bool negative = tenthsRounded < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(tenthsRounded) : static_cast<std::uint64_t>(tenthsRounded);
    std::string result = negative ? "-" : "";
    result.append(digitsOf(magnitude / 10)).append(".").append(digitsOf(magnitude % 10));
    return result;
}

std::optional<Fixed4> Fixed4::parse(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t units = 0;
    int wholeDigits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++wholeDigits) {
        units = units * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (units > limit / unitsPerOne) return std::nullopt;
    }
    units *= unitsPerOne;
    int decimals = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::uint64_t scale = unitsPerOne / 10;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++decimals) {
            if (decimals == 4) return std::nullopt;  // more places than a record holds
            units += static_cast<std::uint64_t>(text[at] - '0') * scale;
            scale /= 10;
        }
    }
    if (at != text.size() || wholeDigits + decimals == 0 || units > limit) return std::nullopt;
    const auto value = static_cast<std::int64_t>(units);
    return fromUnits(negative ? -value : value);
}

std::ostream& operator<<(std::ostream& out, Fixed4 value) { return out << value.text(); }

}  // namespace yubisaki
