// fhae.cpp: the tick and keys of the fly and mark games.
#include "games/fly/fhae.h"

#include "shell/program.h"

namespace yubisaki {

void Fhae::KeyLoop() {
    if (m.GameState == 1) m.ReadyLoop();
}

void Fhae::T2_Timer() {
    KeyLoop();
    m.TimeLeft -= Fixed4::tenths(1);
    ++m.TickCount;
    // The draw rule and the end of play come with the games.
}

void Fhae::Form_KeyPress(int /*character*/) {}

}  // namespace yubisaki
