// screen_geometry.h: window geometry in twips to the screen's pixels, and where boxes open.
#pragma once

#include "core/platform.h"

namespace yubisaki {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Twips (1/1440 inch) to pixels at `dotsPerInch`, rounded to the nearest pixel.
int twipsToPixels(int twips, int dotsPerInch);

// The outer rectangle of a window. Its height is never less than
// `frameHeight`, the height of the caption bar and borders around an empty
// client area: height 0 leaves exactly the caption bar.
PixelRect outerRect(Geometry twips, int dotsPerInch, int frameHeight);

// `window` moved wholly into `work` (a monitor's work area) as little as
// needed; one wider or taller than the area keeps its left or top edge on it.
PixelRect keptOnScreen(PixelRect window, PixelRect work);

// Where a message box opens so that it does not cover `bar`, the window
// whose score or ball it announces: just below it, else above, else to its
// right, else to its left, always wholly inside `work`. Where there is room
// on no side, the box stays where it is, moved onto `work`.
PixelRect placedClearOf(PixelRect box, PixelRect bar, PixelRect work);

// A message box's parts in its client area: its text and its row of buttons.
struct BoxLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    PixelRect text;
    PixelRect buttons;

    friend bool operator==(const BoxLayout&, const BoxLayout&) = default;
};

// The box laid out again for text that now takes `textWidth` by
// `textHeight`: the text keeps its top left and its right margin, the
// buttons move down with the text's bottom and keep their place across
// (centred stays centred, else the right margin), and the box is as wide
// as the widest of text, buttons and `leastWidth` need.
BoxLayout relaidOut(const BoxLayout& box, int textWidth, int textHeight, int leastWidth = 0);

}  // namespace yubisaki
