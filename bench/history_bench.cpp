// history_bench.cpp: a long history as the player meets it: the time from a game's last box to the menu, and the board's time and memory.
#include <chrono>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "games/game_windows.h"
#include "core/windowless_platform.h"
#include "shell/board.h"
#include "shell/history.h"
#include "shell/m1.h"
#include "shell/records.h"
#include "shell/world/provable.h"

namespace yubisaki::bench {
namespace {

using Clock = std::chrono::steady_clock;

// A history of `games` games as years of play leave it once compacted:
// every result, and the replays of the last twenty games of each game.
std::string longHistory(int games) {
    const std::string path = historyPathFor(freshRecordsPath("long-" + std::to_string(games) + ".txt"));
    std::ofstream out(path, std::ios::binary);
    const std::string replay = [] {
        std::string script = "up c\ntick 5\nup x\n";
        while (script.size() < 6000) script += "tick\ndown x\npress x\nup x\n";
        return script;
    }();
    for (int n = 0; n < games; ++n) {
        HistoryEntry entry;
        entry.when = "2025-06-01T10:00:00";
        entry.game = n % gameCount + 1;
        entry.result = n % 50;
        entry.recordBefore = 49;
        if (n >= games - replaysKeptPerGame * gameCount) entry.replay = replay;
        out << formatHistoryLine(entry) << '\n';
    }
    return path;
}

// The records file beside the history: its folder is the history's.
std::string recordsBeside(const std::string& historyPath) {
    return (std::filesystem::path(historyPath).parent_path() / "ゆびさき帳 .Txt").string();
}

// The peak of the process's resident memory since it was last reset, in MB (Linux).
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Game 8 played to its end again and again on a history of 100,000 games:
// each time from the return of its last box (the record message) to the
// menu being back, which is when the game's tick returns to the front end.
// The history's line is appended and flushed to disk in that time; the
// compaction a game may start runs in the background and is waited for
// outside the time measured, as the next game starts seconds later.
void BM_MenuBackAfterTheLastBox(benchmark::State& state) {
    const std::string records = recordsBeside(longHistory(static_cast<int>(state.range(0))));
    NullPlatform platform;
    platform.onDisk = true;  // the append's flush to disk is what the player waits for
    Program program(platform, ProgramOptions{records, gameFamilies()});
    program.start();
    Clock::time_point lastBox;
    platform.onBox = [&](std::string_view) { lastBox = Clock::now(); };
    M1& m = program.m1();
    for (auto _ : state) {
        m.MenuIndex = 8;
        program.keyUp(menuWindow, 'X', 0);
        WindowId window{};
        Clock::time_point back;
        while (m.GameNo != 0 && platform.nextTick(window)) {
            program.tick(window);
            back = Clock::now();
        }
        state.SetIterationTime(std::chrono::duration<double>(back - lastBox).count());
        program.settle();
    }
}
BENCHMARK(BM_MenuBackAfterTheLastBox)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The board as the terminal's panel and --board build it, at 100,000 games.
void BM_BoardOfALongHistory(benchmark::State& state) {
    const std::string records = recordsBeside(longHistory(static_cast<int>(state.range(0))));
    WindowlessPlatform files;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        const Board board = loadBoard(files, records, defaultRecords());
        benchmark::DoNotOptimize(board.games.data());
        peak = std::max(peak, peakMegabytes());
    }
    state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_BoardOfALongHistory)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);

// The terminal's board after each game at 100,000 games: the game's line
// taken in, where a whole read of the history (above) was before.
void BM_BoardTakesInOneGame(benchmark::State& state) {
    const std::string history = longHistory(static_cast<int>(state.range(0)));
    const std::string records = recordsBeside(history);
    struct Files : WindowlessPlatform {
        explicit Files(const std::string& recordsPath) : live(recordsPath) {}
        FileAppend appendLine(const std::string& path, std::string_view line) override {
            const FileAppend appended = Platform::appendLine(path, line);
            live.appended(path, line, appended);
            return appended;
        }
        LiveBoard live;
    } files(records);
    files.live.current(files, defaultRecords());
    HistoryEntry game;
    game.when = "2025-06-02T10:00:00";
    game.game = 8;
    game.result = 12;
    game.recordBefore = 49;
    game.replay = "tick\n";
    const std::string line = formatHistoryLine(game);
    for (auto _ : state) {
        files.appendLine(history, line);
        benchmark::DoNotOptimize(files.live.current(files, defaultRecords()).get());
    }
}
BENCHMARK(BM_BoardTakesInOneGame)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the menu's world line needs after each game where a server is set:
// every run the server can prove, from the whole history with its replays.
void BM_WorldRunsOfALongHistory(benchmark::State& state) {
    const std::string history = longHistory(static_cast<int>(state.range(0)));
    WindowlessPlatform files;
    for (auto _ : state) {
        const History read = readHistory(files, history);
        benchmark::DoNotOptimize(world::provableEntries(read).size());
    }
}
BENCHMARK(BM_WorldRunsOfALongHistory)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same after one more game, as the terminal reckons it: the runs so far
// kept, and the game just played looked at alone.
void BM_WorldRunsTakeInOneGame(benchmark::State& state) {
    WindowlessPlatform files;
    const History read = readHistory(files, longHistory(static_cast<int>(state.range(0))));
    History taken;
    taken.entries.push_back(read.entries.back());
    taken.entries.back().number += 1;
    for (auto _ : state) benchmark::DoNotOptimize(world::provableEntries(taken).size());
}
BENCHMARK(BM_WorldRunsTakeInOneGame)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yubisaki::bench
