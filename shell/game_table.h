// game_table.h: the thirty-three games, one row each: window, title, rules, start values, result, record rule.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/fixed4.h"
#include "shell/one_based.h"

namespace yubisaki {

inline constexpr int gameCount = 33;

// Whether a number names one of the games, 1 to 33.
constexpr bool isGameNumber(int number) { return number >= 1 && number <= gameCount; }

// A record for each game, by its number.
using RecordTable = OneBased<Fixed4, gameCount>;

// What the menu shows at a position, and the rules messages shown one after
// another when its game starts.
struct CatalogueEntry {
    std::string_view title;
    std::array<std::string_view, 4> rules;
    int ruleCount;
};

// Where the start of a game puts random draws.
enum class DealInto {
    nothing,
    target,  // one draw into RandVal and SubCount, the level count LoopIdx2 back to 0
    cards,   // one draw into each of Cards(1) to Cards(7), on LoopIdx
    tiles,   // one draw into each of Tiles(1) to Tiles(8), on LoopIdx
};

// Each draw a whole number from `lowest` to lowest + range - 1.
struct Deal {
    DealInto into = DealInto::nothing;
    int range = 0;
    int lowest = 0;
};

// What ReadyLoop sets when play starts; an empty column leaves its variable as it is.
struct StartValues {
    Fixed4 timeLeft;
    std::optional<Fixed4> score{};
    std::optional<Fixed4> subCount{};
    int tickCount = 0;
    std::optional<std::array<int, 2>> numbers{};  // NumLeft, NumRight
    std::string_view dispText{};
    Deal deal{};
};

// What a result message shows between its two texts.
enum class Shows { nothing, score, timeLeft };

struct ResultLine {
    std::string_view before;
    Shows value = Shows::nothing;
    std::string_view after{};
};

// How a result is told: as a count, as won when Score is above 0, or by
// Score against TimeLeft (the computer's score) as won, drawn or lost.
enum class Judged { count, scoreAboveZero, scoreAgainstTimeLeft };

struct ResultText {
    Judged judged;
    ResultLine won;  // the only line of a count
    ResultLine lost{};
    ResultLine drawn{};
    std::string_view unit{};  // what Score counts, where no result line names it (baseball's runs)
};

// Which result replaces a record: a higher score, a lower one, a lower one
// above 0, or (keeping the last good result, not the best) any score above 0,
// any win over the computer.
enum class RecordRule { Higher, Lower, LowerAboveZero, SavedWhenPositive, SavedWhenWon };

struct Game {
    int number;
    std::string_view window;  // the window of the game's family, by the name the family registered
    CatalogueEntry catalogue;
    StartValues start;
    ResultText result;
    RecordRule record;
};

// Game 1 to 33; any other number throws.
const Game& gameOf(int gameNo);

}  // namespace yubisaki
