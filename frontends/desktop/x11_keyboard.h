// x11_keyboard.h: X11's detectable auto-repeat on Qt's own connection to the display.
#pragma once

namespace yubisaki::desktop {

// Asks the X server to send a held key as repeated presses and one release
// at the end, instead of a release and a press for every repeat, so that a
// release needs no waiting to tell it from a repeat. False where the
// display is not X11 or the server cannot.
bool enableDetectableAutoRepeat();

}  // namespace yubisaki::desktop
