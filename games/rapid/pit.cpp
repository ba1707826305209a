// pit.cpp: game 11, press X exactly as often as the caption asks, within 5 seconds a question.
#include "core/text.h"
#include "core/localized.h"
#include "games/rapid/fren.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {
std::string pitCaption(Fixed4 asked, Fixed4 timeLeft) {
    return plainText(asked) + localized("回、連打せよ！　残り時間 ") + timeLeft.oneDecimal();
}
}  // namespace

void Fren::PIT() {
    // The presses made so far are never shown.
    caption(pitCaption(m.SubCount, m.TimeLeft));
}

// Each level asks for one more than the last, from 15 to 30.
std::vector<std::string> Fren::pitCaptions() { return {pitCaption(widestCount(3), widestClock(1))}; }

void Fren::pitKey(GameKey key) {
    if (key != GameKey::X) return;
    ++PressCount;
    PIT();
}

void Fren::questionCheck() {
    m.TimeLeft = 5;
    if (PressCount == m.SubCount) {
        ++m.LoopIdx2;
        messageBox(localized("正解！！次の問題にもチャレンジ！！"));
        PressCount = 0;
        m.RandVal = drawWhole(16, 15);
        // Each level solved makes the next target one larger.
        m.SubCount = m.LoopIdx2 + m.RandVal;
        m.Score += 1;
    } else {
        // A wrong count ends the game in this same tick.
        m.TimeLeft = 0;
        m.LoopIdx2 = 0;
        m.SubCount = 0;
        PressCount = 0;
    }
}

}  // namespace yubisaki
