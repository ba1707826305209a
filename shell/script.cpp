// script.cpp: the words of a script line, checked against the grammar's table and limits.
#include "shell/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>

#include "core/localized.h"

namespace yubisaki {

namespace {
constexpr std::size_t quotedStart = 64;  // what an error quotes of a longer line

// What a command takes after its name.
enum class Arguments : std::uint8_t {
    None,
    Ticks,
    Milliseconds,
    AnyKey,
    KeyWithCode,
    KeyWithCharacter,
    Hold,
    Draws,
    Id,
    Setting
};

struct Rule {
    std::string_view name;
    Verb verb;
    Arguments arguments;
    std::size_t fewest;  // words after the name
    std::size_t most;
};

constexpr std::size_t unlimited = static_cast<std::size_t>(-1);

// A new command is one row here and one case where it is carried out.
constexpr std::array<Rule, 15> grammar{{
    {"tick", Verb::Tick, Arguments::Ticks, 0, 1},
    {"wait", Verb::Wait, Arguments::Milliseconds, 1, 1},
    {"key", Verb::Key, Arguments::AnyKey, 1, 1},
    {"down", Verb::Down, Arguments::KeyWithCode, 1, 1},
    {"press", Verb::Press, Arguments::KeyWithCharacter, 1, 1},
    {"up", Verb::Up, Arguments::KeyWithCode, 1, 1},
    {"hold", Verb::Hold, Arguments::Hold, 2, 2},
    {"close", Verb::Close, Arguments::None, 0, 0},
    {"yes", Verb::Yes, Arguments::None, 0, 0},
    {"no", Verb::No, Arguments::None, 0, 0},
    {"rand", Verb::Rand, Arguments::Draws, 1, unlimited},
    {"state", Verb::State, Arguments::None, 0, 0},
    {"sync", Verb::Sync, Arguments::Id, 0, 1},
    {"board", Verb::Board, Arguments::None, 0, 0},
    {"set", Verb::Set, Arguments::Setting, 1, unlimited},
}};

std::string_view nameOf(Verb verb) {
    for (const Rule& rule : grammar)
        if (rule.verb == verb) return rule.name;
    return "";
}

// The blanks of the C locale, which the protocol has always split words at.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool printableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

ScriptError fault(ScriptFault kind, Verb verb, std::string_view word = {}) {
    return ScriptError{kind, verb, std::string(word)};
}

// A whole count from 1 to `limit`.
std::optional<ScriptError> readCount(std::string_view word, int limit, ScriptFault bad, ScriptFault tooMany, Verb verb,
                                     int& count) {
    const auto value = wholeNumber<int>(word);
    if (!value || *value < 1) return fault(bad, verb);
    if (*value > limit) return fault(tooMany, verb);
    count = *value;
    return std::nullopt;
}

std::optional<ScriptError> readKey(std::string_view word, Arguments needs, Verb verb, Key& key) {
    const auto named = keyFromName(word);
    if (!named) return fault(ScriptFault::UnknownKey, verb, word);
    if (needs == Arguments::KeyWithCharacter && !named->character) return fault(ScriptFault::NoCharacter, verb);
    if (needs == Arguments::KeyWithCode && !named->code) return fault(ScriptFault::NoKeyCode, verb);
    key = *named;
    return std::nullopt;
}

// A decimal number as the C locale reads one: an optional sign, digits with
// at most one point, an optional exponent; no hexadecimal, infinity or NaN.
bool isDecimal(std::string_view word) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < word.size() && word[at] >= '0' && word[at] <= '9') ++at;
        return at - start;
    };
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    std::size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    return at == word.size();
}

// The value of a decimal number whatever the C library's locale: strtod
// takes the locale's decimal point, so the point is handed over as that.
// Streams would do the same, but would bring the browser's engine their
// whole locale machinery.
double decimalValue(std::string_view word) {
    std::string text(word);
    const char point = *std::localeconv()->decimal_point;
    if (point != '.') std::replace(text.begin(), text.end(), '.', point);
    return std::strtod(text.c_str(), nullptr);
}

std::optional<ScriptError> readDraws(const std::vector<std::string_view>& words, std::vector<double>& draws) {
    for (std::size_t at = 1; at < words.size(); ++at) {
        const double value = isDecimal(words[at]) ? decimalValue(words[at]) : -1.0;
        if (!(value >= 0.0 && value < 1.0)) return fault(ScriptFault::BadDraw, Verb::Rand, words[at]);
        draws.push_back(value);
    }
    return std::nullopt;
}

// The line after a word of it, blanks at either end left out.
std::string_view after(std::string_view line, std::string_view word) {
    std::string_view rest = line.substr(static_cast<std::size_t>(word.data() + word.size() - line.data()));
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
    return rest;
}

std::optional<ScriptError> readArguments(const Rule& rule, std::string_view line,
                                         const std::vector<std::string_view>& words, ScriptCommand& command) {
    const Verb verb = rule.verb;
    switch (rule.arguments) {
        case Arguments::None:
            return std::nullopt;
        case Arguments::Ticks:
            if (words.size() == 1) return std::nullopt;
            return readCount(words[1], scriptTickLimit, ScriptFault::BadTicks, ScriptFault::TooManyTicks, verb,
                             command.count);
        case Arguments::Milliseconds: {
            const auto milliseconds = wholeNumber<std::int64_t>(words[1]);
            if (!milliseconds || *milliseconds < 0) return fault(ScriptFault::BadWait, verb);
            if (*milliseconds > scriptWaitLimit) return fault(ScriptFault::TooLongWait, verb);
            command.milliseconds = *milliseconds;
            return std::nullopt;
        }
        case Arguments::AnyKey:
        case Arguments::KeyWithCode:
        case Arguments::KeyWithCharacter:
            return readKey(words[1], rule.arguments, verb, command.key);
        case Arguments::Hold:
            // The count first: a wrong count is told before a wrong key.
            if (auto wrong = readCount(words[2], scriptHoldLimit, ScriptFault::BadRepeats, ScriptFault::TooManyRepeats,
                                       verb, command.count))
                return wrong;
            return readKey(words[1], Arguments::AnyKey, verb, command.key);
        case Arguments::Draws:
            return readDraws(words, command.draws);
        case Arguments::Id:
            if (words.size() == 1) return std::nullopt;
            // An id comes back exactly as sent only when it is plain ASCII.
            if (!printableAscii(words[1])) return fault(ScriptFault::BadSyncId, verb);
            command.id = std::string(words[1]);
            return std::nullopt;
        case Arguments::Setting:
            if (!printableAscii(words[1])) return fault(ScriptFault::BadVariableName, verb);
            command.variable = std::string(words[1]);
            command.values = std::string(after(line, words[1]));
            return std::nullopt;
    }
    return std::nullopt;
}
}  // namespace

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at == line.size()) return words;
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        words.push_back(line.substr(start, at - start));
    }
}

std::string ScriptError::message() const {
    const std::string name(verb ? nameOf(*verb) : "");
    switch (fault) {
        case ScriptFault::UnknownCommand:
            return "unknown command or wrong arguments: " + word;
        case ScriptFault::BadTicks:
            return "tick: N must be a whole number of at least 1";
        case ScriptFault::TooManyTicks:
            return "tick: N must be at most " + std::to_string(scriptTickLimit);
        case ScriptFault::BadWait:
            return "wait: MS must be a whole number of at least 0";
        case ScriptFault::TooLongWait:
            return "wait: MS must be at most " + std::to_string(scriptWaitLimit);
        case ScriptFault::BadRepeats:
            return "hold: N must be a whole number of at least 1";
        case ScriptFault::TooManyRepeats:
            return "hold: N must be at most " + std::to_string(scriptHoldLimit);
        case ScriptFault::UnknownKey:
            return "unknown key: " + word;
        case ScriptFault::NoCharacter:
            return "press: the key types no character";
        case ScriptFault::NoKeyCode:
            return name + ": the key has no key code";
        case ScriptFault::BadDraw:
            return "rand: every value must be a number with 0 <= r < 1: " + word;
        case ScriptFault::BadSyncId:
            return "sync: ID must be printable ASCII";
        case ScriptFault::BadVariableName:
            return "set: the name must be printable ASCII";
        case ScriptFault::LineTooLong:
            return "line longer than " + std::to_string(scriptLineLimit) + " bytes, skipped: " + word + "...";
    }
    return "";
}

std::string ScriptError::reason() const {
    switch (fault) {
        case ScriptFault::UnknownCommand:
            return localized("知らない命令か、引数の数が合いません");
        case ScriptFault::BadTicks:
        case ScriptFault::TooManyTicks:
            return localized("回数は1から") + std::to_string(scriptTickLimit) + localized("までの整数で書きます");
        case ScriptFault::BadWait:
        case ScriptFault::TooLongWait:
            return localized("待つ時間は0から") + std::to_string(scriptWaitLimit) +
                   localized("ミリ秒までの整数で書きます");
        case ScriptFault::BadRepeats:
        case ScriptFault::TooManyRepeats:
            return localized("押し続ける回数は1から") + std::to_string(scriptHoldLimit) +
                   localized("までの整数で書きます");
        case ScriptFault::UnknownKey:
            return localized("知らないキーの名前です");
        case ScriptFault::NoCharacter:
            return localized("文字を打たないキーです");
        case ScriptFault::NoKeyCode:
            return localized("キーコードのないキーです");
        case ScriptFault::BadDraw:
            return localized("乱数は0以上1未満の数で書きます");
        case ScriptFault::BadSyncId:
            return localized("同期の名前には半角の英数字と記号しか使えません");
        case ScriptFault::BadVariableName:
            return localized("変数の名前には半角の英数字と記号しか使えません");
        case ScriptFault::LineTooLong:
            return localized("行が長すぎます（") + std::to_string(scriptLineLimit) + localized("バイトまで）");
    }
    return "";
}

ScriptLine parseScriptLine(std::string_view line) {
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty() || words[0].front() == '#') return BlankLine{};
    const std::size_t given = words.size() - 1;
    const auto rule = std::find_if(grammar.begin(), grammar.end(), [&](const Rule& candidate) {
        return candidate.name == words[0] && given >= candidate.fewest && given <= candidate.most;
    });
    if (rule == grammar.end()) return ScriptError{ScriptFault::UnknownCommand, std::nullopt, std::string(words[0])};
    ScriptCommand command;
    command.verb = rule->verb;
    if (auto wrong = readArguments(*rule, line, words, command)) return std::move(*wrong);
    return command;
}

LineRead readScriptLine(std::streambuf& in, std::string& line) {
    line.clear();
    bool tooLong = false;
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (tooLong) return LineRead::TooLong;
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
        if (line.size() < scriptLineLimit)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
}

LineRead nextScriptLine(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size()) return LineRead::End;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    line = text.substr(at, std::min(end - at, scriptLineLimit));
    const bool tooLong = end - at > scriptLineLimit;
    at = end == text.size() ? end : end + 1;
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

ScriptError lineTooLong(std::string_view start) {
    return ScriptError{ScriptFault::LineTooLong, std::nullopt, std::string(start.substr(0, quotedStart))};
}

}  // namespace yubisaki
