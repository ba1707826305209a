// terminal_keys.cpp: tables from terminal key numbers to virtual-key codes.
#include "frontends/terminal/terminal_keys.h"

#include <array>
#include <utility>

namespace yubisaki::terminal {

namespace {
Key noCharacter(int code) { return Key{code, 0, std::nullopt}; }
Key typing(int code, int character) { return Key{code, 0, character}; }

constexpr std::array<std::pair<int, int>, 25> tildeKeys{{
    {1, vk::home},     {2, vk::insert},   {3, vk::deleteKey}, {4, vk::end},      {5, vk::pageUp},
    {6, vk::pageDown}, {7, vk::home},     {8, vk::end},       {11, vk::f1},      {12, vk::f1 + 1},
    {13, vk::f1 + 2},  {14, vk::f1 + 3},  {15, vk::f1 + 4},   {17, vk::f1 + 5},  {18, vk::f1 + 6},
    {19, vk::f1 + 7},  {20, vk::f1 + 8},  {21, vk::f1 + 9},   {23, vk::f1 + 10}, {24, vk::f1 + 11},
    {25, vk::f1 + 12}, {26, vk::f1 + 13}, {28, vk::f1 + 14},  {29, vk::f1 + 15}, {57427, vk::clear},
}};

// Finals of "CSI 1 ; m X" and "ESC O X"; the keypad ones type a character.
struct FinalKey {
    char final;
    int code;
    int character;  // 0: none
};
constexpr std::array<FinalKey, 31> finalKeys{{
    {'A', vk::up, 0},
    {'B', vk::down, 0},
    {'C', vk::right, 0},
    {'D', vk::left, 0},
    {'H', vk::home, 0},
    {'F', vk::end, 0},
    {'E', vk::clear, 0},
    {'P', vk::f1, 0},
    {'Q', vk::f1 + 1, 0},
    {'R', vk::f1 + 2, 0},
    {'S', vk::f1 + 3, 0},
    {'M', vk::enter, 13},
    {'j', vk::multiply, '*'},
    {'k', vk::add, '+'},
    {'l', vk::separator, ','},
    {'m', vk::subtract, '-'},
    {'n', vk::decimal, '.'},
    {'o', vk::divide, '/'},
    {'X', 187, '='},
    {'p', vk::numpad0, '0'},
    {'q', vk::numpad0 + 1, '1'},
    {'r', vk::numpad0 + 2, '2'},
    {'s', vk::numpad0 + 3, '3'},
    {'t', vk::numpad0 + 4, '4'},
    {'u', vk::numpad0 + 5, '5'},
    {'v', vk::numpad0 + 6, '6'},
    {'w', vk::numpad0 + 7, '7'},
    {'x', vk::numpad0 + 8, '8'},
    {'y', vk::numpad0 + 9, '9'},
    {'Z', vk::tab, 9},
    {'G', vk::clear, 0},
}};

// The kitty protocol's numbers from 57358 on: [number, code, character].
struct KittyKey {
    int number;
    int code;
    int character;  // 0: none
};
constexpr std::array<KittyKey, 44> kittyKeys{{
    {57358, vk::capital, 0},
    {57359, vk::scroll, 0},
    {57360, vk::numLock, 0},
    {57361, 44, 0},
    {57362, vk::pause, 0},
    {57363, vk::apps, 0},
    {57399, vk::numpad0, '0'},
    {57400, vk::numpad0 + 1, '1'},
    {57401, vk::numpad0 + 2, '2'},
    {57402, vk::numpad0 + 3, '3'},
    {57403, vk::numpad0 + 4, '4'},
    {57404, vk::numpad0 + 5, '5'},
    {57405, vk::numpad0 + 6, '6'},
    {57406, vk::numpad0 + 7, '7'},
    {57407, vk::numpad0 + 8, '8'},
    {57408, vk::numpad0 + 9, '9'},
    {57409, vk::decimal, '.'},
    {57410, vk::divide, '/'},
    {57411, vk::multiply, '*'},
    {57412, vk::subtract, '-'},
    {57413, vk::add, '+'},
    {57414, vk::enter, 13},
    {57415, 187, '='},
    {57416, vk::separator, ','},
    {57417, vk::left, 0},
    {57418, vk::right, 0},
    {57419, vk::up, 0},
    {57420, vk::down, 0},
    {57421, vk::pageUp, 0},
    {57422, vk::pageDown, 0},
    {57423, vk::home, 0},
    {57424, vk::end, 0},
    {57425, vk::insert, 0},
    {57426, vk::deleteKey, 0},
    {57427, vk::clear, 0},
    {57441, vk::shift, 0},
    {57442, vk::control, 0},
    {57443, vk::alt, 0},
    {57444, 91, 0},
    {57447, vk::shift, 0},
    {57448, vk::control, 0},
    {57449, vk::alt, 0},
    {57450, 92, 0},
    {57453, vk::alt, 0},
}};
}  // namespace

int shiftState(int terminalModifiers) {
    return ((terminalModifiers & 1) ? shiftBit::shift : 0) | ((terminalModifiers & 4) ? shiftBit::control : 0) |
           ((terminalModifiers & 2) ? shiftBit::alt : 0);
}

std::optional<Key> keyOfCharacter(int character) {
    switch (character) {
        case 8:
        case 127:
            return typing(vk::back, 8);
        case 9:
            return typing(vk::tab, 9);
        case 10:
        case 13:
            return typing(vk::enter, 13);
        case 27:
            return typing(vk::escape, 27);
        case 32:
            return typing(vk::space, 32);
        default:
            break;
    }
    if (character < 33 || character > 126) return std::nullopt;
    return keyForCharacter(static_cast<char>(character));
}

std::optional<Key> keyOfTildeNumber(int number) {
    for (const auto& [tilde, code] : tildeKeys)
        if (tilde == number) return noCharacter(code);
    return std::nullopt;
}

std::optional<Key> keyOfFinal(char final, bool singleShift) {
    const bool keypad = final == 'M' || final == 'X' || (final >= 'j' && final <= 'y');
    if (keypad && !singleShift) return std::nullopt;
    for (const FinalKey& key : finalKeys) {
        if (key.final != final) continue;
        if (key.character == 0) return noCharacter(key.code);
        Key typed = typing(key.code, key.character);
        if (final == 'Z') typed.shift = shiftBit::shift;  // Shift-Tab
        return typed;
    }
    return std::nullopt;
}

std::optional<Key> keyOfKittyNumber(int number) {
    if (number >= 57376 && number <= 57387) return noCharacter(vk::f1 + 12 + (number - 57376));  // F13-F24
    for (const KittyKey& key : kittyKeys) {
        if (key.number != number) continue;
        if (key.character == 0) return noCharacter(key.code);
        return typing(key.code, key.character);
    }
    return std::nullopt;
}

}  // namespace yubisaki::terminal
