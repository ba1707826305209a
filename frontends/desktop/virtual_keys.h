// virtual_keys.h: Qt's keys and modifiers as Windows virtual-key codes and shift states.
#pragma once

#include <optional>

#include <Qt>

namespace yubisaki::desktop {

// The virtual-key code of a Qt key (keypad keys when `modifiers` holds
// Qt::KeypadModifier); none for a key that a PC keyboard does not have.
std::optional<int> virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The shift state of key down and key up (shiftBit).
int shiftStateFromQt(Qt::KeyboardModifiers modifiers);

}  // namespace yubisaki::desktop
