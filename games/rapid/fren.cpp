// fren.cpp: the tick and keys of the rapid-hit games.
#include "games/rapid/fren.h"

#include "shell/program.h"

namespace yubisaki {

void Fren::KeyLoopR() {
    if (m.GameState == 1) m.ReadyLoop();
    // The game steps come with the games.
}

void Fren::T3_Timer() {
    KeyLoopR();
    m.TimeLeft -= Fixed4::tenths(1);
    ++m.TickCount;
}

void Fren::Form_KeyUp(int /*keyCode*/, int /*shift*/) {}

std::vector<OwnVariable> Fren::ownVariables() const {
    return {{"PressCount", int{PressCount}}, {"Efficiency", int{Efficiency}}, {"ExpectX", int{ExpectX}}};
}

}  // namespace yubisaki
