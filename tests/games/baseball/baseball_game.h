// baseball_game.h: game 33 in play on a scripted platform, with the pitches and swings the tests repeat.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "games/baseball/fneo.h"
#include "support/test_program.h"

namespace yubisaki::testing {

inline constexpr const char* emptyTrack = "[　　　　　　　]投";

// The track with the ball at `ballPos` (1 to 7).
std::string trackAt(int ballPos);

struct BaseballGame {
    // Play has begun: the first caption is up and the rules boxes are cleared.
    BaseballGame();

    // The half inning and the situation to play from.
    void set(bool topHalf, int inning, int playerRuns, int computerRuns);
    void setBases(std::array<bool, 3> bases);

    // The next tick throws: the pitch wait is about to run out.
    void throwOnNextTick();
    // Bottom half: the computer throws `pitchType` (its draw is forced).
    void computerThrows(int pitchType);
    // Top half: the player throws `pitchType` (X pressed before the pitch),
    // the computer batter draws the given swing, read and timing.
    void playerThrows(int pitchType, int comSwing, int comRead, int comTiming);
    // Ticks until the ball is at `ballPos`.
    void ballTo(int ballPos);
    // Bottom half, whole at-bat: swing type chosen with X, the computer's
    // pitch, X when the ball is at `ballPos` with the die forced.
    void swingAt(int ballPos, int swingType, int die, int pitchType = 1);
    // Ticks until the pitch is over, called or swung at; at most one pitch long.
    void finishPitch();

    std::array<bool, 3> bases() const;
    bool ended() const { return !t.program.isOpen(win::Fneo); }

    TestProgram t;
    Fneo& f;
};

}  // namespace yubisaki::testing
