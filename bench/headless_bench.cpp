// headless_bench.cpp: commands per second of the headless protocol on a long script of play through every game.
#include <random>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "games/game_windows.h"
#include "bench_common.h"
#include "frontends/headless/run_headless.h"
#include "core/keys.h"
#include "shell/m1.h"

namespace yubisaki::bench {
namespace {

constexpr std::uint64_t seed = 1;

struct Script {
    std::string text;
    int commands = 0;
};

// Plans the script on a program of its own that runs exactly as the
// headless one will (same seed, same virtual clock), so that a close box
// is sent only while a game window is active and no quit prompt ever opens.
Script planScript(int commands) {
    NullPlatform mirror(seed);
    Program program(mirror, ProgramOptions{nullRecordsPath("plan"), gameFamilies()});
    program.start();
    std::mt19937 dice(7);
    Script script;
    std::ostringstream out;
    const auto line = [&](const std::string& text) {
        out << text << '\n';
        ++script.commands;
    };
    const auto key = [&](char letter, int repeats = 1) {
        const Key k = *keyForCharacter(letter);
        line(repeats == 1 ? std::string("key ") + letter
                          : std::string("hold ") + letter + " " + std::to_string(repeats));
        program.keystroke(*program.activeWindow(), k, repeats);
    };
    int nextGame = 1;
    int played = 0;
    while (script.commands < commands && !mirror.ended) {
        M1& m = program.m1();
        if (m.GameNo == 0) {
            if (m.MenuIndex == nextGame) {
                key('x');
                nextGame = nextGame % gameCount + 1;
                played = 0;
            } else {
                key((nextGame - m.MenuIndex + 34) % 34 <= 17 ? 'c' : 'z');
            }
            continue;
        }
        if (++played > 400) {
            line("close");
            program.closeBox(*program.activeWindow());
            continue;
        }
        const int roll = std::uniform_int_distribution<int>(0, 99)(dice);
        if (roll < 50) {
            line("tick");
            WindowId window{};
            if (mirror.nextTick(window)) program.tick(window);
        } else if (roll < 85) {
            key("zxc"[roll % 3]);
        } else if (roll < 90) {
            key('x', 3);
        } else if (roll < 95) {
            line("state");
        } else {
            line("sync " + std::to_string(script.commands));
        }
    }
    script.text = out.str();
    return script;
}

void headlessThroughput(benchmark::State& state) {
    const Script script = planScript(static_cast<int>(state.range(0)));
    const std::string recordsPath = freshRecordsPath("headless");
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(recordsPath);
        std::istringstream in(script.text);
        std::ostringstream out;
        FrontEndOptions options;
        options.program = {recordsPath, gameFamilies()};
        options.seed = seed;
        state.ResumeTiming();
        runHeadless(options, in, out);
        state.PauseTiming();
        const std::string events = out.str();
        outputBytes = events.size();
        // A run that went another way than planned measures something else.
        if (events.find("\"ev\":\"error\"") != std::string::npos || events.find("\"yesno\"") != std::string::npos)
            state.SkipWithError("the headless run did not follow the planned script");
        state.ResumeTiming();
    }
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(script.commands), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["output bytes"] = static_cast<double>(outputBytes);
}
BENCHMARK(headlessThroughput)->Name("headless/commands")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yubisaki::bench
