// verifier.h: a claimed run played again on the engine from a fresh start, and judged by what it reaches.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/fixed4.h"
#include "shell/game_table.h"

namespace yubisaki::server {

// Why a run is refused; each has a stable code for programs.
enum class Refusal {
    notAReplay,     // lines that are no step of a replay, or over a limit of the script
    startState,     // it needs what an earlier game of its run left behind
    wrongGame,      // it plays another game than the one claimed
    noResult,       // it ends, or is broken off, before its game's result
    resultDiffers,  // the engine reaches another result than the one claimed
    noRecord,       // a result that does not count under its game's rule (nothing hit, a lost game)
    inhumanInput,   // more key events of one key in one tick than a key can repeat
    missingDraws,   // the game draws a random number the replay does not give
    tooLong,        // over the CPU time or the ticks a run may take
};
std::string_view refusalCode(Refusal refusal);

struct VerifyLimits {
    std::chrono::milliseconds cpu{2000};  // CPU time of one verification
    int ticks = 200'000;                  // ticks in a script: hours of play, beyond any game
    int holdRepeats = 1000;               // the repeats of one `hold`
    // Key events of one key (downs, presses or releases, each counted apart)
    // that a game window may receive between two of its ticks, per game.
    std::array<int, gameCount + 1> keysPerTick = defaultKeysPerTick();

    static constexpr std::array<int, gameCount + 1> defaultKeysPerTick() {
        std::array<int, gameCount + 1> limits{};
        limits.fill(defaultKeyLimit);
        return limits;
    }
    // 50 a second at 100 ms ticks: above the fastest auto-repeat a
    // keyboard is set to (Windows tops out near 30) and any hand.
    static constexpr int defaultKeyLimit = 5;
};

struct RunClaim {
    int game = 0;
    Fixed4 result;
    std::string_view replay;  // the script the history keeps
};

struct Verdict {
    std::optional<Refusal> refusal;  // none: proven
    std::string detail;              // for the sender: what was found
    Fixed4 reached;                  // the result the engine reached, when it reached one
    // The engine's own recording of the game it played: the same for every
    // script that makes the same inputs, so two copies of one run compare equal.
    std::string recorded;
    bool proven() const { return !refusal; }
};

Verdict verifyRun(const RunClaim& claim, const VerifyLimits& limits = {});

}  // namespace yubisaki::server
