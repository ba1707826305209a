// not25.cpp: game 32, counting to 25 by ones, twos and threes; who says 25 loses.
#include "games/versus/fvs.h"
#include "games/widest_figures.h"

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
constexpr int losingCount = 25;

// The counts the computer aims for: the multiples of 4 up to 24.
bool isTarget(Fixed4 count) { return count >= 4 && count <= 24 && count.isWhole() && count.floor() % 4 == 0; }
}  // namespace

void FVS::sayMore(int count) {
    m.TimeLeft -= count;
    TwentyFivecom();
}

namespace {
std::string not25Caption(Fixed4 count) {
    return localized("現在カウント ") + plainText(count) + localized("　あなたの番です。");
}
}  // namespace

// The count stops at 25, or a few past it.
std::vector<std::string> FVS::not25Captions() { return {not25Caption(widestCount(2))}; }

void FVS::TwentyFivecom() {
    m.SubCount = losingCount - m.TimeLeft;
    int move = 0;
    for (int step = 1; step <= 3 && move == 0; ++step)
        if (isTarget(m.SubCount + step)) move = step;
    if (move != 0) {
        m.TimeLeft -= move;
    } else if (m.TimeLeft < 1) {
        m.Score = -1;  // the player's own move reached 25
    } else {
        m.RandVal = drawWhole(3, 1);
        m.TimeLeft -= m.RandVal;
        if (m.TimeLeft < 1) m.Score = 1;  // the computer reached 25
    }
    m.SubCount = losingCount - m.TimeLeft;
    caption(not25Caption(m.SubCount));
    if (m.TimeLeft < 1) m.ResultShow();
}

}  // namespace yubisaki
