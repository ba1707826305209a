// main.cpp: the options, and the front end they pick.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <iostream>
#include <string>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/language_choice.h"
#include "app/option_texts.h"
#include "app/records_location.h"
#include "frontends/headless/run_headless.h"
#include "core/localized.h"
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
#ifdef YUBISAKI_WITH_WORLD
#include "shell/world/world_client.h"
#endif

namespace {

using namespace yubisaki;

#ifdef YUBISAKI_WITH_DESKTOP
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
#endif

// Said before any window opens: in the program's own box where it has no
// standard error (a Windows program), else on standard error.
void tellFirst(const std::string& text) {
#ifdef YUBISAKI_WITH_WINDOWS
    tellInABox({localized(noticeTitle), text});
#else
    tellBeforeStart(text);
#endif
}

// What a front end is started with.
struct Launch {
    const FrontEndOptions& options;
    const std::optional<std::string>& replay;  // a kept game's script to play back
    const std::optional<std::string>& notice;  // where a new records file goes, said before the start
    int argc;
    char** argv;
};

struct FrontEnd {
    std::string_view name;
    bool (*fitsHere)();  // whether --ui auto may pick it here; none: never without asking
    int (*run)(const Launch& launch);
    bool tellsNoticeItself = false;  // in a box of its own, else on standard error before the start
};

// The front ends of this build, in the order --ui auto tries them.
constexpr std::array frontEnds{
#ifdef YUBISAKI_WITH_WINDOWS
    FrontEnd{"windows", [] { return true; },
             [](const Launch& launch) {
                 if (launch.replay) return runWindowsReplay(launch.options, *launch.replay);
                 if (!launch.notice) return runWindows(launch.options);
                 return runWindows(launch.options, WindowsNotice{localized(noticeTitle), *launch.notice});
             },
             true},
#endif
#ifdef YUBISAKI_WITH_DESKTOP
    FrontEnd{"desktop", [] { return hasDisplay() && desktopModuleAvailable(); },
             [](const Launch& launch) {
                 return runDesktopModule(launch.options, launch.notice, launch.replay, launch.argc, launch.argv);
             },
             true},
#endif
#ifdef YUBISAKI_WITH_TERMINAL
    FrontEnd{"terminal", [] { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); },
             [](const Launch& launch) {
                 if (launch.replay) return runTerminalReplay(launch.options, *launch.replay);
                 if (!launch.notice) return runTerminal(launch.options);
                 return runTerminal(launch.options, StartNotice{localized(noticeTitle), *launch.notice});
             },
             true},
#endif
    // Reads its commands from standard input: never picked without asking.
    FrontEnd{"headless", nullptr,
             [](const Launch& launch) {
                 return launch.replay ? runHeadlessReplay(launch.options, *launch.replay, std::cout)
                                      : runHeadless(launch.options, std::cin, std::cout);
             }},
};

const FrontEnd* frontEndNamed(std::string_view name) {
    for (const FrontEnd& frontEnd : frontEnds)
        if (frontEnd.name == name) return &frontEnd;
    return nullptr;
}

// The front end for --ui auto, or none when this build has none that fits.
const FrontEnd* automaticFrontEnd() {
    for (const FrontEnd& frontEnd : frontEnds)
        if (frontEnd.fitsHere && frontEnd.fitsHere()) return &frontEnd;
    return nullptr;
}

// "auto" first when asked, then the front ends of this build, joined by `separator`.
// The languages of this build: Japanese and one for each catalog.
std::string languageList(std::string_view separator) {
    std::string list;
    for (const std::string_view code : availableLanguages())
        list += (list.empty() ? "" : std::string(separator)) + std::string(code);
    return list;
}

bool setLanguageAllowed(const std::string& code) {
    const auto codes = availableLanguages();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string frontEndList(bool withAuto, std::string_view separator) {
    std::string names = withAuto ? "auto" : "";
    for (const FrontEnd& frontEnd : frontEnds)
        names += std::string(names.empty() ? "" : separator) + std::string(frontEnd.name);
    return names;
}

// What --ui auto does, for the help.
std::string automaticChoice() {
    std::string tried;
    for (const FrontEnd& frontEnd : frontEnds)
        if (frontEnd.fitsHere) tried += std::string(tried.empty() ? "" : localized("、")) + std::string(frontEnd.name);
    return "auto: " + tried + localized(" の順に、ここで使えるもの");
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
    if (failure == std::errc::result_out_of_range) return text + localized(" は 18446744073709551615 より大きい数です");
    if (failure != std::errc{} || end != text.data() + text.size())
        return text + localized(" は 0 以上の整数ではありません");
    return "";
}

// What was wrong with the command line, in the player's words. The parser
// says it in English ("A excludes B"): the names it quotes are taken out.
std::string optionProblem(const CLI::ParseError& failure) {
    const std::string said = failure.what();
    const auto between = [&said](std::string_view word) -> std::optional<std::pair<std::string, std::string>> {
        const auto at = said.find(word);
        if (at == std::string::npos) return std::nullopt;
        return std::pair{said.substr(0, at), said.substr(at + word.size())};
    };
    const auto afterColon = [&said] {
        const auto at = said.find(": ");
        return at == std::string::npos ? said : said.substr(at + 2);
    };
    const auto beforeColon = [&said] { return said.substr(0, said.find(':')); };
    std::string problem;
    if (dynamic_cast<const CLI::ExtrasError*>(&failure)) {
        problem = localized("知らないオプションか、余分な引数があります: ") + afterColon();
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure)) {
        problem = beforeColon() + localized(" に値がないか、多すぎます");
    } else if (dynamic_cast<const CLI::ValidationError*>(&failure)) {
        problem = localized("オプションの値が正しくありません: ") + said;  // the reasons are our own, in Japanese
    } else if (const auto pair = between(" excludes "); pair && dynamic_cast<const CLI::ExcludesError*>(&failure)) {
        problem = pair->first + localized(" と ") + pair->second + localized(" は一緒には使えません");
    } else if (const auto need = between(" requires "); need && dynamic_cast<const CLI::RequiresError*>(&failure)) {
        problem = need->first + localized(" は ") + need->second + localized(" と一緒にだけ使えます");
    } else {
        problem = localized("オプションが正しくありません（") + said + localized("）");
    }
    return "yubisaki: " + escapedControls(problem) + localized("\n使い方は --help で表示できます。\n");
}

// The front ends --ui takes, refused in Japanese.
std::string frontEndProblem(const std::string& name) {
    if (name == "auto" || frontEndNamed(name)) return "";
    return name + localized(" という画面はありません（") + frontEndList(true, ", ") + localized(" のどれか）");
}

// The languages --lang takes, refused in the player's words.
std::string languageProblem(const std::string& code) {
    if (setLanguageAllowed(code)) return "";
    return code + localized(" という言語はありません（") + languageList(", ") + localized(" のどれか）");
}

// The help in Japanese: the parser's headings and the value names.
void speakJapanese(CLI::App& app) {
    auto formatter = app.get_formatter();
    formatter->label("Usage", localized("使い方"));
    formatter->label("OPTIONS", localized("オプション"));
    formatter->label("Excludes", localized("同時に使えない"));
    formatter->label("Needs", localized("必要"));
    formatter->label("REQUIRED", localized("必須"));
    // Each description on a line of its own: the parser pads the names by
    // bytes, which would not line up Japanese placeholders.
    formatter->column_width(6);
    app.option_defaults()->group(localized("オプション"));
    app.set_help_flag("-h,--help", helpOf("-h,--help"));
}

#ifdef YUBISAKI_WITH_WORLD
constexpr bool worldBuilt = true;

// The world board's commands: nothing is sent without a server and the player's own command.
struct WorldCommands {
    int submit = 0;
    bool world = false;
    bool forget = false;
    std::string server;
    std::string name;

    void add(CLI::App& app, std::initializer_list<CLI::Option*> others) {
        auto* submitOption = app.add_option("--submit", submit, helpOf("--submit"))
                                 ->type_name("N")
                                 ->check(CLI::PositiveNumber.description(""));
        auto* worldOption = app.add_flag("--world", world, helpOf("--world"));
        auto* nameOption = app.add_option("--world-name", name, helpOf("--world-name"))->type_name(localized("名前"));
        auto* forgetOption = app.add_flag("--world-forget", forget, helpOf("--world-forget"));
        app.add_option("--server", server, helpOf("--server"))->type_name("URL");
        const std::vector<CLI::Option*> own{submitOption, worldOption, nameOption, forgetOption};
        for (auto* one : own) {
            for (auto* other : own)
                if (one != other) one->excludes(other);
            for (auto* other : others) one->excludes(other);
        }
    }
    bool asked() const { return submit > 0 || world || !name.empty() || forget || !server.empty(); }

    // A server given is kept beside the records for the next time.
    int run(const std::string& recordsPath, bool json) {
        if (!server.empty()) {
            if (const std::string problem = world::serverAddressProblem(server); !problem.empty()) {
                std::cerr << "yubisaki: " << problem << "\n";
                return 2;
            }
            if (const std::string problem = world::saveServer(recordsPath, server); !problem.empty())
                std::cerr << localized("yubisaki: サーバーのアドレスを覚えられませんでした: ") << problem << "\n";
        } else {
            server = world::loadSettings(recordsPath).server;
        }
        if (submit > 0) return world::submitRun(recordsPath, server, submit, std::cout, std::cerr);
        if (world) return world::printWorldBoard(server, json, std::cout, std::cerr);
        if (!name.empty()) return world::claimWorldName(recordsPath, server, name, std::cout, std::cerr);
        if (forget) return world::forgetWorldPlayer(recordsPath, server, std::cout, std::cerr);
        std::cout << localized("世界記録のサーバーを覚えました: ") << escapedControls(server) << "\n";
        return 0;
    }
};
#else
constexpr bool worldBuilt = false;
#endif

// The command line read; the exit status when the program ends there (help, version, a fault).
std::optional<int> parseOptions(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& failure) {
        std::cerr << optionProblem(failure);
        return failure.get_exit_code();
    }
    return std::nullopt;
}

// --json given with nothing to print as JSON.
int jsonAlone() {
    std::cerr << localized("yubisaki: --json は --board") << (worldBuilt ? localized(" か --world") : "")
              << localized(" と一緒にだけ使えます\n使い方は --help で表示できます。\n");
    return static_cast<int>(CLI::ExitCodes::RequiresError);
}

// First of all, since every text from --help on is in it.
void chooseLanguage(int argc, char** argv) {
    const std::optional<std::string> asked = languageAsked(argc, argv);
    if (!asked || !setLanguage(*asked)) setLanguage(systemLanguage());
}

// Scripts, the golden runs and bots read the headless texts in Japanese
// whatever the system's language; --lang alone changes them.
std::string_view settledLanguage(const std::string& asked, const std::string& ui) {
    if (asked.empty() && ui == "headless") setLanguage(sourceLanguage);
    return currentLanguage();
}

}  // namespace

int run(int argc, char** argv) {
    chooseLanguage(argc, argv);
    CLI::App app{localized("yubisaki: タイトルバーで遊ぶ33の小さなキーボードゲーム"), "yubisaki"};
    speakJapanese(app);
    std::string ui = "auto";
    FrontEndOptions options;
    std::string seed;
    app.add_option("--ui", ui, helpOf("--ui") + localized("（") + automaticChoice() + localized("）"))
        ->check(CLI::Validator(frontEndProblem, ""))
        ->type_name(localized("画面:{") + frontEndList(true, ",") + "}")
        ->capture_default_str();
    std::string language;
    app.add_option("--lang", language, helpOf("--lang"))
        ->check(CLI::Validator(languageProblem, ""))
        ->type_name(languageList("|"));
    app.add_option("--records", options.program.recordsPath, helpOf("--records"))->type_name(localized("ファイル"));
    auto* seedOption =
        app.add_option("--seed", seed, helpOf("--seed"))->check(CLI::Validator(seedProblem, ""))->type_name("N");
    bool board = false;
    bool json = false;
    std::string replay;
    std::string replayScript;
    auto* boardOption = app.add_flag("--board", board, helpOf("--board"));
    auto* jsonOption = app.add_flag("--json", json, helpOf("--json"));
    auto* replayOption = app.add_option("--replay", replay, helpOf("--replay"))->type_name(localized("N|ファイル"));
    app.add_option("--replay-script", replayScript, helpOf("--replay-script"))
        ->type_name(localized("N|ファイル"))
        ->excludes(replayOption)
        ->excludes(boardOption);
    replayOption->excludes(boardOption);
#ifdef YUBISAKI_WITH_WORLD
    WorldCommands worldCommands;
    worldCommands.add(app, {boardOption, replayOption});
#endif
    app.set_version_flag("--version", std::string("yubisaki ") + YUBISAKI_VERSION, helpOf("--version"));
    if (const auto ended = parseOptions(app, argc, argv)) return *ended;

    options.language = settledLanguage(language, ui);

    // The board and the replays only read: they make no data folder.
    const bool onlyReads = board || !replay.empty() || !replayScript.empty();
    const DefaultRecordsFile records =
        options.program.recordsPath.empty() ? defaultRecordsFile(!onlyReads) : DefaultRecordsFile{};
    if (records.problem) {
        tellFirst(*records.problem);
        return 2;
    }
    if (options.program.recordsPath.empty()) options.program.recordsPath = records.path;
    if (seedOption->count() > 0) options.seed = std::stoull(seed);
    options.program.families = gameFamilies();

#ifdef YUBISAKI_WITH_WORLD
    if (jsonOption->count() > 0 && !board && !worldCommands.world) return jsonAlone();
    if (worldCommands.asked()) return worldCommands.run(options.program.recordsPath, json);
#else
    if (jsonOption->count() > 0 && !board) return jsonAlone();
#endif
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
        replayText = found.replay->script;
    }

    const FrontEnd* frontEnd = ui == "auto" ? automaticFrontEnd() : frontEndNamed(ui);
    if (!frontEnd) {
        std::cerr << localized(
                         "yubisaki: ここで遊べる画面がありません。デスクトップのウィンドウを出すディスプレイがなく、"
                         "標準入力と標準出力も端末ではありません。\nこのプログラムにある画面: ")
                  << frontEndList(false, ", ")
                  << localized("。--ui で選んでください（--ui headless は標準入力からコマンドを読みます）。\n");
        return 2;
    }
    if (records.notice && !frontEnd->tellsNoticeItself && !replayText) tellFirst(*records.notice);
    return frontEnd->run({options, replayText, records.notice, argc, argv});
}

// Nothing is let out of main: a failure that reaches here is told, and the
// front ends restore the terminal as they unwind.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << localized("yubisaki: メモリが足りなくなったため終了します。\n");
    } catch (const std::exception& failure) {
        std::cerr << localized("yubisaki: 予期しないエラーのため終了します: ") << escapedControls(failure.what())
                  << "\n";
    } catch (...) {
        std::cerr << localized("yubisaki: 予期しないエラーのため終了します。\n");
    }
    return 70;  // EX_SOFTWARE
}
