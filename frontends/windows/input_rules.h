// input_rules.h: the form in which key messages of the window system reach the program.
#pragma once

#include <cstdint>
#include <optional>

#include "core/keys.h"

namespace yubisaki {

// The shift state of a key event.
constexpr int shiftState(bool shift, bool control, bool alt) {
    return (shift ? shiftBit::shift : 0) | (control ? shiftBit::control : 0) | (alt ? shiftBit::alt : 0);
}

// The game key whose US place the key of a key or character message sits
// at, read from the message's lParam: its scan code (bits 16 to 23) and
// the extended bit (24), which marks other keys of the same scan code
// (E0 2E is Volume Down). The virtual-key code is the layout's label of
// the key; VK_PACKET is a character sent by a program, not a key.
std::optional<GameKey> gameKeyPlaceOf(int virtualKey, std::uint32_t lParam);

// The key of a WM_KEYDOWN/WM_KEYUP (and their WM_SYS forms): its
// virtual-key code, or Z, X or C where the key sits at that letter's US
// place, so that the three keys left of the bottom row play on AZERTY and
// QWERTZ as the labelled ones do.
Key keyOfKeyMessage(int virtualKey, std::uint32_t lParam, int shift);

// The character of a WM_CHAR, the letter of its US place for a key at Z, X
// or C's place (in the case the shift state gives; control characters as
// typed). A WM_CHAR carries the lParam of the key down it came from but no
// virtual-key code.
char32_t characterOfCharMessage(char32_t character, std::uint32_t lParam, int shift);

// WM_CHAR hands over UTF-16 code units; a character beyond the basic plane
// comes as two. Joins them into code points; a lone half yields nothing.
class CharacterJoiner {
public:
    std::optional<char32_t> feed(std::uint16_t unit);

private:
    std::uint16_t high_ = 0;
};

}  // namespace yubisaki
