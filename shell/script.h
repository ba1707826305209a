// script.h: the one grammar of command scripts, which the headless protocol reads and a replay file is written in.
#pragma once

#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/keys.h"

namespace yubisaki {

// What one line may ask for: hours of virtual time, never more, and nothing
// that can exhaust memory.
inline constexpr std::size_t scriptLineLimit = 64 * 1024;
inline constexpr int scriptTickLimit = 100'000;                 // 10,000 s of 100 ms ticks
inline constexpr std::int64_t scriptWaitLimit = 3 * 3'600'000;  // three hours, in ms
inline constexpr int scriptHoldLimit = 100'000;                 // auto-repeats: an hour at 30 a second
// Forced random draws waiting to be drawn, all lines together: far more
// than a game draws between two of its events.
inline constexpr std::size_t forcedDrawLimit = 100'000;

enum class Verb : std::uint8_t {
    Tick,
    Wait,
    Key,
    Down,
    Press,
    Up,
    Hold,
    Close,
    Yes,
    No,
    Rand,
    State,
    Sync,
    Board,
    Set
};

// One line that is a command, its arguments checked against the limits.
struct ScriptCommand {
    Verb verb = Verb::Tick;
    int count = 1;                  // tick: ticks; hold: key downs
    std::int64_t milliseconds = 0;  // wait
    Key key{};                      // key, down, press, up, hold
    std::vector<double> draws;      // rand: each 0 <= r < 1
    std::optional<std::string> id;  // sync: printable ASCII
    std::string variable;           // set: the name of what is set, printable ASCII
    std::string values;             // set: the rest of the line, as written; what it means is the variable's
};

// Why a line is not a command.
enum class ScriptFault : std::uint8_t {
    UnknownCommand,  // no such command, or not that many arguments
    BadTicks,
    TooManyTicks,
    BadWait,
    TooLongWait,
    BadRepeats,
    TooManyRepeats,
    UnknownKey,
    NoCharacter,
    NoKeyCode,
    BadDraw,
    BadSyncId,
    BadVariableName,
    LineTooLong,
};

struct ScriptError {
    ScriptFault fault = ScriptFault::UnknownCommand;
    std::optional<Verb> verb;  // the command whose argument is wrong
    std::string word;          // the command's name, the key or value at fault, or a long line's start

    // As the protocol prints it, in its `error` event.
    std::string message() const;
    // The same, in Japanese, for a player whose replay file has it.
    std::string reason() const;
};

struct BlankLine {};  // an empty line, blanks only, or a comment
using ScriptLine = std::variant<BlankLine, ScriptCommand, ScriptError>;

// The words of a line, split at the blanks of the C locale.
std::vector<std::string_view> wordsOf(std::string_view line);

// The line without its line feed. Words are separated by blanks, tabs and
// carriage returns; a first word that starts with '#' makes a comment.
ScriptLine parseScriptLine(std::string_view line);

// Lines as they are read: of a line longer than the limit only the start is
// kept and the rest is passed over, so no line can exhaust memory.
enum class LineRead { Line, TooLong, End };
LineRead readScriptLine(std::streambuf& in, std::string& line);
// The same over a text in memory: the line at `at`, which moves past it.
LineRead nextScriptLine(std::string_view text, std::size_t& at, std::string_view& line);
// A line over the limit, by its start.
ScriptError lineTooLong(std::string_view start);

}  // namespace yubisaki
