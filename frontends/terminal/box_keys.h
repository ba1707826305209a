// box_keys.h: what the keys do to an open message box.
#pragma once

#include <optional>

#include "core/platform.h"
#include "frontends/terminal/input_decoder.h"

namespace yubisaki::terminal {

// The buttons of an open box and the one that has the focus (0: OK or Yes).
struct BoxFocus {
    Buttons buttons = Buttons::Ok;
    int focused = 0;
};

// Enter and Space press the focused button; Left, Right and Tab move the
// focus; Y and N answer a Yes/No box; Esc dismisses an OK box. Every other
// key, Z, X and C above all, does nothing, so that keys mashed in a game
// never skip a message. Releases do nothing either. Returns the answer once
// the box is dismissed.
std::optional<int> boxKey(BoxFocus& box, const InputEvent& event);

}  // namespace yubisaki::terminal
