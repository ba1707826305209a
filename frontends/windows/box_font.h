// box_font.h: a message box whose font has no glyphs for its Japanese text gets one that has them, and room for its title.
#pragma once

#include "core/windows_api.h"

namespace yubisaki {

// Makes the box's text, buttons and title show whole. When their font draws
// none of their Japanese characters (an English Wine prefix: Tahoma, linked
// to nothing), gives them a Japanese face of the same size ("Yu Gothic UI",
// "Meiryo UI", "MS UI Gothic", else any Shift-JIS face that has the glyphs)
// and sizes the box to its whole text, wrapped within three quarters of
// `workWidth`; a box too narrow for its title in the caption font is
// widened. A font that draws them, itself or through the system's font
// linking, is kept: the box looks as the system makes it. Returns the font
// given, for the caller to delete once the box is gone, or nullptr.
HFONT fitBox(HWND box, int workWidth);

// For the tests under Wine: when YUBISAKI_BOX_REPORT names a file, appends
// one line for the box: its title, whether the font of its text and
// buttons has a glyph for every character they show ("glyphs" or
// "missing"), and whether the text and button texts fit their controls
// ("whole" or "clipped"), tab-separated, in UTF-8.
void reportBoxForTests(HWND box);

}  // namespace yubisaki
