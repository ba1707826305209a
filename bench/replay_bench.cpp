// replay_bench.cpp: what recording a game costs per event, what writing its script costs at the end, and one history append.
#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "shell/history.h"
#include "shell/replay.h"

namespace yubisaki::bench {
namespace {

// One event noted while a game runs: the whole cost recording adds to a tick or a key.
void BM_RecordEvent(benchmark::State& state) {
    ReplayRecorder recorder;
    recorder.begin(1, "HAEタタキ", 0);
    std::int64_t events = 0;
    for (auto _ : state) {
        recorder.tick();
        // A long game's worth, then a fresh one, so memory stays that of one game.
        if (++events % 4096 == 0) recorder.begin(1, "HAEタタキ", 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordEvent);

// The script of a sixty-second game with three keystrokes a second and a draw every fifth tick, written after its last box.
void BM_FinishSixtySecondGame(benchmark::State& state) {
    for (auto _ : state) {
        ReplayRecorder recorder;
        recorder.begin(1, "HAEタタキ", 0);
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
