// m1.h: the shared game state of all windows and the three shared procedures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fixed4.h"
#include "core/localized.h"
#include "shell/game_table.h"
#include "shell/one_based.h"

namespace yubisaki {

class Program;
struct HistoryEntry;

// The 16-bit counters of the games. Their arithmetic is done in int; a
// result outside the range, stored back, wraps modulo 65536 (a conversion,
// which C++20 defines), so a counter left running for hours wraps round.
using Int16 = std::int16_t;

// The title of the box that tells of a new record; the record is replaced
// when it closes, so a front end that shows records shows the new one while
// it is open.
inline constexpr std::string_view recordBoxTitle = translatable("記録更新");

// M1, "module 1": the one module that all windows share.
struct M1 {
    explicit M1(Program& program) : program_(program) {}

    Int16 GameState = 0;  // 0 no game, 1 Ready countdown, 2 game running
    Int16 MenuIndex = 0;  // 0 to 33
    Int16 GameNo = 0;     // 1 to 33 while a game is chosen, else 0
    std::string DispText;
    Fixed4 TimeLeft;
    Fixed4 Score;
    Fixed4 SubCount;
    Int16 TickCount = 0;
    int RandVal = 0;
    Int16 NumLeft = 0;
    Int16 NumRight = 0;
    OneBased<Int16, 7> Cards;
    OneBased<Int16, 8> Tiles;
    RecordTable Records;
    Int16 LoopIdx = 0;
    Int16 LoopIdx2 = 0;

    // DispText = the catalogue title of MenuIndex.
    void TitleSet();
    // One step of the Ready countdown; at 0 the game starts with its start values.
    void ReadyLoop();
    // End of a game: end, result and record messages, reset, every game
    // window closed in the order the families registered them.
    void ResultShow();

    // Step 4 of ResultShow, and what a broken-off game leaves: the shared state back to 0.
    void resetSharedState();

private:
    void setStartValues();
    void deal(const Deal& deal);
    template <std::size_t N>
    void dealInto(OneBased<Int16, N>& hand, const Deal& deal);
    HistoryEntry finishedGame() const;  // what the history keeps of the game ending now
    void showResult();
    void checkRecord();

    Program& program_;
};

}  // namespace yubisaki
