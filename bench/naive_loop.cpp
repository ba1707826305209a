// naive_loop.cpp: a game played by the naive loop that sleeps 100 ms after each tick's work, timed, for comparison with the front ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "games/game_windows.h"
#include "bench_common.h"
#include "shell/catalogue.h"
#include "shell/m1.h"

// Usage: yubisaki_naive_loop GAME. Prints one JSON line: the wall time from
// the first caption of play to the end message, and the tick times, in ms.
int main(int argc, char** argv) {
    using namespace yubisaki;
    using Clock = std::chrono::steady_clock;
    const int game = argc > 1 ? std::atoi(argv[1]) : 8;
    if (game < 1 || game > gameCount) return 2;
    bench::NullPlatform platform;
    Program program(platform, ProgramOptions{bench::nullRecordsPath("naive-" + std::to_string(game)), gameFamilies()});
    program.start();
    const Clock::time_point origin = Clock::now();
    const auto sinceOrigin = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - origin).count(); };

    bool countdownDone = false;
    double firstPlay = -1, end = -1;
    const WindowId window = program.familyWindow(game);
    platform.onCaption = [&](WindowId where, std::string_view text) {
        if (where != window) return;
        if (text.starts_with("Ready?")) {
            countdownDone = text.ends_with("0.0");
        } else if (countdownDone && firstPlay < 0) {
            firstPlay = sinceOrigin();
        }
    };
    platform.onBox = [&](std::string_view text) {
        if (text == "そこまでーーーー！" && end < 0) end = sinceOrigin();
    };
    program.m1().MenuIndex = static_cast<Int16>(game);
    bench::keystroke(program, 'X', 1, 'X');

    std::vector<double> ticks;
    while (end < 0 && !program.ended() && ticks.size() < 20000) {
        ticks.push_back(sinceOrigin());
        program.tick(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("{\"game\":%d,\"first_play_ms\":%.3f,\"end_ms\":%.3f,\"ticks_ms\":[", game, firstPlay, end);
    for (std::size_t at = 0; at < ticks.size(); ++at) std::printf("%s%.3f", at ? "," : "", ticks[at]);
    std::printf("]}\n");
    return end < 0 ? 1 : 0;
}
