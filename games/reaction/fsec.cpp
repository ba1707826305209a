// fsec.cpp: the tick and keys of the reaction and timing games.
#include "games/reaction/fsec.h"

#include "core/keys.h"

namespace yubisaki {

void Fsec::KeyLoopT() {
    if (m.GameState == 1) m.ReadyLoop();
}

// The order is the behaviour: the clock belongs to the countdown only, and
// the first step runs in the very tick that starts play.
std::vector<std::string> Fsec::widestCaptions(int gameNo) const {
    if (gameNo >= 15 && gameNo <= 17) return quickDrawCaptions(gameNo);
    if (gameNo == 18) return kagekidanCaptions();
    return {};
}

void Fsec::T4_Timer() {
    KeyLoopT();
    if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
    ++m.TickCount;
    if (m.GameState == 2) {
        switch (m.GameNo) {
            case 15:
                Normalmikiri();
                break;
            case 16:
                Chooesmikiri();
                break;
            case 17:
                Kamikakusi();
                break;
            case 18:
                Kagekidan();
                break;
            default:
                break;
        }
    }
    if (m.GameState == 2 && m.TimeLeft == 0) m.ResultShow();
}

void Fsec::Form_KeyPress(int character) {
    if (m.GameState != 2) return;
    const auto key = gameKeyOf(character);
    if (!key) return;
    if (m.GameNo >= 15 && m.GameNo <= 17) {
        quickDrawKey(*key);
    } else if (m.GameNo == 18 && key == GameKey::X) {
        kagekidanX();
    }
}

}  // namespace yubisaki
