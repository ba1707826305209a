// headless.h: the scripting front end: commands on standard input, JSON Lines on standard output.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/front_end.h"

namespace yubisaki {

// The commands and their limits are the script grammar's (shell/script.h).
// Runs the program until it ends or the input does; returns the exit status.
int runHeadless(const FrontEndOptions& options, std::istream& in, std::ostream& out);
// Plays a replay script as the interactive front ends do, on the virtual clock, and prints what happens.
int runHeadlessReplay(const FrontEndOptions& options, std::string_view script, std::ostream& out);

// A replay file played in process, as `--replay FILE --ui headless` plays
// it: what a program that checks games sent to it calls.
struct PlayedReplay {
    std::string problem;              // why the text is no replay, in Japanese; then nothing was played
    std::string events;               // the JSON Lines the replay printed, its exit event last
    std::vector<HistoryEntry> games;  // every game it played to its end or broke off, with its replay
};
PlayedReplay playReplay(std::string replayFileText, const std::vector<GameFamily>& families,
                        std::optional<std::uint64_t> seed = 0);

}  // namespace yubisaki
