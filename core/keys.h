// keys.h: Windows virtual-key codes, which every front end delivers, the key names of scripts, and the game keys Z, X, C.
#pragma once

#include <optional>
#include <string_view>

namespace yubisaki {

namespace vk {
inline constexpr int back = 8, tab = 9, enter = 13, shift = 16, control = 17, escape = 27, space = 32, left = 37,
                     up = 38, right = 39, down = 40, numpad0 = 96, f1 = 112;
// Further keys that front ends report.
inline constexpr int alt = 18, pause = 19, capital = 20, pageUp = 33, pageDown = 34, end = 35, home = 36, clear = 12,
                     printScreen = 44, insert = 45, deleteKey = 46, leftWindows = 91, apps = 93, multiply = 106,
                     add = 107, separator = 108, subtract = 109, decimal = 110, divide = 111, numLock = 144,
                     scroll = 145;
}  // namespace vk

// The bits of the shift state that key down and key up carry, added up as
// the window system adds them.
namespace shiftBit {
inline constexpr int shift = 1, control = 2, alt = 4;
}  // namespace shiftBit

// One key of the keyboard: the code of its key down and key up (if it has
// one), the shift state they carry, and the character its key press types
// (if it types one).
struct Key {
    std::optional<int> code;
    int shift = 0;
    std::optional<int> character;
};

// The key that types a printable ASCII character on a US keyboard; the
// shift state is Shift for an upper-case letter only.
std::optional<Key> keyForCharacter(char character);

// A key as scripts name it: a printable character, ENTER, SPACE, ESC, BACK,
// TAB, LEFT, UP, RIGHT, DOWN, F1 to F12, NUM0 to NUM9, vk:N or ch:N.
std::optional<Key> keyFromName(std::string_view name);

// The three keys the games are played with, numbered as the games number
// the slots they strike, from the left.
enum class GameKey { Z = 1, X = 2, C = 3 };

// The game key of a character or key code, in either case. Windows that
// read key codes read them as character codes, so F11, F9 and keypad 3
// (the codes of z, x and c) act as Z, X and C there.
constexpr std::optional<GameKey> gameKeyOf(int code) {
    switch (code) {
        case 'z':
        case 'Z':
            return GameKey::Z;
        case 'x':
        case 'X':
            return GameKey::X;
        case 'c':
        case 'C':
            return GameKey::C;
        default:
            return std::nullopt;
    }
}

// The slot a game key strikes: 1 left, 2 middle, 3 right.
constexpr int slotOf(GameKey key) { return static_cast<int>(key); }

// The game key whose place a key has on a US keyboard, by the key's PC
// scan code (set 1; Linux's evdev key codes are the same numbers). On
// layouts where Z, X and C are elsewhere (W or Y at Z's place on AZERTY and
// QWERTZ) the three keys left of the bottom row still play the games.
constexpr std::optional<GameKey> gameKeyAtUsPlace(int scanCode) {
    switch (scanCode) {
        case 0x2C:
            return GameKey::Z;
        case 0x2D:
            return GameKey::X;
        case 0x2E:
            return GameKey::C;
        default:
            return std::nullopt;
    }
}

// A key typed at the place of `place` as that game key: its code becomes the
// letter's, and a printable character it types the letter in the case the
// shift state gives; a control character (Ctrl held) stays as it is.
Key typedAsGameKey(GameKey place, const Key& typed);

}  // namespace yubisaki
