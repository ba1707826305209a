// robots.cpp: games 21 and 22, strike a robot's letters in the order A, B, C or Z, Y, X.
#include <array>
#include <string>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"
#include "games/numbers/felse.h"
#include "games/widest_figures.h"
#include "shell/game_table.h"

namespace yubisaki {

namespace {

// One arrangement of the letters: the step at which each slot is struck,
// and the robot as shown at steps 1, 2 and 3 in game 21 and in game 22.
struct Arrangement {
    std::array<Int16, 3> order;  // left, middle, right
    std::array<std::string_view, 3> abc;
    std::array<std::string_view, 3> zyx;
};

constexpr std::array<Arrangement, 6> arrangements{{
    {{1, 2, 3},
     {translatable("[Ａ・Ｂ・Ｃ]"), translatable("[　・Ｂ・Ｃ]"), translatable("[　・　・Ｃ]")},
     {translatable("[Ｚ・Ｙ・Ｘ]"), translatable("[　・Ｙ・Ｘ]"), translatable("[　・　・Ｘ]")}},
    {{1, 3, 2},
     {translatable("[Ａ・Ｃ・Ｂ]"), translatable("[　・Ｃ・Ｂ]"), translatable("[　・Ｃ・　]")},
     {translatable("[Ｚ・Ｘ・Ｙ]"), translatable("[　・Ｘ・Ｙ]"), translatable("[　・Ｘ・　]")}},
    {{2, 1, 3},
     {translatable("[Ｂ・Ａ・Ｃ]"), translatable("[Ｂ・　・Ｃ]"), translatable("[　・　・Ｃ]")},
     {translatable("[Ｙ・Ｚ・Ｘ]"), translatable("[Ｙ・　・Ｘ]"), translatable("[　・　・Ｘ]")}},
    {{2, 3, 1},
     {translatable("[Ｂ・Ｃ・Ａ]"), translatable("[Ｂ・Ｃ・　]"), translatable("[　・Ｃ・　]")},
     {translatable("[Ｙ・Ｘ・Ｚ]"), translatable("[Ｙ・Ｘ・　]"), translatable("[　・Ｘ・　]")}},
    {{3, 1, 2},
     {translatable("[Ｃ・Ａ・Ｂ]"), translatable("[Ｃ・　・Ｂ]"), translatable("[Ｃ・　・　]")},
     {translatable("[Ｘ・Ｚ・Ｙ]"), translatable("[Ｘ・　・Ｙ]"), translatable("[Ｘ・　・　]")}},
    {{3, 2, 1},
     {translatable("[Ｃ・Ｂ・Ａ]"), translatable("[Ｃ・Ｂ・　]"), translatable("[Ｃ・　・　]")},
     {translatable("[Ｘ・Ｙ・Ｚ]"), translatable("[Ｘ・Ｙ・　]"), translatable("[Ｘ・　・　]")}},
}};

// RobotStep 0 is the start of a game, 4 a robot fully struck.
constexpr Int16 robotDone = 4;

std::string robotCaption(std::string_view robot, Fixed4 time, Fixed4 robotsLeft) {
    return localized(robot) + localized("　タイム ") + plainText(time) + localized("　ノルマ ") + plainText(robotsLeft);
}

}  // namespace

std::vector<std::string> Felse::robotCaptions(int gameNo) {
    // Until the first robot shows, the menu's title stands in its place.
    std::vector<std::string> captions{robotCaption(gameOf(gameNo).catalogue.title, widestCount(4), widestCount(1))};
    for (const Arrangement& arrangement : arrangements)
        for (const std::string_view robot : gameNo == 22 ? arrangement.zyx : arrangement.abc)
            captions.push_back(robotCaption(robot, widestCount(4), widestCount(1)));
    return captions;
}

// Score is the time taken, a tick a point.
void Felse::robotTick() {
    m.Score += 1;
    ABCman();
}

void Felse::ABCman() {
    if (RobotStep == 0 || RobotStep == robotDone) {
        // A new robot; it shows from the next call on.
        m.TimeLeft -= 1;
        RobotStep = 1;
        m.RandVal = drawWhole(static_cast<int>(arrangements.size()), 1);
        if (const Arrangement* drawn = numbered(arrangements, m.RandVal))
            for (int slot = 1; slot <= 3; ++slot) RobotOrder(slot) = *numbered(drawn->order, slot);
    } else if (const Arrangement* shown = numbered(arrangements, m.RandVal)) {
        const auto& texts = m.GameNo == 22 ? shown->zyx : shown->abc;
        if (const std::string_view* text = numbered(texts, RobotStep)) m.DispText = std::string(*text);
    }
    caption(robotCaption(m.DispText, m.Score, m.TimeLeft));
}

// A right strike clears its letter at once (or brings the next robot); a
// wrong one costs 3 and shows with the next tick.
void Felse::strike(int slot) {
    if (RobotStep == RobotOrder(slot)) {
        ++RobotStep;
        ABCman();
    } else {
        m.Score += 3;
    }
}

}  // namespace yubisaki
