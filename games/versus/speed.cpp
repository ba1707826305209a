// speed.cpp: game 25, the card race against a computer that plays neighbours once a second.
#include "games/versus/fvs.h"

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
constexpr int tableCard = 7;

// Every card after the deal is 0 to 8, so a 9 comes only from the deal.
constexpr int drawnCardCount = 9;

bool neighbours(Int16 a, Int16 b) { return a - b == 1 || b - a == 1; }
}  // namespace

void FVS::playCard(int card) {
    m.Cards(tableCard) = m.Cards(card);  // any card goes, neighbour or not
    m.TimeLeft -= 1;
    m.RandVal = drawWhole(drawnCardCount, 0);
    m.Cards(card) = static_cast<Int16>(m.RandVal);
    m.TickCount = 0;  // the computer's second starts again
    Speedcom();
}

void FVS::Speedcom() {
    if (m.TickCount == 10) {
        const Int16 onTable = m.Cards(tableCard);
        int computerCard = 0;
        for (int card = 4; card <= 6 && computerCard == 0; ++card)
            if (neighbours(m.Cards(card), onTable)) computerCard = card;
        bool playerCanPlay = false;
        for (int card = 1; card <= 3; ++card)
            if (neighbours(m.Cards(card), onTable)) playerCanPlay = true;

        if (computerCard != 0) {
            m.Cards(tableCard) = m.Cards(computerCard);
            m.Score -= 1;
            m.RandVal = drawWhole(drawnCardCount, 0);
            m.Cards(computerCard) = static_cast<Int16>(m.RandVal);
        } else if (!playerCanPlay) {
            // Nobody can play: a fresh card on the table.
            m.RandVal = drawWhole(drawnCardCount, 0);
            m.Cards(tableCard) = static_cast<Int16>(m.RandVal);
        }
        // Otherwise the computer waits for the player.
        m.TickCount = 0;
    }
    const auto card = [this](int index) { return plainText(m.Cards(index)); };
    caption(localized("残") + plainText(m.TimeLeft) + localized(" 自 [") + card(1) + localized("・") + card(2) +
            localized("・") + card(3) + localized("] 今 ") + card(tableCard) + localized(" 敵 [") + card(4) +
            localized("・") + card(5) + localized("・") + card(6) + localized("] 残 ") + plainText(m.Score));
}

}  // namespace yubisaki
