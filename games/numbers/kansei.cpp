// kansei.cpp: game 23, charge power for five seconds, then fly towards the cliff edge.
#include <string>

#include "core/localized.h"
#include "core/text.h"
#include "games/numbers/felse.h"

namespace yubisaki {

namespace {
constexpr int metresToTheEdge = 100;
}  // namespace

// The clock stops once the power is launched.
void Felse::launchTick() {
    if (m.TimeLeft != flightMark) m.TimeLeft -= Fixed4::tenths(1);
    Kansei();
}

void Felse::Kansei() {
    if (m.TimeLeft != flightMark) {
        caption(localized("発射まであと") + m.TimeLeft.oneDecimal() + localized("秒"));
        if (m.TimeLeft == 0) {
            m.TimeLeft = flightMark;
            // The distance: power plus power squared over 100, whole metres;
            // the square has at most two decimals, so this is exact.
            const Fixed4 power = m.SubCount;
            m.SubCount = (power + power * power / 100).floor();
            m.Score = metresToTheEdge;
        }
    } else {
        caption(localized("ガケップチまであと") + plainText(m.Score) + "m ");
        m.Score -= 1;
        m.SubCount -= 1;
        if (m.SubCount == 0) m.TimeLeft = 0;
    }
}

}  // namespace yubisaki
