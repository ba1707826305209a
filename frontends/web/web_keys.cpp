// web_keys.cpp: the table from KeyboardEvent.code to virtual-key codes.
#include "frontends/web/web_keys.h"

#include <array>
#include <utility>

#include "core/keys.h"
#include "core/text.h"

namespace yubisaki::web {

namespace {
using Named = std::pair<std::string_view, int>;

constexpr std::array<Named, 37> namedKeys{{
    {"Backspace", vk::back},
    {"Tab", vk::tab},
    {"Enter", vk::enter},
    {"NumpadEnter", vk::enter},
    {"ShiftLeft", vk::shift},
    {"ShiftRight", vk::shift},
    {"ControlLeft", vk::control},
    {"ControlRight", vk::control},
    {"AltLeft", vk::alt},
    {"AltRight", vk::alt},
    {"Pause", vk::pause},
    {"CapsLock", vk::capital},
    {"Escape", vk::escape},
    {"Space", vk::space},
    {"PageUp", vk::pageUp},
    {"PageDown", vk::pageDown},
    {"End", vk::end},
    {"Home", vk::home},
    {"ArrowLeft", vk::left},
    {"ArrowUp", vk::up},
    {"ArrowRight", vk::right},
    {"ArrowDown", vk::down},
    {"PrintScreen", vk::printScreen},
    {"Insert", vk::insert},
    {"Delete", vk::deleteKey},
    {"NumpadClear", vk::clear},
    {"MetaLeft", vk::leftWindows},
    {"OSLeft", vk::leftWindows},
    {"ContextMenu", vk::apps},
    {"NumLock", vk::numLock},
    {"ScrollLock", vk::scroll},
    {"NumpadMultiply", vk::multiply},
    {"NumpadAdd", vk::add},
    {"NumpadComma", vk::separator},
    {"NumpadSubtract", vk::subtract},
    {"NumpadDecimal", vk::decimal},
    {"NumpadDivide", vk::divide},
}};

// The punctuation keys of a US keyboard, by the character they type unshifted.
constexpr std::array<std::pair<std::string_view, char>, 11> punctuationKeys{{
    {"Semicolon", ';'},
    {"Equal", '='},
    {"Comma", ','},
    {"Minus", '-'},
    {"Period", '.'},
    {"Slash", '/'},
    {"Backquote", '`'},
    {"BracketLeft", '['},
    {"Backslash", '\\'},
    {"BracketRight", ']'},
    {"Quote", '\''},
}};

// The number after `prefix` in `code`, when `code` is `prefix` and 1 or 2 digits.
std::optional<int> numberAfter(std::string_view code, std::string_view prefix) {
    if (!code.starts_with(prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2)
        return std::nullopt;
    int number = 0;
    for (const char digit : code.substr(prefix.size())) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    return number;
}
constexpr std::array<Named, 4> typingKeys{{
    {"Enter", '\r'},
    {"Tab", '\t'},
    {"Backspace", '\b'},
    {"Escape", 0x1B},
}};

// The code point of a text that is one UTF-8 character, else none.
std::optional<int> onlyCodePoint(std::string_view text) {
    const Utf8Start start = utf8Start(text);
    if (start.kind != Utf8Start::Kind::character || start.length != text.size()) return std::nullopt;
    return static_cast<int>(start.code);
}
}  // namespace

std::optional<int> typedCharacter(std::string_view keyName, bool control) {
    for (const auto& [name, character] : typingKeys)
        if (name == keyName) return character;
    const auto point = onlyCodePoint(keyName);
    if (point && control && ((*point >= 'a' && *point <= 'z') || (*point >= 'A' && *point <= 'Z')))
        return (*point & 0x1F);
    return point;
}

std::optional<int> virtualKeyFromCode(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return code[5];
    if (const auto digit = numberAfter(code, "Numpad"); digit && *digit <= 9) return vk::numpad0 + *digit;
    if (const auto function = numberAfter(code, "F"); function && *function >= 1 && *function <= 24)
        return vk::f1 + *function - 1;
    for (const auto& [name, key] : namedKeys)
        if (name == code) return key;
    for (const auto& [name, character] : punctuationKeys)
        if (name == code) return keyForCharacter(character)->code;
    return std::nullopt;
}

std::optional<int> virtualKeyOf(std::string_view code, std::string_view keyName) {
    if (keyName.size() == 1) {
        const char label = keyName[0];
        if (label >= 'a' && label <= 'z') return label - 'a' + 'A';
        if (label >= 'A' && label <= 'Z') return label;
    }
    return virtualKeyFromCode(code);
}

}  // namespace yubisaki::web
