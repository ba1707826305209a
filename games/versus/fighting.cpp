// fighting.cpp: game 27, the one-line fight of 人 and 火 on four cells.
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
constexpr int lastCell = 4;
constexpr int maxPower = 4;  // the power grows by 2 while below this

// The arena for each pair of cells; the player is never right of the computer.
struct Arena {
    int playerCell, computerCell, number;
    std::string_view picture;
};

constexpr std::array<Arena, 10> arenas{{
    {1, 1, 1, translatable("[人火　　　]")},
    {1, 2, 2, translatable("[人　火　　]")},
    {1, 3, 3, translatable("[人　　火　]")},
    {1, 4, 4, translatable("[人　　　火]")},
    {2, 2, 5, translatable("[　人火　　]")},
    {2, 3, 6, translatable("[　人　火　]")},
    {2, 4, 7, translatable("[　人　　火]")},
    {3, 3, 8, translatable("[　　人火　]")},
    {3, 4, 9, translatable("[　　人　火]")},
    {4, 4, 10, translatable("[　　　人火]")},
}};

// The computer's move by its draw of 1 to 5.
enum class Move { right, left, stay };
constexpr std::array<Move, 5> computerMoves{Move::right, Move::left, Move::stay, Move::stay, Move::stay};

// A draw outside 1 to 5 (the draw makes none) stays.
Move computerMove(int draw) {
    const Move* move = numbered(computerMoves, draw);
    return move ? *move : Move::stay;
}

void growPower(Int16& power) {
    if (power < maxPower) power = static_cast<Int16>(power + 2);
}
}  // namespace

void FVS::fighterKey(GameKey key) {
    Int16& cell = FighterPos(player);
    if (key == GameKey::Z) {
        cell = static_cast<Int16>(cell - 1);
        if (cell < 1) cell = 1;
        PunchPower(player) = 0;  // a step, even a blocked one, takes the power away
    } else if (key == GameKey::C) {
        cell = static_cast<Int16>(cell + 1);
        PunchPower(player) = 0;
        if (cell > FighterPos(computer)) cell = FighterPos(computer);
    } else if (FighterPos(player) == FighterPos(computer)) {
        m.TimeLeft -= PunchPower(player) + 1;
        growPower(PunchPower(player));
    }
    Kakutoucom();
}

namespace {
std::string fightingCaption(Fixed4 mine, std::string_view arena, Fixed4 theirs) {
    return "1P " + plainText(mine) + " " + localized(arena) + " " + plainText(theirs) + " CPU";
}
}  // namespace

// A punch grows with each hit: a last one may take the points far below zero.
std::vector<std::string> FVS::fightingCaptions() {
    std::vector<std::string> captions;
    for (const Arena& arena : arenas)
        captions.push_back(fightingCaption(widestCount(3, true), arena.picture, widestCount(3, true)));
    return captions;
}

void FVS::Kakutoucom() {
    if (m.TickCount == 3) {
        m.TickCount = 0;
        m.RandVal = drawWhole(5, 1);
        // The punch comes before the move: a computer that steps away still hits.
        if (FighterPos(player) == FighterPos(computer)) {
            m.Score -= PunchPower(computer) + 1;
            growPower(PunchPower(computer));
        }
        const Move move = computerMove(m.RandVal);
        Int16& cell = FighterPos(computer);
        if (move == Move::right) {
            if (cell < lastCell) cell = static_cast<Int16>(cell + 1);
            PunchPower(computer) = 1;
        } else if (move == Move::left) {
            if (cell > FighterPos(player)) cell = static_cast<Int16>(cell - 1);
            PunchPower(computer) = 1;
        }
    }
    if (FighterPos(player) == 0) FighterPos(player) = 1;
    if (FighterPos(computer) == 0) FighterPos(computer) = lastCell;
    for (const Arena& arena : arenas) {
        if (arena.playerCell == FighterPos(player) && arena.computerCell == FighterPos(computer)) {
            m.SubCount = arena.number;
            m.DispText = std::string(arena.picture);
        }
    }
    caption(fightingCaption(m.Score, m.DispText, m.TimeLeft));
}

}  // namespace yubisaki
