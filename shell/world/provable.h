// provable.h: which kept games a world board can prove, and each game's best of them; no network, no keys.
#pragma once

#include <map>
#include <string>

#include "shell/history.h"
#include "shell/replay.h"

namespace yubisaki::world {

// Whether a fresh copy of the program reaches this start by playing the
// replay's own first steps: no count or window's variable carried over, and
// a title the menu shows (the replay steps the menu to it and lets it show).
bool freshCopyStart(const ReplayStart& start);

// Why a kept game cannot go to the board, before anything is sent (empty: it can).
std::string ineligibility(const HistoryEntry& entry);

// Each game's best kept game that a server can prove, by the game's rule.
std::map<int, const HistoryEntry*> bestProvable(const History& history);
// Those entries as a history of their own, in order. What bestProvable
// finds in a history and the games played after it, it finds as well in
// this of the history and those games, so that a long history is not read
// again for each game that is added.
History provableBests(const History& history);

}  // namespace yubisaki::world
