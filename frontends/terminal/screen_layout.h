// screen_layout.h: where the title bars, the key help and the message boxes go on a terminal of a given size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"

namespace yubisaki::terminal {

// One character as the screen shows it: broken UTF-8 becomes U+FFFD and
// control characters a blank, so nothing that reaches the terminal can
// move its cursor or start a sequence.
struct Glyph {
    std::string bytes;
    int width = 1;
};
std::vector<Glyph> glyphsOf(std::string_view text);
std::string shownText(std::string_view text);  // the glyphs joined again

// The longest start of a text that fits in `columns`, cut between characters.
std::string cutToWidth(std::string_view text, int columns);

// A text broken at its line breaks (CR LF, or a lone CR or LF) and wrapped
// at `columns` by display width.
std::vector<std::string> wrapLines(std::string_view text, int columns);

// Wide enough for the longest captions, where the terminal allows.
inline constexpr int narrowestBar = 66;
inline constexpr std::string_view barIcon = "指";
inline constexpr std::string_view closeMark = "×";

// One title bar: " 指 caption ... × ".
struct BarLayout {
    int left = 0;
    int width = 0;
    int iconColumn = -1;  // -1: no room
    int captionColumn = 0;
    std::string caption;  // cut to the room there is
    int closeColumn = -1;  // -1: no room
};
BarLayout layoutBar(std::string_view caption, int screenColumns);

// The rows of a stack of bars with the key help under them, in the upper
// part of the screen, so that a box finds room below.
struct StackLayout {
    int firstBarRow = 0;
    int helpRow = 0;  // -1: no room
};
StackLayout layoutStack(int bars, int screenRows);

struct ButtonLayout {
    std::string label;  // with its brackets
    int column = 0;
    int width = 0;
    int answer = answerOk;
};

// A message box: a frame with the title in its top edge, the text (after
// a question mark in a Yes/No box), a blank line and the buttons.
struct BoxLayout {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    std::string title;
    bool question = false;
    int textColumn = 0;
    int firstLineRow = 0;
    std::vector<std::string> lines;  // those that fit
    int buttonRow = 0;
    std::vector<ButtonLayout> buttons;
};
inline constexpr std::string_view questionMark = "？";
// Centred; where there is room, no higher than `firstFreeRow`, so that the
// bars and the key help above stay in sight.
BoxLayout layoutBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons,
                    int screenColumns, int screenRows, int firstFreeRow = 0);

// The answer of the button at a screen position, if one is there.
std::optional<int> buttonAt(const BoxLayout& box, int column, int row);

}  // namespace yubisaki::terminal
