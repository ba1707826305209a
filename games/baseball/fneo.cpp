// fneo.cpp: the frame of the baseball window: opening, tick, key and caption.
#include "games/baseball/fneo.h"

#include <string>

#include "core/keys.h"
#include "core/text.h"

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

void Fneo::now() {
    std::string text = m.DispText;
    text += "　現在";
    text += plainText(Inning);
    text += TopHalf ? "回の表、" : "回の裏、";
    text += plainText(Outs);
    text += "死、カウント";
    text += plainText(Strikes);
    text += "-";
    text += plainText(Balls);
    text += "投球まであと";
    text += PitchWait.text();
    caption(text);
}

std::vector<OwnVariable> Fneo::ownVariables() const {
    return {{"Inning", int{Inning}},       {"TopHalf", TopHalf},          {"Outs", int{Outs}},
            {"Strikes", int{Strikes}},     {"Balls", int{Balls}},         {"Bases", Bases.listed()},
            {"PitchType", int{PitchType}}, {"SwingType", int{SwingType}}, {"BallPos", int{BallPos}},
            {"PitchWait", PitchWait},      {"ComRead", int{ComRead}},     {"ComTiming", int{ComTiming}}};
}

}  // namespace yubisaki
