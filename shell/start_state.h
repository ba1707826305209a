// start_state.h: what an earlier game of a run leaves that the next game reads, and the `set` lines that carry it in a replay.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/replay.h"

namespace yubisaki {

class Program;

// The state a game starts from besides the fresh start values that its
// Ready countdown gives it: the menu's title (DispText, which the game
// windows show), the count of ticks that some games go on from (TickCount),
// and every one of the own variables of its window, which survive the
// window's closing. A replay carries this in `set` lines before its X, so
// that it plays the game exactly whatever game came before it.
ReplayStart startStateOf(const Program& program, int menuIndex);

// The `set` lines that give a fresh program the start state, one per value
// that is not a fresh program's already; DispText only when it is no title
// the menu shows (a replay's menu steps show those).
std::vector<std::string> startLines(const ReplayStart& start);

// What a `set` line sets: "DispText" (a JSON string), "TickCount" (a whole
// number), or "WINDOW.VARIABLE", a game window's own variable as the state
// event names it (its value as the state event lists it, without the
// brackets: numbers, true or false, the elements of an array one by one).
// Only at the menu, between games. Why not, when it cannot be set.
std::optional<std::string> setStartValue(Program& program, std::string_view variable, std::string_view values);

// What a replay's `set` line says, into `start`; false when it is none of the start state's.
bool noteStartLine(ReplayStart& start, std::string_view variable, std::string_view values);

}  // namespace yubisaki
