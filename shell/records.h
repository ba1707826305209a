// records.h: the record rules and the records file of the thirty-three games.
#pragma once

#include <string>
#include <string_view>

#include "core/fixed4.h"
#include "shell/m1.h"
#include "shell/one_based.h"

namespace yubisaki {

class Program;

using RecordTable = OneBased<Fixed4, gameCount>;

// The rule of game 1 to 33, from the game table.
RecordRule recordRule(int game);
// Whether the result of a game replaces its record.
bool beatsRecord(RecordRule rule, Fixed4 score, Fixed4 record, Fixed4 timeLeft);
// The rules that keep the last good result rather than the best one.
constexpr bool savesEveryResult(RecordRule rule) {
    return rule == RecordRule::SavedWhenPositive || rule == RecordRule::SavedWhenWon;
}

// 0, and 999 for the games whose rule counts a lower score better.
RecordTable defaultRecords();

// 33 lines of plain decimal text, each ended by CR LF.
std::string formatRecords(const RecordTable& records);

struct ParsedRecords {
    RecordTable records;  // defaults where nothing could be read
    int numbersRead = 0;  // good numbers among the first 33
    bool damaged = false;  // fewer than 33 numbers, or one that is no record
};
// Numbers are separated by blanks, commas and line ends (CR LF or LF).
ParsedRecords parseRecords(std::string_view text);

// The menu's load step: read the file, or create it with the defaults.
// Damage and failures are told to the player; play always goes on.
void loadOrCreateRecords(Program& program);
// The quit step: true when the file now holds the records.
bool saveRecords(Program& program);

}  // namespace yubisaki
