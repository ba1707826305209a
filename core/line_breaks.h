// line_breaks.h: the one Japanese line-breaking rule of every box and panel, for any measure of width.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yubisaki {

// The width of one character in the caller's unit: terminal columns, pixels.
using CharacterWidth = std::function<int(char32_t)>;

// A text broken at its line breaks (CR LF, or a lone CR or LF) and wrapped
// at `width` by Japanese line-breaking rules (kinsoku): no line starts with
// a closing mark or a small kana, none ends with an opening bracket, and a
// bracketed key name ([Zキー・Xキー]) or a Latin word stays whole where it
// fits on a line. Where a line must break, it breaks at the end of a phrase
// (after 、 or 。, after "...", before a key name) when that leaves the
// line at least three fifths full, else as late as the rules allow; a line
// with no place the rules allow is cut where it is full. Bytes that are no
// UTF-8 are one character each (measured as U+FFFD) and kept as they are.
std::vector<std::string> wrapLines(std::string_view text, int width, const CharacterWidth& widthOf);

}  // namespace yubisaki
