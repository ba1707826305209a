// history.h: every game played, one line each in an append-only file beside the records file.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/background_work.h"
#include "core/fixed4.h"
#include "core/platform.h"
#include "core/windowless_platform.h"

namespace yubisaki {

struct HistoryEntry {
    int number = 0;               // place among the readable entries of the file, from 1: what --replay takes
    std::string when;             // local time, "2025-06-01T14:03:22"
    int game = 0;                 // 1 to 33
    bool brokenOff = false;       // closed with its close box: no result, no record
    Fixed4 result;                // Score, the number the record check compares
    bool record = false;          // the result set a record
    Fixed4 recordBefore;          // the record the game was played against
    std::string replay;           // its script; empty once compaction has dropped it, or when not read
    bool hasReplay = false;       // the file keeps its script
    std::size_t replayBytes = 0;  // the length of that script, also when it is not read
};

struct History {
    std::vector<HistoryEntry> entries;  // in the order they were played
    int skippedLines = 0;               // torn or damaged lines, never taken as data
    FileError error;                    // the file exists but could not be read
};

// Beside the records file, whatever folder that is in.
std::string historyPathFor(const std::string& recordsPath);

// One line of JSON, without its line end.
std::string formatHistoryLine(const HistoryEntry& entry);
// Lines longer than this are taken as damaged without being read further.
inline constexpr std::size_t longestHistoryLine = 8u << 20;
// One line without its line end: the entry it holds, or nothing when it is
// torn or damaged (a member missing or of the wrong type, a number out of
// range, anything nested). Never throws, whatever the line holds.
std::optional<HistoryEntry> parseHistoryLine(std::string_view line, bool withReplay = true);
History parseHistory(std::string_view text, bool withReplays = true);
// What reading the file found, besides its entries.
struct HistoryRead {
    int entries = 0;
    int skippedLines = 0;
    FileError error;  // the file exists but could not be read
    // The bytes of the lines read, each with a line end: the file's size
    // where its last line has its end; none once a line was too long to count.
    std::optional<std::uint64_t> size = 0;
};
// One line as readHistory takes it (without its line feed; `tooLong`: too
// long to be read): counted into `read`, and its entry, numbered on from
// those before, handed to `use`.
void takeHistoryLine(HistoryRead& read, std::string_view text, bool tooLong, bool withReplays,
                     const std::function<void(HistoryEntry&&)>& use);
// Reads the file a line at a time and hands each readable entry to `use`,
// in order, numbered: memory stays that of one line, whatever the size of
// the file; a line too long to be one is skipped. A missing file has no
// entries. A read that fails midway has handed over what came before it.
HistoryRead readHistory(Platform& platform, const std::string& path, bool withReplays,
                        const std::function<void(HistoryEntry&&)>& use);
// The whole history in memory; for a file that fails midway, no entry.
History readHistory(Platform& platform, const std::string& path, bool withReplays = true);

// Results are kept for ever; replays for every record and for the last
// games of each game. Damaged lines are dropped.
inline constexpr int replaysKeptPerGame = 20;
// The history in memory, compacted; nothing when there is nothing to drop.
std::optional<std::string> compactHistory(std::string_view text);

// A file is rewritten only when that drops at least this share of it (a
// quarter), so that a long history is not rewritten for one old replay.
inline constexpr int compactionShare = 4;
struct CompactionOutcome {
    std::uint64_t size = 0;       // of the file surveyed
    std::uint64_t droppable = 0;  // what compaction would drop of it
    bool rewritten = false;
    FileError error;
};
// Under the lock the appends take: surveys the file line by line and, when
// that drops enough, rewrites it with each kept line copied as it was.
// Memory stays that of a few bytes a line.
CompactionOutcome compactHistoryFile(Platform& files, const std::string& path);

// The local time of day as the history writes it.
std::string localTimeNow();

// Appends games to one history file and compacts it as it grows, away from
// the player's path: after the append, which is flushed to disk before the
// menu comes back, the compaction (when due) runs in the background.
class HistoryKeeper {
public:
    explicit HistoryKeeper(std::string path);
    ~HistoryKeeper();  // a compaction under way is finished first
    HistoryKeeper(const HistoryKeeper&) = delete;
    HistoryKeeper& operator=(const HistoryKeeper&) = delete;

    const std::string& path() const { return path_; }
    FileError keep(Platform& platform, const HistoryEntry& entry);
    // Returns once a compaction under way has ended.
    void settle();

    // Below this size a file is never surveyed for compaction.
    static constexpr std::uint64_t compactionSize = 2u << 20;

private:
    bool compactionDue(std::uint64_t size);

    std::string path_;
    std::mutex surveyedLock_;
    std::optional<CompactionOutcome> surveyed_;  // the last survey of this run, as it left the file
    WindowlessPlatform files_;                   // the file calls of the background, which share nothing
    BackgroundWork work_;                        // last: it may use everything above until it ends
};

}  // namespace yubisaki
