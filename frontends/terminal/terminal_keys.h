// terminal_keys.h: the keys behind the characters, sequences and key numbers that terminals send.
#pragma once

#include <optional>

#include "core/keys.h"

namespace yubisaki::terminal {

// Modifier bits as terminals send them (1 shift, 2 alt, 4 control) to the
// shift state of key events (shiftBit).
int shiftState(int terminalModifiers);

// The key that types a character on a US keyboard, with the character;
// Enter, Tab, Backspace, Esc and Space included.
std::optional<Key> keyOfCharacter(int character);

// "CSI n ~" keys: Insert, Delete, Home, End, Page Up/Down, F1 to F20.
std::optional<Key> keyOfTildeNumber(int number);

// "CSI 1 ; m X" and "ESC O X" keys: arrows, Home, End, F1 to F4, and
// (after "ESC O" only) the numeric keypad of application mode.
std::optional<Key> keyOfFinal(char final, bool singleShift);

// Key numbers of the kitty protocol above the Unicode characters: the
// numeric keypad, modifiers, locks, F13 and up.
std::optional<Key> keyOfKittyNumber(int number);

}  // namespace yubisaki::terminal
