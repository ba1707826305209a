// screen_layout.cpp: cutting, wrapping and placing texts by display width.
#include "frontends/terminal/screen_layout.h"

#include "core/localized.h"

#include <algorithm>

#include <uniwidth.h>

#include "core/line_breaks.h"
#include "core/text.h"

namespace yubisaki::terminal {

namespace {
constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD

// libunistring's tables: in a CJK encoding the ambiguous characters count two.
int narrowWidth(char32_t code) { return std::max(uc_width(code, "UTF-8"), 0); }

int glyphWidth(char32_t code, AmbiguousWidth ambiguous) {
    if (ambiguous != AmbiguousWidth::Narrow && isAmbiguous(code)) return 2;
    return narrowWidth(code);
}

int widthOfGlyphs(const std::vector<Glyph>& glyphs, std::size_t from, std::size_t to) {
    int width = 0;
    for (std::size_t at = from; at < to; ++at) width += glyphs[at].width;
    return width;
}

std::string join(const std::vector<Glyph>& glyphs, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t at = from; at < to; ++at) text += glyphs[at].bytes;
    return text;
}

bool isDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }
bool isNumberPart(char32_t c) { return isDigit(c) || c == U'.' || c == U'-' || c == U'．' || c == U'－'; }

}  // namespace

bool isAmbiguous(char32_t code) { return uc_width(code, "EUC-JP") != uc_width(code, "UTF-8"); }

std::vector<Glyph> glyphsOf(std::string_view text, AmbiguousWidth ambiguous) {
    std::vector<Glyph> glyphs;
    while (!text.empty()) {
        const Utf8Start start = utf8Start(text);
        if (start.kind != Utf8Start::Kind::character) {
            glyphs.push_back({std::string(replacement), 1, U'\uFFFD'});
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = start.length;
        const char32_t code = start.code;
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        const std::string_view character = text.substr(0, length);
        // Controls, and marks that combine or take no room, show as a blank of their own.
        if (control || glyphWidth(code, ambiguous) == 0) {
            glyphs.push_back({" ", 1, U' '});
        } else {
            glyphs.push_back({std::string(character), glyphWidth(code, ambiguous), code});
        }
        text.remove_prefix(length);
    }
    return glyphs;
}

std::string shownText(std::string_view text) {
    std::string shown;
    for (const Glyph& glyph : glyphsOf(text)) shown += glyph.bytes;
    return shown;
}

int widthOf(std::string_view text, AmbiguousWidth ambiguous) {
    const auto glyphs = glyphsOf(text, ambiguous);
    return widthOfGlyphs(glyphs, 0, glyphs.size());
}

std::string cutToWidth(std::string_view text, int columns, AmbiguousWidth ambiguous) {
    std::string cut;
    int used = 0;
    for (const Glyph& glyph : glyphsOf(text, ambiguous)) {
        if (used + glyph.width > columns) break;
        cut += glyph.bytes;
        used += glyph.width;
    }
    return cut;
}

std::string cutWithEllipsis(std::string_view text, int columns, AmbiguousWidth ambiguous) {
    if (widthOf(text, ambiguous) <= columns) return shownText(text);
    const int mark = widthOf(ellipsis, ambiguous);
    if (columns < mark) return "";
    return cutToWidth(text, columns - mark, ambiguous) + std::string(ellipsis);
}

std::string cutCaption(std::string_view text, int columns, AmbiguousWidth ambiguous) {
    const std::vector<Glyph> glyphs = glyphsOf(text, ambiguous);
    const int whole = widthOfGlyphs(glyphs, 0, glyphs.size());
    if (whole <= columns) return join(glyphs, 0, glyphs.size());
    const int mark = widthOf(ellipsis, ambiguous);
    if (columns < mark) return "";
    // The changing part: from the start of the last number to the end.
    std::size_t tail = glyphs.size();
    for (std::size_t at = glyphs.size(); at > 0; --at) {
        if (!isDigit(glyphs[at - 1].code)) continue;
        tail = at - 1;
        while (tail > 0 && isNumberPart(glyphs[tail - 1].code)) --tail;
        break;
    }
    if (tail == glyphs.size()) return cutWithEllipsis(text, columns, ambiguous);  // nothing that counts: keep the start
    const int tailWidth = widthOfGlyphs(glyphs, tail, glyphs.size());
    if (tailWidth + mark > columns || tail == 0) {
        // Only the end fits: as much of it as there is room for.
        std::size_t from = glyphs.size();
        int used = 0;
        while (from > 0 && used + glyphs[from - 1].width <= columns - mark) used += glyphs[--from].width;
        return std::string(ellipsis) + join(glyphs, from, glyphs.size());
    }
    return cutToWidth(join(glyphs, 0, tail), columns - mark - tailWidth, ambiguous) + std::string(ellipsis) +
           join(glyphs, tail, glyphs.size());
}

std::vector<std::string> wrapLines(std::string_view text, int columns, AmbiguousWidth ambiguous) {
    // Each character as glyphsOf shows it: controls and marks that take no room are blanks of their own.
    const auto columnsOf = [ambiguous](char32_t code) {
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        const int width = glyphWidth(code, ambiguous);
        return control || width == 0 ? 1 : width;
    };
    std::vector<std::string> lines = yubisaki::wrapLines(text, columns, columnsOf);
    for (std::string& line : lines) line = shownText(line);
    return lines;
}

namespace {
// " 指 " before the caption, " × " after it.
int barFrame(AmbiguousWidth ambiguous) { return 4 + widthOf(closeMark, ambiguous) + 2; }
}  // namespace

BarPlacement placeBar(std::string_view caption, int screenColumns, std::optional<BarPlacement> kept,
                      AmbiguousWidth ambiguous) {
    screenColumns = std::max(screenColumns, 0);
    const int wanted =
        std::min(screenColumns, std::max(narrowestBar, barFrame(ambiguous) + widthOf(caption, ambiguous)));
    if (kept && kept->width >= wanted && kept->left + kept->width <= screenColumns) return *kept;
    return {(screenColumns - wanted) / 2, wanted};
}

BarLayout layoutBar(std::string_view caption, BarPlacement placement, AmbiguousWidth ambiguous, CaptionKind kind) {
    const auto cut = [&](int columns) {
        return kind == CaptionKind::title ? cutWithEllipsis(caption, columns, ambiguous)
                                          : cutCaption(caption, columns, ambiguous);
    };
    const int frame = barFrame(ambiguous);
    const int close = widthOf(closeMark, ambiguous);
    BarLayout bar;
    bar.left = placement.left;
    bar.width = std::max(placement.width, 0);
    if (bar.width >= frame) {
        bar.iconColumn = bar.left + 1;
        bar.captionColumn = bar.left + 4;
        bar.closeColumn = bar.left + bar.width - 1 - close;
        bar.caption = cut(bar.width - frame);
    } else {
        // Too narrow for the frame: the close box still comes first, for the mouse.
        bar.captionColumn = bar.left;
        if (bar.width >= close + 1) bar.closeColumn = bar.left + bar.width - 1 - close;
        bar.caption = cut(std::max(bar.closeColumn - bar.left - 1, 0));
    }
    return bar;
}

StackLayout layoutStack(int bars, int screenRows) {
    StackLayout stack;
    const int rows = bars + 2;  // the bars, a blank line, the key help
    stack.firstBarRow = screenRows >= rows + 2 ? 1 : 0;
    stack.helpRow = stack.firstBarRow + bars + 1;
    if (stack.helpRow >= screenRows) stack.helpRow = -1;
    return stack;
}

namespace {
BoxLayout layoutBoxWithin(std::string_view text, std::optional<std::string_view> title, Buttons buttons,
                          int screenColumns, int screenRows, int firstFreeRow, AmbiguousWidth ambiguous) {
    screenColumns = std::max(screenColumns, 0);
    screenRows = std::max(screenRows, 0);
    constexpr int padding = 2;  // blanks inside the frame, on each side
    BoxLayout box;
    box.edge = widthOf("│", ambiguous);
    box.question = buttons == Buttons::YesNo;
    const int iconWidth = box.question ? widthOf(localized(questionMark)) + 1 : 0;

    // Where the buttons do not fit the screen inside a frame, their short
    // forms: the keys that answer are named either way.
    int buttonsWidth = 0;
    for (const bool shortForm : {false, true}) {
        if (buttons == Buttons::Ok) {
            box.buttons = {{shortForm ? "[OK]" : "[ OK ]", 0, 0, answerOk}};
        } else if (shortForm) {
            box.buttons = {{"[Y]", 0, 0, answerYes}, {"[N]", 0, 0, answerNo}};
        } else {
            box.buttons = {{localized("[はい(Y)]"), 0, 0, answerYes}, {localized("[いいえ(N)]"), 0, 0, answerNo}};
        }
        buttonsWidth = 2 * (static_cast<int>(box.buttons.size()) - 1);
        for (ButtonLayout& button : box.buttons) {
            button.width = widthOf(button.label);
            buttonsWidth += button.width;
        }
        if (buttonsWidth + 2 * box.edge + 2 <= screenColumns) break;
    }

    const int frameAndPadding = 2 * box.edge + 2 * padding;
    // Rules read best at most 60 columns wide, as a dialog would show them.
    const int widestText = std::clamp(screenColumns - frameAndPadding - iconWidth, 1, 60);
    std::vector<std::string> lines = wrapLines(text, widestText, ambiguous);
    int textWidth = 0;
    for (const std::string& line : lines) textWidth = std::max(textWidth, widthOf(line, ambiguous));

    const std::string fullTitle = shownText(title ? std::string(*title) : localized(programTitle));
    const int inner = std::max({iconWidth + textWidth, buttonsWidth, widthOf(fullTitle) + 2}) + 2 * padding;
    box.width = std::min(inner + 2 * box.edge, screenColumns);
    box.left = (screenColumns - box.width) / 2;
    box.title = cutToWidth(fullTitle, std::max(box.width - 2 * box.edge - 2, 0), ambiguous);

    // Frame, a blank line, the text, a blank line, the buttons, frame.
    const int roomForText = std::max(screenRows - 5, 0);
    box.shownLines = std::min(static_cast<int>(lines.size()), std::max(roomForText, screenRows >= 4 ? 1 : 0));
    box.lines = std::move(lines);
    box.height = std::min(box.shownLines + 5, screenRows);
    box.top = std::clamp(std::max((screenRows - box.height) / 2, firstFreeRow), 0, screenRows - box.height);
    const bool roomForBlankLines = screenRows >= box.shownLines + 5;
    box.firstLineRow = box.top + (roomForBlankLines ? 2 : 1);
    box.buttonRow = box.firstLineRow + box.shownLines + (roomForBlankLines ? 1 : 0);
    box.textColumn = box.left + box.edge + padding + iconWidth;

    int column = box.left + std::max((box.width - buttonsWidth) / 2, 1);
    for (ButtonLayout& button : box.buttons) {
        button.column = column;
        column += button.width + 2;
    }
    return box;
}
}  // namespace

BoxLayout layoutBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons, int screenColumns,
                    int screenRows, int firstFreeRow, AmbiguousWidth ambiguous) {
    BoxLayout box = layoutBoxWithin(text, title, buttons, screenColumns, screenRows, firstFreeRow, ambiguous);
    // The screen's last cell is never written (the terminal would scroll):
    // a box that would end there is laid out one column narrower.
    if (screenColumns > 1 && box.top + box.height == screenRows && box.left + box.width == screenColumns)
        box = layoutBoxWithin(text, title, buttons, screenColumns - 1, screenRows, firstFreeRow, ambiguous);
    return box;
}

std::optional<int> buttonAt(const BoxLayout& box, int column, int row) {
    if (row != box.buttonRow) return std::nullopt;
    for (const ButtonLayout& button : box.buttons)
        if (column >= button.column && column < button.column + button.width) return button.answer;
    return std::nullopt;
}

}  // namespace yubisaki::terminal
