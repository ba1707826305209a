// fren.cpp: the tick and the key release of the rapid-hit games, and what a broken-off game leaves.
#include "games/rapid/fren.h"

#include "core/keys.h"

namespace yubisaki {

Fren::Fren(Program& owner, WindowId id) : GameWindow(owner, id) {
    own("PressCount", PressCount);
    own("Efficiency", Efficiency);
    own("ExpectX", ExpectX);
}

void Fren::KeyLoopR() {
    if (m.GameState == 1) {
        m.ReadyLoop();
    } else if (m.GameState == 2) {
        switch (m.GameNo) {
            case 11:
                PIT();
                break;
            case 12:
                aseRen();
                break;
            case 14:
                OH();
                break;
            case 8:
            case 9:
            case 10:
            case 13:
                renDaDaDa();
                break;
            default:
                break;
        }
    }
}

std::vector<std::string> Fren::widestCaptions(int gameNo) const {
    switch (gameNo) {
        case 11:
            return pitCaptions();
        case 12:
            return hurryCaptions();
        case 14:
            return officeCaptions();
        case 8:
        case 9:
        case 10:
        case 13:
            return counterCaptions(gameNo);
        default:
            return {};
    }
}

void Fren::T3_Timer() {
    KeyLoopR();
    m.TimeLeft -= Fixed4::tenths(1);
    // The draws of games 12 and 14 follow the count in every state, the
    // countdown included.
    ++m.TickCount;
    if (m.TickCount == 10 && m.GameNo == 12) AseLoop();
    if (m.TickCount == 5 && m.GameNo == 14) OHLoop();
    if (m.GameState == 2 && m.TimeLeft == 0 && m.GameNo == 11) questionCheck();
    if (m.GameState == 2 && m.TimeLeft == 0 && m.GameNo == 14) settlement();
    if (m.GameState == 2 && m.TimeLeft == 0) m.ResultShow();
}

void Fren::Form_KeyUp(int keyCode, int /*shift*/) {
    if (m.GameState != 2) return;
    const auto key = gameKeyOf(keyCode);
    if (!key) return;
    switch (m.GameNo) {
        case 11:
            pitKey(*key);
            break;
        case 12:
            aseKey(*key);
            break;
        case 14:
            officeKey(*key);
            break;
        case 8:
        case 9:
        case 10:
        case 13:
            counterKey(*key);
            break;
        default:
            break;
    }
}

void Fren::breakOff() {
    // As the games' own ends do, so that the next game 11 counts from 0 and
    // the next game 14 starts without efficiency it did not earn.
    PressCount = 0;
    Efficiency = 0;
    ExpectX = 0;
}

}  // namespace yubisaki
