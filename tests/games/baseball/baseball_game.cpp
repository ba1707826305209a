// baseball_game.cpp: the steps of a baseball test.
#include "baseball_game.h"

#include <gtest/gtest.h>

namespace yubisaki::testing {

std::string trackAt(int ballPos) {
    std::string track = "[";
    for (int place = 1; place <= 7; ++place) track += place == ballPos ? "○" : "　";
    return track + "]投";
}

BaseballGame::BaseballGame() : f(t.window<Fneo>(win::Fneo)) {
    t.startPlaying(33);
    t.platform.boxes.clear();
}

void BaseballGame::set(bool topHalf, int inning, int playerRuns, int computerRuns) {
    f.TopHalf = topHalf;
    f.Inning = static_cast<Int16>(inning);
    t.m.Score = playerRuns;
    t.m.TimeLeft = computerRuns;
}

void BaseballGame::setBases(std::array<bool, 3> bases) {
    for (int base = 1; base <= 3; ++base) f.Bases(base) = bases[static_cast<std::size_t>(base - 1)];
}

void BaseballGame::throwOnNextTick() { f.PitchWait = Fixed4::tenths(1); }

void BaseballGame::computerThrows(int pitchType) {
    throwOnNextTick();
    t.platform.forceRandom({drawFor(pitchType, 9, 1)});  // draws 1 to 5 are the types themselves
    t.tick();
}

void BaseballGame::playerThrows(int pitchType, int comSwing, int comRead, int comTiming) {
    for (int press = 1; press < pitchType; ++press) t.key('x');
    throwOnNextTick();
    t.platform.forceRandom({drawFor(comSwing, 3, 1), drawFor(comRead, 5, 1), drawFor(comTiming, 3, 1)});
    t.tick();
}

void BaseballGame::ballTo(int ballPos) {
    for (int steps = 0; steps < 8 && f.BallPos > ballPos && f.BallPos != 8; ++steps) t.tick();
    ASSERT_EQ(f.BallPos, ballPos);
}

void BaseballGame::swingAt(int ballPos, int swingType, int die, int pitchType) {
    for (int press = 1; press < swingType; ++press) t.key('x');
    computerThrows(pitchType);
    ballTo(ballPos);
    t.platform.forceRandom({drawFor(die, 6, 1)});
    t.key('x');
}

void BaseballGame::finishPitch() {
    for (int steps = 0; steps < 8 && f.BallPos != 8; ++steps) t.tick();
}

std::array<bool, 3> BaseballGame::bases() const { return {f.Bases(1), f.Bases(2), f.Bases(3)}; }

}  // namespace yubisaki::testing
