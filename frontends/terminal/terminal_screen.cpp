// terminal_screen.cpp: title bars in reverse video, the key help and message boxes, over ncursesw.
#include "frontends/terminal/terminal_screen.h"

#include <cstdlib>
#include <string>

#include <curses.h>

#include "core/text.h"

namespace yubisaki::terminal {

namespace {
enum Pair : short { activeBar = 1, inactiveBar, closeBox, frame };

bool noColorAsked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

// Writes a text from a column, cut so that it ends before `endColumn` and the screen's edge.
void put(int row, int column, std::string_view text, int endColumn, attr_t attributes) {
    endColumn = std::min(endColumn, COLS);
    if (row < 0 || row >= LINES || column < 0 || column >= endColumn) return;
    const std::string cut = cutToWidth(text, endColumn - column);
    attrset(attributes);
    mvaddstr(row, column, cut.c_str());
}

void fill(int row, int column, int width, attr_t attributes) {
    if (width > 0) put(row, column, std::string(static_cast<std::size_t>(width), ' '), column + width, attributes);
}
}  // namespace

TerminalScreen::TerminalScreen() {
    if (has_colors() && !noColorAsked() && start_color() == OK) {
        use_default_colors();
        // Reverse video swaps these: white on blue for the active bar.
        init_pair(activeBar, COLOR_BLUE, COLOR_WHITE);
        init_pair(inactiveBar, COLOR_BLACK, COLOR_WHITE);
        init_pair(closeBox, COLOR_RED, COLOR_WHITE);
        init_pair(frame, COLOR_CYAN, -1);
        colour_ = true;
    }
}

void TerminalScreen::draw(const ScreenModel& model) {
    erase();
    bars_.clear();
    box_.reset();
    const auto& shown = model.shown();
    const StackLayout stack = layoutStack(static_cast<int>(shown.size()), LINES);
    for (std::size_t at = 0; at < shown.size(); ++at)
        drawBar(shown[at], model.caption(shown[at]), stack.firstBarRow + static_cast<int>(at),
                shown[at] == shown.back());
    if (stack.helpRow >= 0) {
        const std::string help = cutToWidth(keyHelp(model), COLS);
        put(stack.helpRow, std::max((COLS - displayWidth(help)) / 2, 0), help, COLS, A_DIM);
    }
    if (model.box()) drawBox(*model.box(), stack.helpRow + 2);
    attrset(A_NORMAL);
    refresh();
}

void TerminalScreen::drawBar(WindowId window, const std::string& caption, int row, bool active) {
    const BarLayout bar = layoutBar(caption, COLS);
    const attr_t look =
        A_REVERSE | (colour_ ? COLOR_PAIR(active ? activeBar : inactiveBar) : (active ? A_NORMAL : A_DIM));
    const int end = bar.left + bar.width;
    fill(row, bar.left, bar.width, look);
    if (bar.iconColumn >= 0) put(row, bar.iconColumn, barIcon, end, look);
    put(row, bar.captionColumn, bar.caption, end, look | (active ? A_BOLD : A_NORMAL));
    if (bar.closeColumn >= 0) {
        put(row, bar.closeColumn, closeMark, end, colour_ && active ? (A_REVERSE | COLOR_PAIR(closeBox)) : look);
        bars_.push_back({window, row, bar.closeColumn});
    }
}

void TerminalScreen::drawBox(const OpenBox& open, int firstFreeRow) {
    const BoxLayout box = layoutBox(open.text, open.title, open.focus.buttons, COLS, LINES, firstFreeRow);
    const int right = box.left + box.width - 1;
    const int bottom = box.top + box.height - 1;
    const attr_t edge = colour_ ? COLOR_PAIR(frame) : A_NORMAL;
    for (int row = box.top; row <= bottom; ++row) fill(row, box.left, box.width, A_NORMAL);
    if (box.width >= 2 && box.height >= 2) {
        attrset(edge);
        mvhline(box.top, box.left + 1, ACS_HLINE, box.width - 2);
        mvhline(bottom, box.left + 1, ACS_HLINE, box.width - 2);
        mvvline(box.top + 1, box.left, ACS_VLINE, box.height - 2);
        mvvline(box.top + 1, right, ACS_VLINE, box.height - 2);
        mvaddch(box.top, box.left, ACS_ULCORNER);
        mvaddch(box.top, right, ACS_URCORNER);
        mvaddch(bottom, box.left, ACS_LLCORNER);
        mvaddch(bottom, right, ACS_LRCORNER);
    }
    put(box.top, box.left + 2, " " + box.title + " ", right, A_BOLD);
    if (box.question && !box.lines.empty())
        put(box.firstLineRow, box.textColumn - displayWidth(questionMark) - 1, questionMark, right, A_BOLD);
    for (std::size_t at = 0; at < box.lines.size(); ++at)
        if (box.firstLineRow + static_cast<int>(at) < bottom)
            put(box.firstLineRow + static_cast<int>(at), box.textColumn, box.lines[at], right, A_NORMAL);
    for (std::size_t at = 0; at < box.buttons.size(); ++at) {
        const ButtonLayout& button = box.buttons[at];
        const bool focused = static_cast<int>(at) == open.focus.focused;
        if (box.buttonRow < bottom) put(box.buttonRow, button.column, button.label, right, focused ? A_REVERSE : A_NORMAL);
    }
    box_ = box;
}

std::optional<WindowId> TerminalScreen::closeBoxAt(int column, int row) const {
    // The mark and the blank after it, in case the terminal draws "×" wide.
    for (const PlacedBar& bar : bars_)
        if (row == bar.row && (column == bar.closeColumn || column == bar.closeColumn + 1)) return bar.window;
    return std::nullopt;
}

std::optional<int> TerminalScreen::buttonAt(int column, int row) const {
    if (!box_) return std::nullopt;
    return terminal::buttonAt(*box_, column, row);
}

}  // namespace yubisaki::terminal
