// start_state.cpp: the start state taken at a game's start, written as `set` lines, and set again from them.
#include "shell/start_state.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "shell/catalogue.h"
#include "shell/program.h"

namespace yubisaki {

namespace {
constexpr std::string_view dispTextName = "DispText";
constexpr std::string_view tickCountName = "TickCount";

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (at == text.size()) return words;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
        words.push_back(text.substr(start, at - start));
    }
}

std::optional<int> wholeNumber(std::string_view word) {
    int value = 0;
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (failure != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<bool> flag(std::string_view word) {
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

// The words of a value as the state event lists it.
std::string valuesText(const OwnValue& value) {
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int>) {
                return std::to_string(held);
            } else if constexpr (std::is_same_v<T, bool>) {
                return held ? "true" : "false";
            } else if constexpr (std::is_same_v<T, Fixed4>) {
                return held.text();
            } else {
                std::string words;
                for (const auto element : held) {
                    if (!words.empty()) words += ' ';
                    if constexpr (std::is_same_v<T, std::vector<int>>)
                        words += std::to_string(element);
                    else
                        words += element ? "true" : "false";
                }
                return words;
            }
        },
        value);
}

bool isFresh(const OwnValue& value) {
    return std::visit(
        [](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, Fixed4>)
                return held == T{};
            else
                return std::all_of(held.begin(), held.end(), [](auto element) { return !element; });
        },
        value);
}

template <typename T>
std::optional<T> readWord(std::string_view word) {
    if constexpr (std::is_same_v<T, int>)
        return wholeNumber(word);
    else if constexpr (std::is_same_v<T, bool>)
        return flag(word);
    else
        return Fixed4::parse(word);
}

// The words read as a value of the kind and length of `like`.
std::optional<OwnValue> valueLike(const OwnValue& like, std::string_view values) {
    const std::vector<std::string_view> words = wordsOf(values);
    return std::visit(
        [&](const auto& held) -> std::optional<OwnValue> {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, Fixed4>) {
                const auto read = words.size() == 1 ? readWord<T>(words[0]) : std::nullopt;
                if (!read) return std::nullopt;
                return OwnValue(*read);
            } else {
                if (words.size() != held.size()) return std::nullopt;
                T elements;
                for (std::string_view word : words) {
                    const auto read = readWord<typename T::value_type>(word);
                    if (!read) return std::nullopt;
                    elements.push_back(*read);
                }
                return OwnValue(std::move(elements));
            }
        },
        like);
}

bool isMenuTitle(std::string_view text) {
    for (int position = 0; position < catalogueSize; ++position)
        if (catalogueEntry(position).title == text) return true;
    return false;
}

bool betweenGames(const Program& program) {
    if (program.ended() || program.m1().GameState != 0 || program.m1().GameNo != 0) return false;
    const auto windows = program.gameWindows();
    return std::none_of(windows.begin(), windows.end(), [&](WindowId window) { return program.isOpen(window); });
}
}  // namespace

ReplayStart startStateOf(const Program& program, int menuIndex) {
    const M1& m = program.m1();
    ReplayStart start{m.DispText, m.TickCount, {}};
    if (menuIndex < 1 || menuIndex > gameCount) return start;
    const WindowId window = program.familyWindow(menuIndex);
    const std::string prefix = std::string(program.windowName(window)) + ".";
    for (const OwnVariable& variable : program.window(window).ownVariables())
        if (!isFresh(variable.value))
            start.ownValues.push_back(prefix + std::string(variable.name) + " " + valuesText(variable.value));
    return start;
}

std::vector<std::string> startLines(const ReplayStart& start) {
    std::vector<std::string> lines;
    if (!isMenuTitle(start.dispText))
        lines.push_back("set " + std::string(dispTextName) + " " +
                        nlohmann::json(start.dispText).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (start.tickCount != 0)
        lines.push_back("set " + std::string(tickCountName) + " " + std::to_string(start.tickCount));
    for (const std::string& own : start.ownValues) lines.push_back("set " + own);
    return lines;
}

std::optional<std::string> setStartValue(Program& program, std::string_view variable, std::string_view values) {
    if (!betweenGames(program)) return "set: only at the menu, between games";
    M1& m = program.m1();
    const std::string wrong = "set: not a value for " + std::string(variable) + ": " + std::string(values);
    if (variable == dispTextName) {
        const auto text = nlohmann::json::parse(values, nullptr, false);
        if (!text.is_string()) return wrong;
        m.DispText = text.get<std::string>();
        return std::nullopt;
    }
    if (variable == tickCountName) {
        const auto count = wholeNumber(values);
        if (!count || *count < std::numeric_limits<Int16>::min() || *count > std::numeric_limits<Int16>::max())
            return wrong;
        m.TickCount = static_cast<Int16>(*count);
        return std::nullopt;
    }
    const std::size_t dot = variable.find('.');
    const auto window = dot == std::string_view::npos ? std::nullopt : program.windowNamed(variable.substr(0, dot));
    if (!window || *window == menuWindow) return "set: no such variable: " + std::string(variable);
    const std::string_view name = variable.substr(dot + 1);
    Window& owner = program.window(*window);
    for (const OwnVariable& own : owner.ownVariables()) {
        if (own.name != name) continue;
        const auto value = valueLike(own.value, values);
        if (!value || !owner.setOwnVariable(name, *value)) return wrong;
        return std::nullopt;
    }
    return "set: no such variable: " + std::string(variable);
}

bool noteStartLine(ReplayStart& start, std::string_view variable, std::string_view values) {
    if (variable == dispTextName) {
        const auto text = nlohmann::json::parse(values, nullptr, false);
        if (!text.is_string()) return false;
        start.dispText = text.get<std::string>();
    } else if (variable == tickCountName) {
        const auto count = wholeNumber(values);
        if (!count) return false;
        start.tickCount = *count;
    } else if (variable.find('.') != std::string_view::npos) {
        start.ownValues.push_back(std::string(variable) + " " + std::string(values));
    } else {
        return false;
    }
    return true;
}

}  // namespace yubisaki
