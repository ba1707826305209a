// records.h: the record rules and the records file of the thirty-three games.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/fixed4.h"
#include "core/platform.h"
#include "shell/m1.h"

namespace yubisaki {

class Program;

// The rule of game 1 to 33, from the game table.
RecordRule recordRule(int game);
// Whether the result of a game replaces its record.
bool beatsRecord(RecordRule rule, Fixed4 score, Fixed4 record, Fixed4 timeLeft);
// The rules under which a lower score is the better one.
constexpr bool lowerIsBetter(RecordRule rule) {
    return rule == RecordRule::Lower || rule == RecordRule::LowerAboveZero;
}
// The rules that keep the last good result rather than the best one.
constexpr bool savesEveryResult(RecordRule rule) {
    return rule == RecordRule::SavedWhenPositive || rule == RecordRule::SavedWhenWon;
}

// The record to keep of two for one game: `ours` where it beats the file's
// under the game's rule (for the rules that keep the last result, where it
// counts as saved), else `onFile`.
Fixed4 betterRecord(RecordRule rule, Fixed4 onFile, Fixed4 ours);
// What a save writes when another copy of the program may have saved since
// the load: each game's record as whichever side changed it, and the better
// of the two where both did. A file as loaded gives `ours` unchanged.
RecordTable mergeRecords(const RecordTable& onFile, const RecordTable& loaded, const RecordTable& ours);

// 0, and 999 for the games whose rule counts a lower score better.
RecordTable defaultRecords();

// 33 lines of plain decimal text, each ended by CR LF.
std::string formatRecords(const RecordTable& records);

struct ParsedRecords {
    RecordTable records;   // defaults where nothing could be read
    int numbersRead = 0;   // good numbers among the first 33
    bool damaged = false;  // fewer than 33 numbers, or one that is no record
};
// Numbers are separated by blanks, commas and line ends (CR LF or LF). A
// byte-order mark is read as what it says: UTF-8, or UTF-16 in either order.
ParsedRecords parseRecords(std::string_view text);

// A records file is 33 short lines: anything longer than this is damaged.
inline constexpr std::size_t recordsFileLimit = 64 * 1024;

// What the menu knows of its records file from the load to the save.
struct RecordsFile {
    RecordTable loaded = defaultRecords();  // as the file held them when read or last written
    std::optional<FileIdentity> identity;   // the file read or written; none while there is none
    FileError unreadable;                   // why the file could not be read: it is never replaced
};

// The menu's load step: read the file, or create it with the defaults.
// Damage and failures are told to the player; play always goes on.
RecordsFile loadOrCreateRecords(Program& program);
// The quit step: true when the file now holds the records, merged with
// what another copy of the program saved there meanwhile.
bool saveRecords(Program& program, RecordsFile& file);

}  // namespace yubisaki
