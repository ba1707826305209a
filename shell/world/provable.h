// provable.h: which kept games a world board can prove, and each game's best of them; no network, no keys.
#pragma once

#include <string>
#include <vector>

#include "shell/history.h"
#include "shell/replay.h"

namespace yubisaki::world {

// Whether a fresh copy of the program reaches this start by playing the
// replay's own first steps: no count or window's variable carried over, and
// a title the menu shows (the replay steps the menu to it and lets it show).
bool freshCopyStart(const ReplayStart& start);

// Why a kept game cannot go to the board, before anything is sent (empty: it can).
std::string ineligibility(const HistoryEntry& entry);

// Every kept game that a server can prove, in the history's order.
std::vector<const HistoryEntry*> provableEntries(const History& history);

}  // namespace yubisaki::world
