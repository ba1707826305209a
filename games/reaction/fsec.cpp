// fsec.cpp: the tick and keys of the reaction and timing games.
#include "games/reaction/fsec.h"

#include "shell/program.h"

namespace yubisaki {

void Fsec::KeyLoopT() {
    if (m.GameState == 1) m.ReadyLoop();
}

void Fsec::T4_Timer() {
    KeyLoopT();
    if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
    ++m.TickCount;
    // The game steps come with the games.
}

void Fsec::Form_KeyPress(int /*character*/) {}

}  // namespace yubisaki
