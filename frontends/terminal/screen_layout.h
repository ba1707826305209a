// screen_layout.h: where the title bars, the key help and the message boxes go on a terminal of a given size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/localized.h"
#include "core/platform.h"

namespace yubisaki::terminal {

// How the terminal draws East Asian "ambiguous width" characters (×, ○, →,
// the box lines): measured at start. Unknown lays them out two columns
// wide, the safe side: a narrow one then leaves a blank, never an overlap.
enum class AmbiguousWidth { Narrow, Wide, Unknown };

// One character as the screen shows it: broken UTF-8 becomes U+FFFD and
// control characters a blank, so nothing that reaches the terminal can
// move its cursor or start a sequence.
struct Glyph {
    std::string bytes;
    int width = 1;
    char32_t code = U' ';
};
std::vector<Glyph> glyphsOf(std::string_view text, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);
std::string shownText(std::string_view text);  // the glyphs joined again
int widthOf(std::string_view text, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);
// Whether the width of a character depends on the terminal's setting.
bool isAmbiguous(char32_t code);

// The longest start of a text that fits in `columns`, cut between characters.
std::string cutToWidth(std::string_view text, int columns, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

inline constexpr std::string_view ellipsis = "…";
// A text cut at its end to `columns`, with an ellipsis where it is cut.
std::string cutWithEllipsis(std::string_view text, int columns, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);
// A caption cut to `columns` with an ellipsis where text is left out. The
// changing part (the last number and what follows it: clock, score, count)
// stays, and as much of the start as fits before it.
std::string cutCaption(std::string_view text, int columns, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

// A text broken at its line breaks (CR LF, or a lone CR or LF) and wrapped
// at `columns` by display width, by Japanese line-breaking rules: no line
// starts with a closing mark or a small kana, none ends with an opening
// bracket, and a bracketed key name ([Zキー]) or a Latin word stays whole
// where it fits on a line.
std::vector<std::string> wrapLines(std::string_view text, int columns,
                                   AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

// Wide enough for the longest captions (baseball's, 64 columns), where the terminal allows.
inline constexpr int narrowestBar = 71;
inline constexpr std::string_view barIcon = "指";
inline constexpr std::string_view closeMark = "×";

// Below this the screen shows only a notice that asks for a larger window.
inline constexpr int leastColumns = 20, leastRows = 6;
inline constexpr std::string_view tooSmallNotice = translatable("画面が小さすぎます。ウィンドウを広げてください");

// Where a bar sits. It stays put while its window is shown: a caption that
// grows narrower leaves it as it is, one that grows wider widens it only
// when it must.
struct BarPlacement {
    int left = 0;
    int width = 0;
    bool operator==(const BarPlacement&) const = default;
};
BarPlacement placeBar(std::string_view caption, int screenColumns, std::optional<BarPlacement> kept,
                      AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

// What a caption holds, which decides how it is cut: a game's caption ends
// in a live figure that must stay in sight; the menu's is a title, cut at
// its end like any text (a digit in a title is not a count).
enum class CaptionKind { liveFigure, title };

// One title bar: " 指 caption ... × ".
struct BarLayout {
    int left = 0;
    int width = 0;
    int iconColumn = -1;  // -1: no room
    int captionColumn = 0;
    std::string caption;   // cut to the room there is, with an ellipsis
    int closeColumn = -1;  // -1: no room
};
BarLayout layoutBar(std::string_view caption, BarPlacement placement, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow,
                    CaptionKind kind = CaptionKind::liveFigure);
inline BarLayout layoutBar(std::string_view caption, int screenColumns,
                           AmbiguousWidth ambiguous = AmbiguousWidth::Narrow,
                           CaptionKind kind = CaptionKind::liveFigure) {
    return layoutBar(caption, placeBar(caption, screenColumns, std::nullopt, ambiguous), ambiguous, kind);
}

// The rows of a stack of bars with the key help under them, at the top of
// the screen, so that a box and the panel find room below.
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
// a question mark in a Yes/No box), a blank line and the buttons. A text
// taller than the screen scrolls: `lines` holds all of it, `shownLines` how
// many fit, and the frame marks the hidden ones.
struct BoxLayout {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int edge = 1;  // columns of a frame line: two where the terminal draws them wide
    std::string title;
    bool question = false;
    int textColumn = 0;
    int firstLineRow = 0;
    std::vector<std::string> lines;
    int shownLines = 0;
    int buttonRow = 0;
    std::vector<ButtonLayout> buttons;
    int scrollRoom() const { return std::max(static_cast<int>(lines.size()) - shownLines, 0); }
};
inline constexpr std::string_view questionMark = translatable("？");
// Centred; where there is room, no higher than `firstFreeRow`, so that the
// bars and the key help above stay in sight.
BoxLayout layoutBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons, int screenColumns,
                    int screenRows, int firstFreeRow = 0, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

// The answer of the button at a screen position, if one is there.
std::optional<int> buttonAt(const BoxLayout& box, int column, int row);

}  // namespace yubisaki::terminal
