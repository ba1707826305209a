// replay_fuzz.cpp: arbitrary replay files through the script grammar and the replay driver; no line may exceed its limits.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "shell/replay.h"
#include "shell/script.h"
#include "fuzz/fuzz_checks.h"

namespace {

using yubisaki::fuzz::require;

using namespace yubisaki;

// What the grammar lets through stays inside its limits.
void checkCommand(const ScriptCommand& command) {
    switch (command.verb) {
        case Verb::Tick:
            require(command.count >= 1 && command.count <= scriptTickLimit, "a tick count beyond the limit");
            break;
        case Verb::Hold:
            require(command.count >= 1 && command.count <= scriptHoldLimit, "a hold beyond the limit");
            [[fallthrough]];
        case Verb::Key:
            require(command.key.code || command.key.character, "a key with neither code nor character");
            break;
        case Verb::Down:
        case Verb::Up:
            require(command.key.code.has_value(), "a key event with no key code");
            break;
        case Verb::Press:
            require(command.key.character.has_value(), "a key press with no character");
            break;
        case Verb::Wait:
            require(command.milliseconds >= 0 && command.milliseconds <= scriptWaitLimit, "a wait beyond the limit");
            break;
        case Verb::Rand:
            require(!command.draws.empty(), "rand with no value");
            for (double value : command.draws) require(value >= 0.0 && value < 1.0, "a draw outside [0, 1)");
            break;
        case Verb::Sync:
            if (command.id)
                for (char c : *command.id) require(c > ' ' && c < 0x7F, "a sync id that is not printable ASCII");
            break;
        default:
            break;
    }
}

// Ticks and held keys cost time in proportion to their count; a replay that
// asks for more than this in all is valid but only slow, so it is not
// played (its lines are still checked). A quarter of one full tick command:
// a held key that redraws a caption on every repeat costs some 50 us in
// this sanitized build, so the slowest replay played takes about a second
// and stays well inside libFuzzer's timeout on a loaded machine. A command
// is costed as if the limits held: one the grammar wrongly takes beyond
// them stays in the budget and runs into that timeout.
constexpr std::uint64_t tickBudget = scriptTickLimit / 4;

bool checkLinesAndCost(std::string_view script, bool& anyFault) {
    std::uint64_t cost = 0;
    std::string_view line;
    anyFault = false;
    for (std::size_t at = 0;;) {
        const LineRead read = nextScriptLine(script, at, line);
        if (read == LineRead::End) break;
        require(line.size() <= scriptLineLimit, "a line longer than the limit was kept");
        if (read == LineRead::TooLong) {
            anyFault = true;
            continue;
        }
        const ScriptLine parsed = parseScriptLine(line);
        if (std::holds_alternative<ScriptError>(parsed)) {
            anyFault = true;
            const ScriptError& wrong = std::get<ScriptError>(parsed);
            require(!wrong.message().empty() && !wrong.reason().empty(), "a fault with no message");
            continue;
        }
        const auto* command = std::get_if<ScriptCommand>(&parsed);
        if (!command) continue;
        checkCommand(*command);
        if (command->verb == Verb::Wait || command->verb == Verb::State || command->verb == Verb::Sync ||
            command->verb == Verb::Board)
            anyFault = true;
        if (command->verb == Verb::Tick) cost += static_cast<std::uint64_t>(std::min(command->count, scriptTickLimit));
        if (command->verb == Verb::Hold) cost += static_cast<std::uint64_t>(std::min(command->count, scriptHoldLimit));
    }
    return cost <= tickBudget;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    bool anyFault = false;
    const bool withinBudget = checkLinesAndCost(text, anyFault);

    const ReplayFile file = parseReplayFile(std::move(text));
    require(file.fault.has_value() == anyFault, "the file's fault and its lines disagree");
    if (file.fault) {
        require(file.fault->line >= 1 && !file.fault->reason.empty(), "a fault with no line or reason");
        for (char c : file.fault->text) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control quoted");
    }
    if (!withinBudget) return 0;

    // Played as `--replay FILE --ui headless` would, faulty lines and all:
    // the driver is handed scripts that no file check has seen too.
    FrontEndOptions options;
    options.program = {"", gameFamilies()};
    options.program.replayRecords = replayRecords(file.game, file.recordBefore);
    options.seed = 1;
    std::ostringstream out;
    require(runHeadlessReplay(options, file.script, out) == 0, "headless replay did not end with status 0");

    for (const std::string& kind : fuzz::requireEventLines(out.str()))
        require(kind != "records", "a replay touched the records file");
    return 0;
}
