// window_bench.cpp: the cost of one tick and of one keystroke of each game window in a running game, and of the menu.
#include <string>

#include <benchmark/benchmark.h>

#include "games/game_windows.h"
#include "bench_common.h"
#include "core/keys.h"
#include "shell/catalogue.h"
#include "shell/m1.h"

namespace yubisaki::bench {
namespace {

// A game of `game` being played on the null platform.
struct RunningGame {
    explicit RunningGame(int number)
        : program(platform, ProgramOptions{nullRecordsPath("window-" + std::to_string(number)), gameFamilies()}),
          game(number) {
        program.start();
        if (game > 0) begin();
    }
    // From the menu: choose the game and run its countdown.
    void begin() {
        program.m1().MenuIndex = static_cast<Int16>(game);
        keystroke(program, 'X', 1, 'X');
        WindowId window{};
        while (program.m1().GameState == 1 && platform.nextTick(window)) program.tick(window);
    }
    bool over() const { return program.m1().GameNo == 0; }

    NullPlatform platform;
    Program program;
    int game;
};

constexpr std::array<char, 3> playKeys{'Z', 'X', 'C'};

void tickOf(benchmark::State& state, int game) {
    RunningGame run(game);
    const WindowId window = game == 0 ? menuWindow : run.program.familyWindow(game);
    std::int64_t restarts = 0;
    for (auto _ : state) {
        run.program.tick(window);
        if (game != 0 && run.over()) {
            // The game ended within this tick; the next one is set up off the clock.
            state.PauseTiming();
            run.begin();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["games ended"] = static_cast<double>(restarts);
    state.counters["history lines"] = static_cast<double>(run.platform.appends);
}

// A keystroke is three events (down, press, up); the window handles those it has handlers for.
void keyOf(benchmark::State& state, int game) {
    RunningGame run(game);
    std::size_t next = 0;
    std::int64_t restarts = 0;
    for (auto _ : state) {
        const char letter = game == 0 ? 'C' : playKeys[next++ % playKeys.size()];
        const Key key = *keyForCharacter(static_cast<char>(letter - 'A' + 'a'));
        keystroke(run.program, *key.code, key.shift, *key.character);
        if (game != 0 && run.over()) {
            state.PauseTiming();
            run.begin();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 3);
    state.counters["games ended"] = static_cast<double>(restarts);
    state.counters["history lines"] = static_cast<double>(run.platform.appends);
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("tick/Fmain", tickOf, 0);
    benchmark::RegisterBenchmark("key/Fmain", keyOf, 0);
    for (int game = 1; game <= gameCount; ++game) {
        const std::string suffix = std::string(familyOf(game)) + "/" + std::to_string(game);
        benchmark::RegisterBenchmark(("tick/" + suffix).c_str(), tickOf, game);
        benchmark::RegisterBenchmark(("key/" + suffix).c_str(), keyOf, game);
    }
    return true;
}();

}  // namespace
}  // namespace yubisaki::bench
