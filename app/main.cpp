// main.cpp: the options, and the front end they pick.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <iostream>
#include <string>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/records_location.h"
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

// Control characters in what the user typed are shown escaped, so that an
// option cannot retitle or reprogram the terminal through an error message.
std::string escapedControls(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool c1 = byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[at + 1]) <= 0x9F;  // U+0080 to U+009F
        if (byte < 0x20 && byte != '\n') {
            shown += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) + "0123456789abcdef"[byte & 0xF];
        } else if (byte == 0x7F) {
            shown += "\\x7f";
        } else if (c1) {
            const auto second = static_cast<unsigned char>(text[++at]);
            shown += "\\u00" + std::string(1, "0123456789abcdef"[second >> 4]) + "0123456789abcdef"[second & 0xF];
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

// A seed is a whole number that fits in 64 bits; none is taken rounded.
std::string seedProblem(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure == std::errc::result_out_of_range) return text + " is larger than 18446744073709551615";
    if (failure != std::errc{} || end != text.data() + text.size()) return text + " is not a whole number of at least 0";
    return "";
}

int notBuilt(const std::string& ui) {
    std::cerr << "yubisaki: this build has no " << ui << " front end (it has: " << builtFrontEnds()
              << ").\n";
    return 2;
}

}  // namespace

int run(int argc, char** argv) {
    CLI::App app{"yubisaki: thirty-three tiny keyboard games played in the title bar", "yubisaki"};
    std::string ui = "auto";
    FrontEndOptions options;
    std::string seed;
    app.add_option("--ui", ui, "Front end")
        ->check(CLI::IsMember({"auto", "desktop", "terminal", "headless", "windows"}))
        ->capture_default_str();
    app.add_option("--records", options.program.recordsPath,
                   "Records file (default: \"ゆびさき帳 .Txt\" beside the program, or in the data folder "
                   "when the program is installed)");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator, for repeatable runs")
                           ->check(CLI::Validator(seedProblem, "N"));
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& failure) {
        std::cerr << escapedControls(failure.what()) << "\nRun with --help for more information.\n";
        return failure.get_exit_code();
    }

    const DefaultRecordsFile records = options.program.recordsPath.empty() ? defaultRecordsFile() : DefaultRecordsFile{};
    if (options.program.recordsPath.empty()) options.program.recordsPath = records.path;
    if (seedOption->count() > 0) options.seed = std::stoull(seed);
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
    if (records.notice && ui != "desktop" && !replayText) tellBeforeStart(*records.notice);
    if (ui == "headless")
        return replayText ? runHeadlessReplay(options, *replayText, std::cout) : runHeadless(options, std::cin, std::cout);
#ifdef YUBISAKI_WITH_DESKTOP
    if (ui == "desktop") return runDesktopModule(options, records.notice, replayText, argc, argv);
#endif
#ifdef YUBISAKI_WITH_TERMINAL
    if (ui == "terminal") return replayText ? runTerminalReplay(options, *replayText) : runTerminal(options);
#endif
#ifdef YUBISAKI_WITH_WINDOWS
    if (ui == "windows") return replayText ? runWindowsReplay(options, *replayText) : runWindows(options);
#endif
    if (replayText) {
        std::cerr << "yubisaki: この画面（" << ui << "）ではまだ再生できません。--ui headless なら再生の経過を出力します。\n";
        return 2;
    }
    return notBuilt(ui);
}

// Nothing is let out of main: a failure that reaches here is told, and the
// front ends restore the terminal as they unwind.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "yubisaki: メモリが足りなくなったため終了します。\n";
    } catch (const std::exception& failure) {
        std::cerr << "yubisaki: 予期しないエラーのため終了します: " << escapedControls(failure.what()) << "\n";
    } catch (...) {
        std::cerr << "yubisaki: 予期しないエラーのため終了します。\n";
    }
    return 70;  // EX_SOFTWARE
}
