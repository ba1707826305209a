// keys.cpp: characters and key names to virtual-key codes.
#include "core/keys.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace yubisaki {

namespace {
// Punctuation of a US keyboard: the character and the code of its key.
constexpr std::array<std::pair<char, int>, 32> punctuationKeys{{
    {'!', 49},  {'@', 50},  {'#', 51},   {'$', 52},  {'%', 53},  {'^', 54},  {'&', 55},   {'*', 56},
    {'(', 57},  {')', 48},  {';', 186},  {':', 186}, {'=', 187}, {'+', 187}, {',', 188},  {'<', 188},
    {'-', 189}, {'_', 189}, {'.', 190},  {'>', 190}, {'/', 191}, {'?', 191}, {'`', 192},  {'~', 192},
    {'[', 219}, {'{', 219}, {'\\', 220}, {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222},
}};

struct NamedKey {
    std::string_view name;
    int code;
    std::optional<int> character;
};
constexpr std::array<NamedKey, 9> namedKeys{{
    {"ENTER", vk::enter, vk::enter},
    {"SPACE", vk::space, vk::space},
    {"ESC", vk::escape, vk::escape},
    {"BACK", vk::back, vk::back},
    {"TAB", vk::tab, vk::tab},
    {"LEFT", vk::left, std::nullopt},
    {"UP", vk::up, std::nullopt},
    {"RIGHT", vk::right, std::nullopt},
    {"DOWN", vk::down, std::nullopt},
}};

std::optional<int> numberAfter(std::string_view text, std::string_view prefix, int low, int high) {
    if (text.substr(0, prefix.size()) != prefix || text.size() == prefix.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + prefix.size();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last || value < low || value > high) return std::nullopt;
    return value;
}
}  // namespace

std::optional<Key> keyForCharacter(char character) {
    if (character >= 'a' && character <= 'z') return Key{character - 'a' + 'A', 0, character};
    if (character >= 'A' && character <= 'Z') return Key{static_cast<int>(character), shiftBit::shift, character};
    if (character >= '0' && character <= '9') return Key{static_cast<int>(character), 0, character};
    for (const auto& [typed, code] : punctuationKeys)
        if (typed == character) return Key{code, 0, character};
    return std::nullopt;
}

std::optional<Key> keyFromName(std::string_view name) {
    if (name.size() == 1) return keyForCharacter(name[0]);
    for (const NamedKey& key : namedKeys)
        if (key.name == name) return Key{key.code, 0, key.character};
    if (const auto number = numberAfter(name, "F", 1, 12)) return Key{vk::f1 + *number - 1, 0, std::nullopt};
    if (const auto digit = numberAfter(name, "NUM", 0, 9)) return Key{vk::numpad0 + *digit, 0, '0' + *digit};
    if (const auto code = numberAfter(name, "vk:", 0, 0xFFFF)) return Key{*code, 0, std::nullopt};
    if (const auto character = numberAfter(name, "ch:", 0, 0x10FFFF)) return Key{std::nullopt, 0, *character};
    return std::nullopt;
}

Key typedAsGameKey(GameKey place, const Key& typed) {
    const char letter = place == GameKey::Z ? 'Z' : place == GameKey::X ? 'X' : 'C';
    Key key = typed;
    key.code = letter;
    if (typed.character && *typed.character >= ' ' && *typed.character != 0x7F)
        key.character = (typed.shift & shiftBit::shift) ? letter : letter - 'A' + 'a';
    return key;
}

}  // namespace yubisaki
