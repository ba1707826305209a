// board.h: the records board: for each game its record, when it was set, how often it was played and its results over time.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed4.h"
#include "core/localized.h"
#include "core/platform.h"
#include "shell/game_table.h"
#include "shell/history.h"

namespace yubisaki {

struct BoardResult {
    int number = 0;  // the history entry, which --replay takes
    std::string when;
    Fixed4 value;
    bool record = false;  // it set a record
    bool hasReplay = false;
    bool operator==(const BoardResult&) const = default;
};

struct BoardGame {
    int game = 0;
    std::string_view title;
    std::string unit;  // what the result counts, where the result message names it
    RecordRule rule{};
    Fixed4 record;                    // as the records hold it
    std::string recordSet;            // when the result that holds the record was played; empty: unknown
    std::optional<int> recordReplay;  // the history entry of that result, when its replay is kept
    int played = 0;                   // games that reached their result
    int brokenOff = 0;
    std::vector<BoardResult> results;  // every result, oldest first
    bool operator==(const BoardGame&) const = default;
};

struct Board {
    std::vector<BoardGame> games;  // 1 to 33
    int skippedLines = 0;          // torn or damaged history lines
    FileError historyError;
    bool operator==(const Board&) const = default;
};

inline constexpr int lastResultsShown = 5;

// Builds the board one history entry at a time, as the history is read:
// only each game's figures are kept, never the history's lines.
class BoardTally {
public:
    explicit BoardTally(const RecordTable& records);
    void add(const HistoryEntry& entry);
    Board finish(int skippedLines, FileError historyError) &&;

private:
    Board board_;
};

// A result as the boards show it: with its unit ("15匹殺", "8点"); a game
// lost where only a win counts (a score of 0 or less) as 「負け」.
inline constexpr std::string_view lostResult = translatable("負け");
std::string resultText(const BoardGame& game, Fixed4 value);
// A game's record as the boards show it: a record is never a loss (a game
// that saves only wins and has none keeps its default, 0).
std::string recordWithUnit(const BoardGame& game);

Board makeBoard(const History& history, const RecordTable& records);
// The board of the records given and the history beside their file.
Board loadBoard(Platform& platform, const std::string& recordsPath, const RecordTable& records);
// The board of one records file kept between games, for a front end that
// shows it beside the menu. The line this program appends to the history
// after a game is taken in alone, so that a long history is not read again
// on the way back to the menu; when the file changed in any other way
// (another copy's games, a compaction, a torn line) or a record changed
// that the new lines do not set, the history is read again whole. Either
// way the board is the one loadBoard gives.
class LiveBoard {
public:
    explicit LiveBoard(const std::string& recordsPath);
    // The board as it stands, with `records`; read whole the first time.
    std::shared_ptr<const Board> current(Platform& platform, const RecordTable& records);
    // Told of every line the program appends to a file (`path`), and how that went.
    void appended(const std::string& path, std::string_view line, const FileAppend& result);
    // What the last current() did: read the history whole, or took in
    // these entries alone (numbered, with their replays), for whatever else
    // is reckoned from the history.
    bool readWholeLast() const { return readWholeLast_; }
    const std::vector<HistoryEntry>& takenLast() const { return takenLast_; }

private:
    void readWhole(Platform& platform, const RecordTable& records);
    // False when only a whole read can tell the board.
    bool takeAppended(const RecordTable& records);

    std::string recordsPath_;
    std::string historyPath_;
    std::shared_ptr<const Board> board_;
    RecordTable records_;                // those board_ shows
    HistoryRead read_;                   // what board_ has taken of the history
    std::vector<std::string> appended_;  // lines appended since, not yet taken in
    // What the file holds when nothing but appended_ came after read_; none:
    // unknown, and the history is read again.
    std::optional<std::uint64_t> fileSize_;
    bool readWholeLast_ = false;
    std::vector<HistoryEntry> takenLast_;
};

// The records file as the board shows it: the defaults where it cannot be read.
RecordTable recordsForBoard(Platform& platform, const std::string& recordsPath);

// The results whose replay the history keeps (every record's and each
// game's last ones), oldest first: the numbers --replay plays.
std::vector<BoardResult> keptReplays(const BoardGame& game);
// One kept replay as the boards name it: its number, and （記録） when it set a record.
inline constexpr std::string_view recordReplayMark = translatable("（記録）");
std::string replayLabel(const BoardResult& result);

// The last `count` results, oldest first, as the chart runs left to right.
std::vector<BoardResult> lastResults(const BoardGame& game, int count = lastResultsShown);

// The results over time as one row of block characters, at most `width`
// columns: one result a column, or the best of several when there are
// more. `recordColumn` is the column that holds the record's result.
struct ResultChart {
    std::string bars;         // in block elements
    std::vector<int> levels;  // each column's height, 0 to 7
    std::optional<int> recordColumn;
    int columns = 0;
};
ResultChart resultChart(const BoardGame& game, int width);

// What a chart is drawn with: block elements of eight heights, or the
// full-width digits 1 to 8 where a terminal draws the blocks from a
// Japanese font that has none of them (xterm -cjk_width with IPAGothic).
enum class ChartGlyphs { blocks, digits };
std::string chartText(const ResultChart& chart, ChartGlyphs glyphs);

// For any terminal or pipe.
std::string boardText(const Board& board);
// For programs: one JSON object on one line, written piece by piece, so
// that a board of every result ever played costs no more than its text; a
// title or unit that is not sound UTF-8 shows a replacement character.
// `leadingMembers`, JSON members ready written ("\"ev\":\"board\""), come first.
void writeBoardJson(const Board& board, std::ostream& out, std::string_view leadingMembers = {});
std::string boardJson(const Board& board, std::string_view leadingMembers = {});

// `yubisaki --board [--json]`: returns the exit status.
int printBoard(const std::string& recordsPath, bool json, std::ostream& out);

}  // namespace yubisaki
