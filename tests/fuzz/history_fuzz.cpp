// history_fuzz.cpp: arbitrary history files through the line reader and the compaction; neither may throw or lose a game.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/history.h"
#include "fuzz/fuzz_checks.h"

namespace {

using yubisaki::fuzz::require;

using namespace yubisaki;

bool sameEntry(const HistoryEntry& a, const HistoryEntry& b) {
    return a.when == b.when && a.game == b.game && a.brokenOff == b.brokenOff && a.result == b.result &&
           a.record == b.record && a.recordBefore == b.recordBefore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const History read = parseHistory(text);
    for (const HistoryEntry& entry : read.entries) {
        require(entry.game >= 1 && entry.game <= 33, "an entry of no game");
        require(entry.hasReplay == !entry.replay.empty(), "the replay flag disagrees with the replay");
        // What is read writes back as a line that reads the same.
        const auto again = parseHistoryLine(formatHistoryLine(entry));
        require(again && sameEntry(*again, entry) && again->replay == entry.replay, "an entry does not read back");
    }
    const History withoutReplays = parseHistory(text, false);
    require(withoutReplays.entries.size() == read.entries.size(), "reading without replays reads other lines");

    // Compaction keeps every game and drops only damage and old replays; a second one finds nothing to do.
    if (const auto compacted = compactHistory(text)) {
        const History after = parseHistory(*compacted);
        require(after.skippedLines == 0, "compaction kept a damaged line");
        require(after.entries.size() == read.entries.size(), "compaction lost or made a game");
        for (std::size_t at = 0; at < after.entries.size(); ++at) {
            require(sameEntry(after.entries[at], read.entries[at]), "compaction changed a game");
            require(!after.entries[at].hasReplay || after.entries[at].replay == read.entries[at].replay,
                    "compaction changed a replay");
        }
        require(!compactHistory(*compacted), "a compacted history compacts again");
    } else {
        require(read.skippedLines == 0, "a damaged line was left in place");
    }
    return 0;
}
