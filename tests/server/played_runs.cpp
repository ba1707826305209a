// played_runs.cpp: the corpus scripts run in process on the headless front end, their history read back.
#include "played_runs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "server/verifier.h"
#include "shell/world/provable.h"
#include "shell/replay.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {

const std::vector<HistoryEntry>& corpusRuns() {
    static const std::vector<HistoryEntry> runs = [] {
        std::vector<std::filesystem::path> scripts;
        for (const auto& file : std::filesystem::directory_iterator(YUBISAKI_CORPUS))
            if (file.path().extension() == ".txt") scripts.push_back(file.path());
        std::sort(scripts.begin(), scripts.end());
        std::vector<HistoryEntry> played;
        for (const auto& script : scripts) {
            TemporaryFolder folder("yubisaki-runs");
            FrontEndOptions options;
            options.program = ProgramOptions{folder.file("r.txt"), gameFamilies()};
            options.seed = 42;
            std::istringstream in(fileText(script));
            std::ostringstream out;
            runHeadless(options, in, out);
            for (const HistoryEntry& entry : parseHistory(fileText(historyPathFor(folder.file("r.txt")))).entries)
                if (!entry.brokenOff && entry.hasReplay) played.push_back(entry);
        }
        return played;
    }();
    return runs;
}

bool startsFresh(const HistoryEntry& entry) { return world::freshCopyStart(parseReplayFile(entry.replay).start); }

const HistoryEntry& freshRunOf(int game) {
    for (const HistoryEntry& entry : corpusRuns())
        if (entry.game == game && startsFresh(entry)) return entry;
    ADD_FAILURE() << "no run of game " << game << " starts fresh";
    static const HistoryEntry none;
    return none;
}

namespace {
// The replay with `press a` after the tick lines whose place is set in `mask`, counting from the middle.
std::string withIgnoredKeys(const std::string& replay, unsigned mask) {
    std::string varied;
    std::size_t at = 0;
    int tickLine = 0;
    const std::size_t middle = replay.size() / 2;
    while (at < replay.size()) {
        std::size_t end = replay.find('\n', at);
        if (end == std::string::npos) end = replay.size();
        const std::string line = replay.substr(at, end - at);
        varied += line + "\n";
        if (at > middle && line.starts_with("tick")) {
            if (tickLine < 31 && (mask >> tickLine & 1u)) varied += "press a\n";
            ++tickLine;
        }
        at = end + 1;
    }
    return varied;
}
}  // namespace

std::vector<HistoryEntry> distinctProvenRuns(int count) {
    static const std::vector<HistoryEntry> proven = [] {
        server::VerifyLimits machine;
        machine.keysPerTick.fill(1000);
        std::vector<HistoryEntry> found;
        for (const HistoryEntry& run : corpusRuns())
            if (startsFresh(run) && verifyRun({run.game, run.result, run.replay}, machine).proven())
                found.push_back(run);
        return found;
    }();
    std::vector<HistoryEntry> runs;
    for (unsigned variant = 0; static_cast<int>(runs.size()) < count; ++variant)
        for (const HistoryEntry& run : proven) {
            if (static_cast<int>(runs.size()) >= count) break;
            HistoryEntry varied = run;
            varied.replay = withIgnoredKeys(run.replay, variant);
            runs.push_back(std::move(varied));
        }
    return runs;
}

}  // namespace yubisaki::testing
