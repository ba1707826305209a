// main.cpp: the options, and the front end they pick.
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "core/program_folder.h"
#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "shell/board.h"
#include "shell/front_end.h"
#include "shell/replay.h"
#ifdef YUBISAKI_WITH_TERMINAL
#include "frontends/terminal/run_terminal.h"
#endif
#ifdef YUBISAKI_WITH_DESKTOP
#include "app/desktop_loader.h"
#endif
#ifdef YUBISAKI_WITH_WINDOWS
#include "frontends/windows/run_windows.h"
#endif

namespace {

using namespace yubisaki;

struct Capabilities {
    bool terminal = false;
    bool desktop = false;
    bool windows = false;
};

constexpr Capabilities built{
#ifdef YUBISAKI_WITH_TERMINAL
    .terminal = true,
#endif
#ifdef YUBISAKI_WITH_DESKTOP
    .desktop = true,
#endif
#ifdef YUBISAKI_WITH_WINDOWS
    .windows = true,
#endif
};

std::string builtFrontEnds() {
    std::string names = "headless";
    if (built.terminal) names += ", terminal";
    if (built.desktop) names += ", desktop";
    if (built.windows) names += ", windows";
    return names;
}

#ifdef YUBISAKI_WITH_DESKTOP
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
#endif

// The front end for --ui auto, or empty when this build has none that fits.
std::string automaticFrontEnd() {
    if (built.windows) return "windows";
#ifdef YUBISAKI_WITH_DESKTOP
    if (hasDisplay() && desktopModuleAvailable()) return "desktop";
#endif
    if (built.terminal && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return "terminal";
    return "";
}

int notBuilt(const std::string& ui) {
    std::cerr << "yubisaki: this build has no " << ui << " front end (it has: " << builtFrontEnds()
              << ").\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"yubisaki: thirty-three tiny keyboard games played in the title bar", "yubisaki"};
    std::string ui = "auto";
    FrontEndOptions options;
    std::uint64_t seed = 0;
    app.add_option("--ui", ui, "Front end")
        ->check(CLI::IsMember({"auto", "desktop", "terminal", "headless", "windows"}))
        ->capture_default_str();
    app.add_option("--records", options.program.recordsPath,
                   "Records file (default: \"ゆびさき帳 .Txt\" beside the program)");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator, for repeatable runs");
    bool board = false;
    bool json = false;
    std::string replay;
    std::string replayScript;
    auto* boardOption = app.add_flag("--board", board, "Print the records board (every game's record, plays and results) and end");
    app.add_flag("--json", json, "With --board: print it as JSON, for programs")->needs(boardOption);
    auto* replayOption = app.add_option("--replay", replay, "Play a kept game back: its number on the board, or a replay file");
    app.add_option("--replay-script", replayScript, "Print a kept game's replay file (a headless script) and end")
        ->excludes(replayOption)->excludes(boardOption);
    replayOption->excludes(boardOption);
    app.set_version_flag("--version", std::string("yubisaki ") + YUBISAKI_VERSION);
    CLI11_PARSE(app, argc, argv);

#ifdef _WIN32
    constexpr const char* separator = "\\";  // the Windows file system's own
#else
    constexpr const char* separator = "/";
#endif
    if (options.program.recordsPath.empty()) options.program.recordsPath = programFolder() + separator + "ゆびさき帳 .Txt";
    if (seedOption->count() > 0) options.seed = seed;
    options.program.gameWindows = makeGameWindows;

    if (board) return printBoard(options.program.recordsPath, json, std::cout);
    std::optional<std::string> replayText;
    if (!replay.empty() || !replayScript.empty()) {
        const FoundReplay found = findReplay(options.program.recordsPath, replay.empty() ? replayScript : replay);
        if (!found.replay) {
            std::cerr << "yubisaki: " << found.problem << "\n";
            return 2;
        }
        if (!replayScript.empty()) {
            std::cout << found.replay->script;
            return std::cout.flush() ? 0 : 1;
        }
        options.program.replayRecords = replayRecords(found.replay->game, found.replay->recordBefore);
        options.program.replayStart = found.replay->start;
        replayText = found.replay->script;
    }

    if (ui == "auto") {
        ui = automaticFrontEnd();
        if (ui.empty()) {
            std::cerr << "yubisaki: no front end fits here: there is no display for a desktop window and "
                         "standard input and output are not a terminal.\nThis build has: "
                      << builtFrontEnds() << ". Choose one with --ui (--ui headless reads commands from "
                                             "standard input).\n";
            return 2;
        }
    }
    if (ui == "headless")
        return replayText ? runHeadlessReplay(options, *replayText, std::cout) : runHeadless(options, std::cin, std::cout);
    if (replayText) {
        std::cerr << "yubisaki: この画面（" << ui << "）ではまだ再生できません。--ui headless なら再生の経過を出力します。\n";
        return 2;
    }
#ifdef YUBISAKI_WITH_TERMINAL
    if (ui == "terminal") return runTerminal(options);
#endif
#ifdef YUBISAKI_WITH_DESKTOP
    if (ui == "desktop") return runDesktopModule(options, argc, argv);
#endif
#ifdef YUBISAKI_WITH_WINDOWS
    if (ui == "windows") return runWindows(options);
#endif
    return notBuilt(ui);
}
