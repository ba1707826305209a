// replay_bench.cpp: what recording a game costs per event, what writing its script costs at the end, and one history append.
#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "games/game_windows.h"
#include "shell/history.h"
#include "shell/records.h"
#include "shell/replay.h"

namespace yubisaki::bench {
namespace {

// One event noted while a game runs: the whole cost recording adds to a tick or a key.
void BM_RecordEvent(benchmark::State& state) {
    ReplayRecorder recorder;
    recorder.begin(1, ReplayStart{"HAEタタキ"});
    std::int64_t events = 0;
    for (auto _ : state) {
        recorder.tick();
        // A long game's worth, then a fresh one, so memory stays that of one game.
        if (++events % 4096 == 0) recorder.begin(1, ReplayStart{"HAEタタキ"});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordEvent);

// The script of a sixty-second game with three keystrokes a second and a draw every fifth tick, written after its last box.
void BM_FinishSixtySecondGame(benchmark::State& state) {
    for (auto _ : state) {
        ReplayRecorder recorder;
        recorder.begin(1, ReplayStart{"HAEタタキ"});
        for (int tick = 0; tick < 630; ++tick) {
            recorder.tick();
            if (tick % 5 == 0) recorder.draw(0.123456789 * (tick % 7));
            if (tick % 3 == 0) {
                recorder.keyDown('X', 0);
                recorder.keyPress('x');
                recorder.keyUp('X', 0);
            }
        }
        benchmark::DoNotOptimize(recorder.finish());
    }
}
BENCHMARK(BM_FinishSixtySecondGame)->Unit(benchmark::kMicrosecond);

// Ticks played by the replay driver from a script of long tick commands,
// read line by line: the cost of a tick, and no memory beyond the text.
void BM_ReplayDriverTicks(benchmark::State& state) {
    std::string script = "# game 1\n";
    for (int line = 0; line < 10; ++line) script += "tick 10000\n";
    std::int64_t ticks = 0;
    for (auto _ : state) {
        NullPlatform platform;
        ProgramOptions options{nullRecordsPath("replay"), gameFamilies()};
        options.replayRecords = defaultRecords();
        Program program(platform, options);
        program.start();
        std::int64_t now = 0;
        ReplayDriver driver(program, script, [&] { return now; });
        while (const auto due = driver.advance()) now = *due;
        ticks += 100'000;
    }
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_ReplayDriverTicks)->Unit(benchmark::kMillisecond);

// Lines of a replay file read with the script grammar, as the file check
// before a replay reads them: a recorded game's mix of ticks, keys and draws.
void BM_ReplayFileCheck(benchmark::State& state) {
    std::string script = "# game 1\n";
    for (int step = 0; step < 630; ++step) script += "rand 0.123456789\ntick\ndown X\npress x\nup X\n";
    for (auto _ : state) benchmark::DoNotOptimize(parseReplayFile(script));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_ReplayFileCheck)->Unit(benchmark::kMicrosecond);

// One game kept: its line appended under the lock and flushed to disk.
void BM_HistoryAppend(benchmark::State& state) {
    WindowlessPlatform files;
    HistoryKeeper keeper(historyPathFor(freshRecordsPath("history-records")));
    HistoryEntry entry;
    entry.game = 1;
    entry.when = "2025-06-01T10:00:00";
    entry.replay = std::string(6000, 't');
    for (auto _ : state) benchmark::DoNotOptimize(keeper.keep(files, entry));
}
BENCHMARK(BM_HistoryAppend)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yubisaki::bench
