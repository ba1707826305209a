// played_runs.h: real runs to judge: the corpus's games played through the protocol, as the history kept them.
#pragma once

#include <string>
#include <vector>

#include "shell/history.h"

namespace yubisaki::testing {

// Every game the corpus plays to its result, in the corpus's order; read once.
const std::vector<HistoryEntry>& corpusRuns();

// A run of `game` whose replay starts as a fresh copy starts; fails the test when there is none.
const HistoryEntry& freshRunOf(int game);

// Whether the replay starts from a fresh copy's start state.
bool startsFresh(const HistoryEntry& entry);

// `count` runs that a server proves (with the key limit lifted: the corpus
// is a machine's play), each with inputs of its own: fresh corpus runs with
// keys no game heeds pressed between their ticks.
std::vector<HistoryEntry> distinctProvenRuns(int count);

}  // namespace yubisaki::testing
