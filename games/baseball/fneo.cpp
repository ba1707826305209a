// fneo.cpp: the frame of the baseball window: opening, tick, key and caption.
#include "games/baseball/fneo.h"

#include <string>

#include "core/localized.h"
#include "core/keys.h"
#include "core/text.h"

namespace yubisaki {

Fneo::Fneo(Program& owner, WindowId id) : GameWindow(owner, id) {
    own("Inning", Inning);
    own("TopHalf", TopHalf);
    own("Outs", Outs);
    own("Strikes", Strikes);
    own("Balls", Balls);
    own("Bases", Bases);
    own("PitchType", PitchType);
    own("SwingType", SwingType);
    own("BallPos", BallPos);
    own("PitchWait", PitchWait);
    own("ComRead", ComRead);
    own("ComTiming", ComTiming);
}

void Fneo::Form_Load() {
    clearOwnVariables();
    GameWindow::Form_Load();
}

// The pitch wait runs from the first tick, through the countdown, so the
// first pitch comes about five seconds into play.
void Fneo::T6_Timer() {
    if (m.GameState == 1) {
        m.TimeLeft -= Fixed4::tenths(1);
        m.ReadyLoop();
    }
    if (PitchWait > 0) PitchWait -= Fixed4::tenths(1);
    if (Inning == 0) Setup();
    if (PitchWait == 0) Throw();
    if (m.GameState == 2) now();
}

void Fneo::Form_KeyPress(int character) {
    if (m.GameState != 2) return;
    if (gameKeyOf(character) != GameKey::X) return;
    if (TopHalf) {
        if (PitchWait > 0) {
            ++PitchType;
            if (PitchType > 5) PitchType = 1;
        }
        // A pitch in flight is the pitcher's no more.
    } else if (PitchWait > 0) {
        ++SwingType;
        if (SwingType > 3) SwingType = 1;
    } else {
        SwingGo();
    }
}

void Fneo::Setup() {
    Inning = 1;
    TopHalf = true;
    BallPos = 8;
    PitchWait = 8;
    PitchType = 1;
    SwingType = 1;
}

std::string Fneo::nowCaption(const Standing& standing) {
    std::string text = localized(standing.track);
    text += localized("　現在");
    text += plainText(standing.inning);
    text += standing.topHalf ? localized("回の表、") : localized("回の裏、");
    text += plainText(standing.outs);
    text += localized("死、カウント");
    text += plainText(standing.strikes);
    text += "-";
    text += plainText(standing.balls);
    text += localized("投球まであと");
    text += standing.pitchWait.text();
    return text;
}

void Fneo::now() { caption(nowCaption({m.DispText, Inning, TopHalf, Outs, Strikes, Balls, PitchWait})); }

}  // namespace yubisaki
