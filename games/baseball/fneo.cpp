// fneo.cpp: the tick and key of the baseball game.
#include "games/baseball/fneo.h"

#include "shell/program.h"

namespace yubisaki {

void Fneo::Form_Load() {
    Inning = 0;
    TopHalf = false;
    Outs = 0;
    Strikes = 0;
    Balls = 0;
    Bases.fill(false);
    PitchType = 0;
    SwingType = 0;
    BallPos = 0;
    PitchWait = 0;
    ComRead = 0;
    ComTiming = 0;
    GameWindow::Form_Load();
}

void Fneo::T6_Timer() {
    if (m.GameState == 1) {
        m.TimeLeft -= Fixed4::tenths(1);
        m.ReadyLoop();
    }
    // The pitch, the swing and the innings come with the game.
}

void Fneo::Form_KeyPress(int /*character*/) {}

std::vector<OwnVariable> Fneo::ownVariables() const {
    return {{"Inning", int{Inning}},
            {"TopHalf", TopHalf},
            {"Outs", int{Outs}},
            {"Strikes", int{Strikes}},
            {"Balls", int{Balls}},
            {"Bases", std::vector<bool>(Bases.begin(), Bases.end())},
            {"PitchType", int{PitchType}},
            {"SwingType", int{SwingType}},
            {"BallPos", int{BallPos}},
            {"PitchWait", PitchWait},
            {"ComRead", int{ComRead}},
            {"ComTiming", int{ComTiming}}};
}

}  // namespace yubisaki
