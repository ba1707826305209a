// fvs.cpp: the tick and keys of the versus games.
#include "games/versus/fvs.h"

#include "shell/program.h"

namespace yubisaki {

namespace {
template <std::size_t N>
std::vector<int> listed(const OneBased<Int16, N>& values) {
    return {values.begin(), values.end()};
}
}  // namespace

void FVS::KeyLoopVS() {
    const Int16 state = m.GameState;  // read once: no game step in the tick that starts play
    if (state == 1) m.ReadyLoop();
    // The game steps come with the games.
}

void FVS::T7_Timer() {
    ++m.TickCount;
    KeyLoopVS();
    if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
    // The end rules come with the games.
}

void FVS::Form_KeyPress(int /*character*/) {}

std::vector<OwnVariable> FVS::ownVariables() const {
    return {{"Reels", listed(Reels)},           {"FighterPos", listed(FighterPos)},
            {"PunchPower", listed(PunchPower)}, {"PencilFace", listed(PencilFace)},
            {"EnemyPencilType", int{EnemyPencilType}}, {"JankenHand", listed(JankenHand)}};
}

}  // namespace yubisaki
