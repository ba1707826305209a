// front_end.h: what every front end is given to build and run the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform.h"
#include "shell/program.h"
#include "shell/replay.h"

namespace yubisaki {

struct FrontEndOptions {
    ProgramOptions program;             // the records file and the game windows
    std::optional<std::uint64_t> seed;  // none: the generator starts from entropy
    // The language of the texts, chosen at start-up; a front end with a copy
    // of the system of its own (the desktop module) sets it again.
    std::string_view language = "ja";  // a code that lives as long as the program
};

// The options a replay plays with: `options`, against the records its game was played against.
FrontEndOptions replayOptions(FrontEndOptions options, const ReplayFile& replay);

// A game of the player's history, to play back in front of the player's own.
struct KeptReplay {
    FrontEndOptions options;  // the player's, against the records the game was played against
    std::string script;
};
// The kept game numbered `entry` in the history beside `player`'s records;
// none when it has no replay, once `teller` has shown the player why.
std::optional<KeptReplay> findKeptReplay(Platform& teller, const FrontEndOptions& player, int entry);

}  // namespace yubisaki
