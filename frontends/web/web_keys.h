// web_keys.h: the browser's KeyboardEvent.code names as Windows virtual-key codes.
#pragma once

#include <optional>
#include <string_view>

namespace yubisaki::web {

// The virtual-key code of the physical key a KeyboardEvent.code names
// ("KeyZ", "Numpad3", "F9", "Enter"); none for a key a PC keyboard lacks.
std::optional<int> virtualKeyFromCode(std::string_view code);

// The virtual-key code of a key event, as Windows gives it: a key whose
// label is a Latin letter (KeyboardEvent.key) is that letter wherever the
// layout puts it (the Z of AZERTY, QWERTZ and Dvorak); every other key, and
// every key of a layout without Latin letters, by its place.
std::optional<int> virtualKeyOf(std::string_view code, std::string_view keyName);

// The character a key press types, from KeyboardEvent.key: the key's one
// character, or the control character of Enter, Tab, Backspace and Escape;
// with Ctrl, a letter types its control character as on Windows. None for
// keys that type nothing ("Shift", "F9", "ArrowLeft").
std::optional<int> typedCharacter(std::string_view keyName, bool control);

}  // namespace yubisaki::web
