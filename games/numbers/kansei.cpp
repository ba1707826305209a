// kansei.cpp: game 23, charge power for five seconds, then fly towards the cliff edge.
#include <string>

#include "core/localized.h"
#include "core/text.h"
#include "games/numbers/felse.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {
constexpr int metresToTheEdge = 100;
std::string countdownCaption(Fixed4 timeLeft) {
    return localized("発射まであと") + timeLeft.oneDecimal() + localized("秒");
}
std::string flightCaption(Fixed4 metres) { return localized("ガケップチまであと") + plainText(metres) + "m "; }
}  // namespace

// A launch past the edge counts the metres below zero.
std::vector<std::string> Felse::launchCaptions() {
    return {countdownCaption(widestClock(1)), flightCaption(widestCount(3, true))};
}

// The clock stops once the power is launched.
void Felse::launchTick() {
    if (m.TimeLeft != flightMark) m.TimeLeft -= Fixed4::tenths(1);
    Kansei();
}

void Felse::Kansei() {
    if (m.TimeLeft != flightMark) {
        caption(countdownCaption(m.TimeLeft));
        if (m.TimeLeft == 0) {
            m.TimeLeft = flightMark;
            // The distance: power plus power squared over 100, whole metres;
            // the square has at most two decimals, so this is exact.
            const Fixed4 power = m.SubCount;
            m.SubCount = (power + power * power / 100).floor();
            m.Score = metresToTheEdge;
        }
    } else {
        caption(flightCaption(m.Score));
        m.Score -= 1;
        m.SubCount -= 1;
        if (m.SubCount == 0) m.TimeLeft = 0;
    }
}

}  // namespace yubisaki
