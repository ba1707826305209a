// played_runs.cpp: the corpus scripts run in process on the headless front end, their history read back.
#include "played_runs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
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
            options.program = ProgramOptions{folder.file("r.txt"), makeGameWindows};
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

bool startsFresh(const HistoryEntry& entry) { return parseReplayFile(entry.replay).start == ReplayStart{}; }

const HistoryEntry& freshRunOf(int game) {
    for (const HistoryEntry& entry : corpusRuns())
        if (entry.game == game && startsFresh(entry)) return entry;
    ADD_FAILURE() << "no run of game " << game << " starts fresh";
    static const HistoryEntry none;
    return none;
}

}  // namespace yubisaki::testing
