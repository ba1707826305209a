// felse.cpp: the tick and keys of the number and order games.
#include "games/numbers/felse.h"

#include "core/keys.h"

namespace yubisaki {

Felse::Felse(Program& owner, WindowId id) : GameWindow(owner, id) {
    own("RobotStep", RobotStep);
    own("RobotOrder", RobotOrder);
}

namespace {
bool isNumberGame(int game) { return game == 19 || game == 20; }
bool isRobotGame(int game) { return game == 21 || game == 22; }
}  // namespace

void Felse::KeyLoopE() {
    if (m.GameState == 1) m.ReadyLoop();
}

// The order is the behaviour: the countdown clock, the game steps, the tick
// count, then the end test.
std::vector<std::string> Felse::widestCaptions(int gameNo) const {
    if (isNumberGame(gameNo)) return numberCaptions(gameNo);
    if (isRobotGame(gameNo)) return robotCaptions(gameNo);
    if (gameNo == 23) return launchCaptions();
    return {};
}

void Felse::T5_Timer() {
    KeyLoopE();
    if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
    if (m.GameState == 2 && isNumberGame(m.GameNo)) numberTick();
    if (m.GameState == 2 && isRobotGame(m.GameNo)) robotTick();
    if (m.GameState == 2 && m.GameNo == 23) launchTick();
    ++m.TickCount;
    // A robot game ends when its norm is met. Strikes faster than the ticks
    // can draw robots beyond it and carry the norm below 0; the game ends
    // there too rather than run on for ever.
    const bool robotsDone = isRobotGame(m.GameNo) && m.TimeLeft <= 0;
    if (m.GameState == 2 && robotsDone) RobotStep = 0;
    if (m.GameState == 2 && (m.TimeLeft == 0 || robotsDone)) m.ResultShow();
}

void Felse::Form_KeyPress(int character) {
    if (m.GameState != 2) return;
    const auto key = gameKeyOf(character);
    if (!key) return;
    if (isNumberGame(m.GameNo)) {
        answer(slotOf(*key));
    } else if (isRobotGame(m.GameNo)) {
        strike(slotOf(*key));
    }
}

// Only game 23 takes key-downs, and only while it charges.
void Felse::Form_KeyDown(int keyCode, int /*shift*/) {
    if (m.GameState != 2 || m.GameNo != 23 || m.TimeLeft == flightMark) return;
    if (gameKeyOf(keyCode) == GameKey::X) m.SubCount += 3;
}

// A robot game broken off would leave its robot half struck, and the next
// game would play it as one robot beyond its norm; start the next one clean,
// as a finished game does.
void Felse::breakOff() { RobotStep = 0; }

}  // namespace yubisaki
