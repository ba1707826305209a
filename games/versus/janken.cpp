// janken.cpp: game 31, rock-paper-scissors until one side has lost nine throws.
#include "games/versus/fvs.h"
#include "games/widest_figures.h"

#include <array>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"

namespace yubisaki {

namespace {
constexpr int player = 1;
constexpr int computer = 2;

enum class Outcome { draw, win, loss };

struct Throw {
    std::string_view text;
    Outcome outcome;  // for the player
};

// By the player's hand (rows) and the computer's (columns): 1 rock, 2 scissors, 3 paper.
constexpr std::array<std::array<Throw, 3>, 3> throws{{
    {{{translatable("グーとグーであいこ！"), Outcome::draw},
      {translatable("グーとチョキで勝ち！！"), Outcome::win},
      {translatable("グーとパーで負け"), Outcome::loss}}},
    {{{translatable("チョキとグーで負け"), Outcome::loss},
      {translatable("チョキとチョキであいこ！"), Outcome::draw},
      {translatable("チョキとパーで勝ち！！"), Outcome::win}}},
    {{{translatable("パーとグーで勝ち！！"), Outcome::win},
      {translatable("パーとチョキで負け"), Outcome::loss},
      {translatable("パーとパーであいこ！"), Outcome::draw}}},
}};

bool isHand(int hand) { return hand >= 1 && hand <= 3; }
}  // namespace

void FVS::showHand(int hand) {
    JankenHand(player) = static_cast<Int16>(hand);
    Zyankencom();
}

namespace {
std::string jankenCaption(Fixed4 mine, Fixed4 theirs) {
    return localized("残りHP ") + plainText(mine) + "  " + localized("ジャンケン・・・。") +
           localized("  相手残りHP ") + plainText(theirs);
}
}  // namespace

// Nine wins each, counted down.
std::vector<std::string> FVS::jankenCaptions() { return {jankenCaption(widestCount(2, true), widestCount(2, true))}; }

void FVS::Zyankencom() {
    // Drawn on every step, so the hand that counts is the one drawn right after the key.
    m.RandVal = drawWhole(3, 1);
    JankenHand(computer) = static_cast<Int16>(m.RandVal);
    if (isHand(JankenHand(player)) && isHand(JankenHand(computer))) {
        const Throw& judged = throws.at(static_cast<std::size_t>(JankenHand(player) - 1))
                                  .at(static_cast<std::size_t>(JankenHand(computer) - 1));
        messageBox(localized(judged.text), localized("ポン！"));
        // The counters change only once the box is closed.
        if (judged.outcome == Outcome::win) m.TimeLeft -= 1;
        if (judged.outcome == Outcome::loss) m.Score -= 1;
        JankenHand(player) = 0;
    }
    caption(jankenCaption(m.Score, m.TimeLeft));
}

}  // namespace yubisaki
