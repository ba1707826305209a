// felse.cpp: the tick and keys of the number and order games.
#include "games/numbers/felse.h"

#include "shell/program.h"

namespace yubisaki {

namespace {
std::vector<int> listed(const OneBased<Int16, 3>& values) { return {values.begin(), values.end()}; }
}  // namespace

void Felse::KeyLoopE() {
    if (m.GameState == 1) m.ReadyLoop();
}

void Felse::T5_Timer() {
    KeyLoopE();
    if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
    // The game steps come with the games.
    ++m.TickCount;
    // The end test comes with the games.
}

void Felse::Form_KeyPress(int /*character*/) {}

void Felse::Form_KeyDown(int /*keyCode*/, int /*shift*/) {}

std::vector<OwnVariable> Felse::ownVariables() const {
    return {{"RobotStep", int{RobotStep}}, {"RobotOrder", listed(RobotOrder)}};
}

}  // namespace yubisaki
