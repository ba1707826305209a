// fixed4_test.cpp: exact arithmetic and the two texts of Fixed4.
#include <gtest/gtest.h>

#include "core/fixed4.h"

namespace yubisaki {
namespace {

TEST(Fixed4, ThirtyTenthsFromThreeReachExactlyZero) {
    Fixed4 clock = 3;
    for (int step = 0; step < 30; ++step) clock -= Fixed4::tenths(1);
    EXPECT_EQ(clock, 0);
    EXPECT_TRUE(clock <= 0);
    clock -= Fixed4::tenths(1);
    EXPECT_LT(clock, 0);
}

TEST(Fixed4, PlainDecimalText) {
    const std::pair<Fixed4, const char*> cases[] = {
        {0, "0"},
        {12, "12"},
        {-4, "-4"},
        {Fixed4::tenths(3), "0.3"},
        {Fixed4::fromUnits(-2500), "-0.25"},
        {Fixed4::fromUnits(15000), "1.5"},
        {Fixed4::fromUnits(1), "0.0001"},
        {Fixed4::fromUnits(9990000), "999"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.text(), text) << value.units();
}

TEST(Fixed4, OneDecimalPatternRoundsHalfAwayFromZero) {
    const std::pair<Fixed4, const char*> cases[] = {
        {0, "0.0"},
        {Fixed4::tenths(29), "2.9"},
        {Fixed4::tenths(599), "59.9"},
        {Fixed4::fromUnits(500), "0.1"},
        {Fixed4::fromUnits(449), "0.0"},
        {Fixed4::fromUnits(-500), "-0.1"},
        {Fixed4::fromUnits(-400), "0.0"},  // no negative zero
        {Fixed4::fromUnits(149999), "15.0"},
        {-3, "-3.0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.oneDecimal(), text) << value.units();
}

TEST(Fixed4, ProductsAndQuotientsAreExactWhereTheResultFits) {
    EXPECT_EQ(Fixed4(19) * Fixed4(19) / 100, Fixed4::fromUnits(36100));                // 3.61
    EXPECT_EQ(Fixed4(21) + Fixed4(21) * Fixed4(21) / 100, Fixed4::fromUnits(254100));  // 25.41
    EXPECT_EQ(Fixed4::fromUnits(15) * Fixed4::fromUnits(5000), Fixed4::fromUnits(8));  // 0.00075 rounds up
    EXPECT_EQ(Fixed4(-7) / 2, Fixed4::fromUnits(-35000));
}

TEST(Fixed4, FloorGoesTowardMinusInfinity) {
    EXPECT_EQ(Fixed4::fromUnits(254100).floor(), 25);
    EXPECT_EQ(Fixed4::fromUnits(-1400).floor(), -1);
    EXPECT_EQ(Fixed4(-3).floor(), -3);
}

TEST(Fixed4, ParseAcceptsRecordsAndRejectsAnythingElse) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"999", 9990000},
        {"1.5", 15000},
        {"-4", -40000},
        {".5", 5000},
        {"-0.25", -2500},
        {"+3", 30000},
        {"12.", 120000},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.23456", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& [text, units] : cases) {
        const auto parsed = Fixed4::parse(text);
        ASSERT_EQ(parsed.has_value(), units.has_value()) << text;
        if (units) {
            EXPECT_EQ(parsed->units(), *units) << text;
        }
    }
}

TEST(Fixed4, ComparesWithWholeNumbers) {
    EXPECT_TRUE(Fixed4::tenths(1) > 0);
    EXPECT_TRUE(Fixed4(25) == 25);
    EXPECT_FALSE(Fixed4::tenths(-1) == 0);
}

}  // namespace
}  // namespace yubisaki
