// speed.cpp: game 25, the card race against a computer that plays neighbours once a second.
#include "games/versus/fvs.h"
#include "games/widest_figures.h"

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
constexpr int tableCard = 7;

// Every card after the deal is 0 to 8, so a 9 comes only from the deal.
constexpr int drawnCardCount = 9;

std::string speedCaption(Fixed4 cardsLeft, std::array<Fixed4, 3> mine, Fixed4 onTable, std::array<Fixed4, 3> theirs,
                         Fixed4 theirsLeft) {
    const auto three = [](const std::array<Fixed4, 3>& cards) {
        return plainText(cards[0]) + localized("・") + plainText(cards[1]) + localized("・") + plainText(cards[2]);
    };
    return localized("残") + plainText(cardsLeft) + localized(" 自 [") + three(mine) + localized("] 今 ") +
           plainText(onTable) + localized(" 敵 [") + three(theirs) + localized("] 残 ") + plainText(theirsLeft);
}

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

// Cards 0 to 9, thirty of them to each side at most.
std::vector<std::string> FVS::speedCaptions() {
    const Fixed4 card = widestCount(1), left = widestCount(2);
    return {speedCaption(left, {card, card, card}, card, {card, card, card}, left)};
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
    const auto card = [this](int index) { return m.Cards(index); };
    caption(
        speedCaption(m.TimeLeft, {card(1), card(2), card(3)}, card(tableCard), {card(4), card(5), card(6)}, m.Score));
}

}  // namespace yubisaki
