// number_choice.cpp: games 19 and 20, pick the bigger (or the asked-for) of two digits.
#include <array>
#include <string>
#include <string_view>

#include "core/localized.h"
#include "core/text.h"
#include "games/numbers/felse.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {

// Which way the pair must lie for a key to be right.
enum class Relation { leftBigger, equal, rightBigger };

// The right relation for Z, X and C, in game 19, under "Big?" and under "Small?".
struct AnswerRow {
    Relation game19;
    Relation big;
    Relation small;
    int gain;  // added when right; a wrong answer always costs 1
};

constexpr std::array<AnswerRow, 3> answerTable{{
    {Relation::leftBigger, Relation::leftBigger, Relation::rightBigger, 1},   // Z
    {Relation::equal, Relation::equal, Relation::equal, 2},                   // X
    {Relation::rightBigger, Relation::rightBigger, Relation::leftBigger, 1},  // C
}};

constexpr int wrongAnswerCost = 1;

Relation relationOf(int left, int right) {
    return left > right ? Relation::leftBigger : left < right ? Relation::rightBigger : Relation::equal;
}

// Any instruction other than 1 reads as "Small?".
std::string_view middleOf(int game, Fixed4 instruction) {
    if (game == 19) return "　";
    return instruction == 1 ? "　 Big? 　" : "　Small?  ";
}

std::string numberCaption(std::string_view pair, Fixed4 score, Fixed4 timeLeft) {
    return localized(pair) + localized("　得点 ") + plainText(score) + localized("　残り ") + timeLeft.oneDecimal();
}

}  // namespace

std::vector<std::string> Felse::numberCaptions(int gameNo) {
    // A wrong answer costs a point: the score may fall below zero.
    std::vector<std::string> captions;
    for (const Fixed4 instruction : {Fixed4(1), Fixed4(2)}) {
        const std::string pair = "８" + std::string(middleOf(gameNo, instruction)) + "８";
        captions.push_back(numberCaption(pair, widestCount(3, true), widestClock(2)));
    }
    return captions;
}

void Felse::numberTick() {
    m.TimeLeft -= Fixed4::tenths(1);
    Keisan();
}

void Felse::Keisan() { caption(numberCaption(m.DispText, m.Score, m.TimeLeft)); }

void Felse::NumberChange() {
    m.RandVal = drawWhole(9, 0);
    m.NumLeft = static_cast<Int16>(m.RandVal);
    m.RandVal = drawWhole(9, 0);
    m.NumRight = static_cast<Int16>(m.RandVal);
    if (m.GameNo == 20) {
        m.RandVal = drawWhole(2, 1);
        m.SubCount = m.RandVal;
    }
    m.DispText = fullWidth(plainText(m.NumLeft)) + std::string(middleOf(m.GameNo, m.SubCount)) +
                 fullWidth(plainText(m.NumRight));
    Keisan();
}

// Every answer, right or wrong, is scored against the pair on show and
// brings a new pair at once.
void Felse::answer(int slot) {
    const AnswerRow& row = *numbered(answerTable, slot);
    const Relation wanted = m.GameNo == 19 ? row.game19 : m.SubCount == 1 ? row.big : row.small;
    const bool right = relationOf(m.NumLeft, m.NumRight) == wanted;
    m.Score += right ? row.gain : -wrongAnswerCost;
    NumberChange();
}

}  // namespace yubisaki
