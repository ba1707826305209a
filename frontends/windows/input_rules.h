// input_rules.h: which key messages of the window system reach the program, and in what form.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

namespace yubisaki {

// Keys follow the player's hand: a key that went down while one of our
// message boxes was open, or that was already down when one opened, belongs
// to that box. Its auto-repeats and its release, which Windows sends to our
// window once the box is gone, must not reach a game: the X that closed
// the last result box would otherwise start the next game from the menu.
class KeyGate {
public:
    // A WM_KEYDOWN; `repeat` is bit 30 of lParam (the key was already down).
    bool down(unsigned virtualKey, bool repeat);
    // A WM_KEYUP.
    bool up(unsigned virtualKey);
    // A box takes every key that is down now.
    void boxOpened() { held_.reset(); }

private:
    std::bitset<256> held_;
};

// The shift state of a key event: 1 Shift, 2 Ctrl, 4 Alt, added up.
constexpr int shiftState(bool shift, bool control, bool alt) {
    return (shift ? 1 : 0) | (control ? 2 : 0) | (alt ? 4 : 0);
}

// WM_CHAR hands over UTF-16 code units; a character beyond the basic plane
// comes as two. Joins them into code points; a lone half yields nothing.
class CharacterJoiner {
public:
    std::optional<char32_t> feed(std::uint16_t unit);

private:
    std::uint16_t high_ = 0;
};

}  // namespace yubisaki
