// slot.cpp: game 24, three reels stopped one by one with X.
#include "games/versus/fvs.h"

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
// Appended piece by piece: GCC 12 warns falsely on "text" + string.
std::string slotCaption(std::string_view reels, bool reach) {
    std::string text = "[";
    return text.append(reels).append(reach ? localized("]　なんと！リーチ！！") : "]");
}
}  // namespace

// The reels show one full-width digit each.
std::vector<std::string> FVS::slotCaptions() { return {slotCaption("８・８・８", true)}; }

void FVS::Surotto() {
    if (m.TickCount == 5) {
        // All three draws are made every time; a stopped reel lets its draw go.
        for (int reel = 1; reel <= 3; ++reel) {
            m.RandVal = drawWhole(9, 1);
            if (m.TimeLeft > 3 - reel) Reels(reel) = static_cast<Int16>(m.RandVal);
        }
        m.TickCount = 0;
    }
    m.DispText = fullWidth(plainText(Reels(1))) + localized("・") + fullWidth(plainText(Reels(2))) + localized("・") +
                 fullWidth(plainText(Reels(3)));
    const bool reach = Reels(1) == Reels(2) && m.TimeLeft == 1;
    caption(slotCaption(m.DispText, reach));
}

void FVS::stopReel() {
    m.TimeLeft -= 1;
    Surotto();
}

void FVS::settleSlot() {
    if (Reels(1) == Reels(2) && Reels(2) == Reels(3)) m.Score = Reels(1);
    Reels.fill(0);
}

}  // namespace yubisaki
