// pon.cpp: game 26, three tiles a side, the only call is pon, three equal tiles win.
#include "games/versus/fvs.h"
#include "games/widest_figures.h"

#include <array>

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
constexpr int onOffer = 7;
constexpr int discarded = 8;
constexpr int tileCount = 9;  // a new tile is 1 to 9

// A pon: tiles `first` and `second` of a hand equal to each other and to the discard.
struct PonTest {
    int first, second;
};

// Tested in order, the first that holds calls the pon.
constexpr std::array<PonTest, 3> computerPons{{{4, 5}, {4, 6}, {5, 6}}};
constexpr std::array<PonTest, 3> playerPons{{{1, 2}, {1, 3}, {2, 3}}};

// The computer's discard: when tiles `a` and `b` are equal it lets `discard` go.
struct DiscardRule {
    int a, b, discard;
};

// It keeps a pair in the hand first, then a tile that pairs with the one on
// offer; it never looks at the player's tiles.
constexpr std::array<DiscardRule, 6> discardRules{{
    {4, 5, 6},
    {4, 6, 5},
    {5, 6, 4},
    {4, onOffer, 5},
    {5, onOffer, 6},
    {6, onOffer, 4},
}};
constexpr int defaultDiscard = 4;

bool pon(const OneBased<Int16, 8>& tiles, const std::array<PonTest, 3>& tests) {
    for (const PonTest& test : tests)
        if (tiles(test.first) == tiles(discarded) && tiles(test.first) == tiles(test.second)) return true;
    return false;
}

int computerDiscard(const OneBased<Int16, 8>& tiles) {
    for (const DiscardRule& rule : discardRules)
        if (tiles(rule.a) == tiles(rule.b)) return rule.discard;
    return defaultDiscard;
}

bool threeEqual(const OneBased<Int16, 8>& tiles, int first) {
    return tiles(first) == tiles(first + 1) && tiles(first + 1) == tiles(first + 2);
}
}  // namespace

namespace {
std::string ponCaption(std::array<Fixed4, 3> mine, Fixed4 offered, Fixed4 thrown) {
    return localized("自　[") + plainText(mine[0]) + localized("・") + plainText(mine[1]) + localized("・") +
           plainText(mine[2]) + localized("]　牌　") + plainText(offered) + localized("　敵[？・？・？]　捨　") +
           plainText(thrown);
}
}  // namespace

void FVS::drawPonCaption() {
    caption(ponCaption({m.Tiles(1), m.Tiles(2), m.Tiles(3)}, m.Tiles(onOffer), m.Tiles(discarded)));
}

// Tiles 1 to 9.
std::vector<std::string> FVS::ponCaptions() {
    const Fixed4 tile = widestCount(1);
    return {ponCaption({tile, tile, tile}, tile, tile)};
}

void FVS::discardTile(int tile) {
    m.RandVal = drawWhole(tileCount, 1);
    m.Tiles(discarded) = m.Tiles(tile);
    m.Tiles(tile) = m.Tiles(onOffer);
    m.Tiles(onOffer) = static_cast<Int16>(m.RandVal);
    Poncom();
}

void FVS::Poncom() {
    if (pon(m.Tiles, computerPons)) {
        m.Tiles(onOffer) = m.Tiles(discarded);  // the tile just drawn is lost
        messageBox(localized("相手がポン！！"));
    }
    const int chosen = computerDiscard(m.Tiles);
    m.RandVal = drawWhole(tileCount, 1);
    m.Tiles(discarded) = m.Tiles(chosen);
    m.Tiles(chosen) = m.Tiles(onOffer);
    m.Tiles(onOffer) = static_cast<Int16>(m.RandVal);
    if (pon(m.Tiles, playerPons)) {
        m.Tiles(onOffer) = m.Tiles(discarded);
        messageBox(localized("こっちがポン！！"));
    }
    drawPonCaption();
    // The computer's hand is tested first: when both complete, the computer wins.
    if (threeEqual(m.Tiles, 4)) {
        m.TimeLeft = m.Tiles(4);
        m.ResultShow();
    } else if (threeEqual(m.Tiles, 1)) {
        m.Score = m.Tiles(1);
        m.ResultShow();
    }
}

}  // namespace yubisaki
