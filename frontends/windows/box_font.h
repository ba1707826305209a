// box_font.h: a message box whose font has no glyphs for its Japanese text gets one that has them, and room for its title.
#pragma once

#include <string_view>

#include "core/windows_api.h"

namespace yubisaki {

// A font to draw `text` with instead of `font` (made from `model`), when
// `font` draws none of its Japanese characters, itself or through the
// system's font linking: a Japanese face ("Yu Gothic UI", "Meiryo UI", "MS
// UI Gothic", else any Shift-JIS face) of the same size and weight that has
// every glyph, for the caller to delete. nullptr when `font` serves, or no
// face has them.
HFONT japaneseFontFor(HDC dc, HFONT font, const LOGFONTW& model, std::wstring_view text);

// Makes a box readable whose font draws none of its Japanese characters
// (an English Wine prefix: Tahoma, linked to nothing): gives its text and
// buttons the font japaneseFontFor picks, and sizes the box to its whole
// text (wrapped within three quarters of `workWidth`) and its title. A box
// whose font draws them, itself or through the system's font linking, is
// left as the system made it. Returns the font given, for the caller to
// delete once the box is gone, or nullptr.
HFONT fitBox(HWND box, int workWidth);

// For the tests under Wine: when YUBISAKI_BOX_REPORT names a file, appends
// one line for the box: its title, whether the font of its text and
// buttons has a glyph for every character they show ("glyphs" or
// "missing"), whether the text and button texts fit their controls
// ("whole" or "clipped"), whether its lines are the program's (each fits
// unbroken) and none ends inside a key name ("keys-whole" or "key-broken"),
// and whether the box is as wide as its
// title needs ("title-room" or "title-cut"), tab-separated, in UTF-8.
void reportBoxForTests(HWND box);

// Appends `line` and a line break to the file at `path`, in UTF-8: a test's report.
void appendUtf8Line(const std::wstring& path, const std::wstring& line);

}  // namespace yubisaki
