// fixed4.h: the signed fixed-point decimal with four places of clocks, scores and records.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace yubisaki {

class Fixed4 {
public:
    static constexpr std::int64_t unitsPerOne = 10000;

    constexpr Fixed4() = default;
    // Implicit, so that a clock compares with a whole number: TimeLeft == 0.
    constexpr Fixed4(std::int64_t whole) : units_(whole * unitsPerOne) {}  // NOLINT

    static constexpr Fixed4 fromUnits(std::int64_t units) {
        Fixed4 value;
        value.units_ = units;
        return value;
    }
    static constexpr Fixed4 tenths(std::int64_t count) { return fromUnits(count * 1000); }

    constexpr std::int64_t units() const { return units_; }

    constexpr Fixed4 operator-() const { return fromUnits(-units_); }
    constexpr Fixed4& operator+=(Fixed4 other) {
        units_ += other.units_;
        return *this;
    }
    constexpr Fixed4& operator-=(Fixed4 other) {
        units_ -= other.units_;
        return *this;
    }
    friend constexpr Fixed4 operator+(Fixed4 a, Fixed4 b) { return a += b; }
    friend constexpr Fixed4 operator-(Fixed4 a, Fixed4 b) { return a -= b; }
    // Rounded half away from zero to four places; exact whenever the true
    // product has at most four decimals.
    friend Fixed4 operator*(Fixed4 a, Fixed4 b);
    // Rounded half away from zero to four places.
    friend Fixed4 operator/(Fixed4 a, std::int64_t divisor);

    friend constexpr auto operator<=>(Fixed4, Fixed4) = default;
    friend constexpr bool operator==(Fixed4, Fixed4) = default;

    // The largest whole number not above the value.
    constexpr std::int64_t floor() const {
        const std::int64_t whole = units_ / unitsPerOne;
        return (units_ % unitsPerOne < 0) ? whole - 1 : whole;
    }
    constexpr bool isWhole() const { return units_ % unitsPerOne == 0; }
    double toDouble() const { return static_cast<double>(units_) / unitsPerOne; }

    // Plain decimal text: 12, 0.3, -4, -0.25.
    std::string text() const;
    // The pattern "0.0": one decimal, half away from zero: 2.9, 0.0, 59.9, -0.1.
    std::string oneDecimal() const;

    // A decimal number as written in the records file: an optional sign,
    // digits, an optional point and up to four decimals. Anything else,
    // or a value out of range, gives nothing.
    static std::optional<Fixed4> parse(std::string_view text);

private:
    std::int64_t units_ = 0;
};

// For test failures and logs: the plain decimal text.
std::ostream& operator<<(std::ostream& out, Fixed4 value);

}  // namespace yubisaki
