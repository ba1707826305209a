// patterns.h: the slot patterns of the fly and mark games, with the points of each slot.
#pragma once

#include <array>
#include <string_view>

#include "core/localized.h"
#include "core/keys.h"

namespace yubisaki {

// A pattern as the caption shows it, and what striking its left, middle
// and right slot (Z, X, C) adds to the score.
struct SlotPattern {
    std::string_view text;
    std::array<int, 3> points;

    constexpr int pointsFor(GameKey key) const { return points[static_cast<std::size_t>(slotOf(key) - 1)]; }
};

// Games 1 to 4: a fly is worth 1, an empty slot costs 1.
inline constexpr std::array<SlotPattern, 8> flyPatterns{{
    {translatable("[　　・　　・　　]"), {-1, -1, -1}},  // 1
    {translatable("[ハエ・　　・　　]"), {1, -1, -1}},   // 2
    {translatable("[　　・ハエ・　　]"), {-1, 1, -1}},   // 3
    {translatable("[　　・　　・ハエ]"), {-1, -1, 1}},   // 4
    {translatable("[ハエ・ハエ・　　]"), {1, 1, -1}},    // 5
    {translatable("[　　・ハエ・ハエ]"), {-1, 1, 1}},    // 6
    {translatable("[ハエ・　　・ハエ]"), {1, -1, 1}},    // 7
    {translatable("[ハエ・ハエ・ハエ]"), {1, 1, 1}},     // 8
}};

// Games 5 to 7: the circle is worth 5, the empty slot costs 1, the cross 10.
inline constexpr std::array<SlotPattern, 6> markPatterns{{
    {translatable("[〇・×・　]"), {5, -10, -1}},  // 1
    {translatable("[〇・　・×]"), {5, -1, -10}},  // 2
    {translatable("[　・〇・×]"), {-1, 5, -10}},  // 3
    {translatable("[　・×・〇]"), {-1, -10, 5}},  // 4
    {translatable("[×・〇・　]"), {-10, 5, -1}},  // 5
    {translatable("[×・　・〇]"), {-10, -1, 5}},  // 6
}};

}  // namespace yubisaki
