// screen_layout.cpp: cutting, wrapping and placing texts by display width.
#include "frontends/terminal/screen_layout.h"

#include <algorithm>

#include "core/text.h"

namespace yubisaki::terminal {

namespace {
constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD

// Length of the valid UTF-8 character at the start of `text`, 0 if there is none.
std::size_t validCharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    for (std::size_t at = 1; at < length; ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0;
    return length;
}

int widthOf(std::string_view text) { return displayWidth(text); }

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') continue;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}
}  // namespace

std::vector<Glyph> glyphsOf(std::string_view text) {
    std::vector<Glyph> glyphs;
    while (!text.empty()) {
        const std::size_t length = validCharacterLength(text);
        const auto lead = static_cast<unsigned char>(text[0]);
        if (length == 0) {
            glyphs.push_back({std::string(replacement), 1});
            text.remove_prefix(1);
            continue;
        }
        const bool control = lead < 0x20 || lead == 0x7F ||
                             (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
        if (control) {
            glyphs.push_back({" ", 1});
        } else {
            const std::string_view character = text.substr(0, length);
            glyphs.push_back({std::string(character), widthOf(character)});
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

std::string cutToWidth(std::string_view text, int columns) {
    std::string cut;
    int used = 0;
    for (const Glyph& glyph : glyphsOf(text)) {
        if (used + glyph.width > columns) break;
        cut += glyph.bytes;
        used += glyph.width;
    }
    return cut;
}

std::vector<std::string> wrapLines(std::string_view text, int columns) {
    columns = std::max(columns, 1);
    std::vector<std::string> wrapped;
    for (const std::string_view line : splitLines(text)) {
        std::string current;
        int used = 0;
        for (const Glyph& glyph : glyphsOf(line)) {
            // A character wider than the whole line still gets a line of its own.
            if (used + glyph.width > columns && used > 0) {
                wrapped.push_back(std::move(current));
                current.clear();
                used = 0;
            }
            current += glyph.bytes;
            used += glyph.width;
        }
        wrapped.push_back(std::move(current));
    }
    return wrapped;
}

BarLayout layoutBar(std::string_view caption, int screenColumns) {
    screenColumns = std::max(screenColumns, 0);
    constexpr int frame = 7;  // " 指 " before, " × " after
    BarLayout bar;
    const std::string shown = shownText(caption);
    bar.width = std::min(screenColumns, std::max(narrowestBar, frame + widthOf(shown)));
    bar.left = (screenColumns - bar.width) / 2;
    if (bar.width >= frame) {
        bar.iconColumn = bar.left + 1;
        bar.captionColumn = bar.left + 4;
        bar.closeColumn = bar.left + bar.width - 2;
        bar.caption = cutToWidth(shown, bar.width - frame);
    } else {
        // Too narrow for the frame: the close box still comes first, for the mouse.
        bar.captionColumn = bar.left;
        if (bar.width >= 2) bar.closeColumn = bar.left + bar.width - 2;
        bar.caption = cutToWidth(shown, std::max(bar.closeColumn - bar.left - 1, 0));
    }
    return bar;
}

StackLayout layoutStack(int bars, int screenRows) {
    StackLayout stack;
    const int rows = bars + 2;  // the bars, a blank line, the key help
    stack.firstBarRow = std::max((screenRows - rows) / 4, 0);
    stack.helpRow = stack.firstBarRow + bars + 1;
    if (stack.helpRow >= screenRows) stack.helpRow = -1;
    return stack;
}

BoxLayout layoutBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons,
                    int screenColumns, int screenRows, int firstFreeRow) {
    screenColumns = std::max(screenColumns, 0);
    screenRows = std::max(screenRows, 0);
    constexpr int padding = 2;  // blanks inside the frame, on each side
    BoxLayout box;
    box.question = buttons == Buttons::YesNo;
    const int iconWidth = box.question ? widthOf(questionMark) + 1 : 0;

    if (buttons == Buttons::Ok) {
        box.buttons = {{"[ OK ]", 0, 6, answerOk}};
    } else {
        box.buttons = {{"[はい(Y)]", 0, 0, answerYes}, {"[いいえ(N)]", 0, 0, answerNo}};
    }
    int buttonsWidth = 0;
    for (ButtonLayout& button : box.buttons) {
        button.width = widthOf(button.label);
        buttonsWidth += button.width;
    }
    buttonsWidth += 2 * (static_cast<int>(box.buttons.size()) - 1);

    const int frameAndPadding = 2 + 2 * padding;
    const int widestText = std::max(screenColumns - frameAndPadding - iconWidth, 1);
    std::vector<std::string> lines = wrapLines(text, widestText);
    int textWidth = 0;
    for (const std::string& line : lines) textWidth = std::max(textWidth, widthOf(line));

    const std::string fullTitle = shownText(title ? *title : programTitle);
    const int inner = std::max({iconWidth + textWidth, buttonsWidth, widthOf(fullTitle) + 2}) + 2 * padding;
    box.width = std::min(inner + 2, screenColumns);
    box.left = (screenColumns - box.width) / 2;
    box.title = cutToWidth(fullTitle, std::max(box.width - 4, 0));

    // Frame, a blank line, the text, a blank line, the buttons, frame.
    const int roomForText = std::max(screenRows - 5, 0);
    const int shownLines = std::min(static_cast<int>(lines.size()), std::max(roomForText, screenRows >= 4 ? 1 : 0));
    lines.resize(static_cast<std::size_t>(shownLines));
    box.lines = std::move(lines);
    box.height = std::min(shownLines + 5, screenRows);
    box.top = std::clamp(std::max((screenRows - box.height) / 2, firstFreeRow), 0, screenRows - box.height);
    const bool roomForBlankLines = screenRows >= shownLines + 5;
    box.firstLineRow = box.top + (roomForBlankLines ? 2 : 1);
    box.buttonRow = box.firstLineRow + shownLines + (roomForBlankLines ? 1 : 0);
    box.textColumn = box.left + 1 + padding + iconWidth;

    int column = box.left + std::max((box.width - buttonsWidth) / 2, 1);
    for (ButtonLayout& button : box.buttons) {
        button.column = column;
        column += button.width + 2;
    }
    return box;
}

std::optional<int> buttonAt(const BoxLayout& box, int column, int row) {
    if (row != box.buttonRow) return std::nullopt;
    for (const ButtonLayout& button : box.buttons)
        if (column >= button.column && column < button.column + button.width) return button.answer;
    return std::nullopt;
}

}  // namespace yubisaki::terminal
