// terminal_screen.cpp: title bars, the key help, the panel and message boxes, composed cell by cell.
#include "frontends/terminal/terminal_screen.h"

#include "core/localized.h"

#include <algorithm>
#include <utility>

#include "shell/window.h"

namespace yubisaki::terminal {

namespace {
// One colour per bar, readable on dark and light backgrounds alike: white
// on blue (reverse video of blue on white) for the window with the keys,
// the terminal's own colours swapped for the others.
LookCodes looksFor(bool colour) {
    LookCodes looks;
    auto set = [&](Look look, std::string codes) { looks.codes[static_cast<int>(look)] = "\x1b[0" + codes + "m"; };
    set(Look::plain, "");
    set(Look::bar, colour ? ";7;34;47" : ";7");
    set(Look::inactiveBar, colour ? ";7" : ";7;2");
    set(Look::closeBox, colour ? ";7;31;47" : ";7");
    set(Look::focused, ";7");
    set(Look::heading, ";1");
    set(Look::marked, ";7");
    // Not reversed: a reversed block element shows its complement, a low bar for a high one.
    set(Look::record, colour ? ";1;31" : ";1");
    return looks;
}
}  // namespace

TerminalScreen::TerminalScreen(bool colour) : looks_(looksFor(colour)) {}

void TerminalScreen::setSize(int rows, int columns) {
    rows_ = std::clamp(rows, 0, mostRows);
    columns_ = std::clamp(columns, 0, mostColumns);
    placements_ = {};  // re-centred for the new width
}

void TerminalScreen::setAmbiguousWidth(AmbiguousWidth ambiguous) {
    if (ambiguous_ == ambiguous) return;
    ambiguous_ = ambiguous;
    placements_ = {};
}

Canvas TerminalScreen::compose(const ScreenModel& model, const Whereabouts& where,
                               const std::optional<PanelFacts>& panel) {
    Canvas canvas(rows_, columns_, ambiguous_);
    bars_.clear();
    box_.reset();
    const auto& shown = model.shown();
    for (std::size_t index = 0; index < placements_.size(); ++index)
        if (!model.isShown(WindowId(index))) placements_[WindowId(index)].reset();  // placed anew when shown again
    if (rows_ < leastRows || columns_ < leastColumns) {
        drawNotice(canvas);
        return canvas;
    }
    const StackLayout stack = layoutStack(static_cast<int>(shown.size()), rows_);
    for (std::size_t at = 0; at < shown.size(); ++at)
        drawBar(canvas, shown[at], model.caption(shown[at]), stack.firstBarRow + static_cast<int>(at),
                shown[at] == shown.back());
    // The box decides whether the help tells how to scroll it: laid out first.
    std::optional<BoxLayout> box;
    if (model.box())
        box = layoutBox(model.box()->text, model.box()->title, model.box()->focus.buttons, columns_, rows_,
                        stack.helpRow + 2, ambiguous_);
    if (stack.helpRow >= 0) {
        Whereabouts here = where;
        if (box) here.boxScrolls = box->scrollRoom() > 0;
        const std::vector<std::string> forms = keyHelpForms(model, here);
        std::string help = forms.back();
        for (const std::string& form : forms)
            if (widthOf(form, ambiguous_) <= columns_) {
                help = form;
                break;
            }
        const int width = std::min(widthOf(help, ambiguous_), columns_);
        canvas.put(stack.helpRow, std::max((columns_ - width) / 2, 0), cutWithEllipsis(help, columns_, ambiguous_),
                   Look::plain);
        if (panel) drawPanel(canvas, stack.helpRow + 2, *panel);
    }
    if (box) drawBox(canvas, *model.box(), std::move(*box));
    return canvas;
}

std::string TerminalScreen::frame(const ScreenModel& model, const Whereabouts& where,
                                  const std::optional<PanelFacts>& panel) {
    Canvas next = compose(model, where, panel);
    std::string bytes = frameUpdate(shown_, next, looks_);
    shown_ = std::move(next);
    return bytes;
}

void TerminalScreen::drawNotice(Canvas& canvas) {
    const auto lines = wrapLines(localized(tooSmallNotice), std::max(columns_, 1), ambiguous_);
    const int top = std::max((rows_ - static_cast<int>(lines.size())) / 2, 0);
    for (std::size_t at = 0; at < lines.size(); ++at)
        canvas.put(top + static_cast<int>(at), 0, lines[at], Look::heading);
}

void TerminalScreen::drawBar(Canvas& canvas, WindowId window, const std::string& caption, int row, bool active) {
    auto& placement = placements_[window];
    placement = placeBar(caption, columns_, placement, ambiguous_);
    const CaptionKind kind = window == menuWindow ? CaptionKind::title : CaptionKind::liveFigure;
    const BarLayout bar = layoutBar(caption, *placement, ambiguous_, kind);
    const Look look = active ? Look::bar : Look::inactiveBar;
    const int end = bar.left + bar.width;
    canvas.fill(row, bar.left, bar.width, look);
    if (bar.iconColumn >= 0) canvas.put(row, bar.iconColumn, barIcon, look, end);
    canvas.put(row, bar.captionColumn, bar.caption, look, end);
    if (bar.closeColumn >= 0) {
        canvas.put(row, bar.closeColumn, closeMark, active ? Look::closeBox : look, end);
        bars_.push_back({window, row, bar.closeColumn, widthOf(closeMark, ambiguous_)});
    }
}

void TerminalScreen::drawBox(Canvas& canvas, const OpenBox& open, BoxLayout box) {
    const int right = box.left + box.width - box.edge;  // column of the right edge
    const int bottom = box.top + box.height - 1;
    for (int row = box.top; row <= bottom; ++row) canvas.fill(row, box.left, box.width, Look::plain);
    const int first = std::clamp(open.firstLine, 0, box.scrollRoom());
    if (box.width >= 2 * box.edge && box.height >= 2) {
        // Lines of the frame; a column left over where they are two wide stays blank.
        for (int column = box.left + box.edge; column + box.edge <= right; column += box.edge) {
            canvas.put(box.top, column, "─", Look::plain);
            canvas.put(bottom, column, "─", Look::plain);
        }
        for (int row = box.top + 1; row < bottom; ++row) {
            canvas.put(row, box.left, "│", Look::plain);
            canvas.put(row, right, "│", Look::plain);
        }
        canvas.put(box.top, box.left, "┌", Look::plain);
        canvas.put(box.top, right, "┐", Look::plain);
        canvas.put(bottom, box.left, "└", Look::plain);
        canvas.put(bottom, right, "┘", Look::plain);
        // Hidden lines are marked in the frame, where they are.
        if (first > 0) canvas.put(box.top, right - 4, "▲", Look::heading, right);
        if (first < box.scrollRoom()) canvas.put(bottom, right - 4, "▼", Look::heading, right);
    }
    canvas.put(box.top, box.left + box.edge + 1, " " + box.title + " ", Look::heading, right);
    if (box.question && box.shownLines > 0)
        canvas.put(box.firstLineRow, box.textColumn - widthOf(localized(questionMark)) - 1, localized(questionMark),
                   Look::heading, right);
    for (int at = 0; at < box.shownLines; ++at)
        if (box.firstLineRow + at < bottom)
            canvas.put(box.firstLineRow + at, box.textColumn, box.lines[static_cast<std::size_t>(first + at)],
                       Look::plain, right);
    for (std::size_t at = 0; at < box.buttons.size(); ++at) {
        const ButtonLayout& button = box.buttons[at];
        const bool focused = static_cast<int>(at) == open.focus.focused;
        if (box.buttonRow < bottom)
            canvas.put(box.buttonRow, button.column, button.label, focused ? Look::focused : Look::plain, right);
    }
    box_ = std::move(box);
}

std::optional<WindowId> TerminalScreen::closeBoxAt(int column, int row) const {
    // The mark and the blank after it, in case the terminal draws "×" wider than we think.
    for (const PlacedBar& bar : bars_)
        if (row == bar.row && column >= bar.closeColumn && column <= bar.closeColumn + bar.closeWidth)
            return bar.window;
    return std::nullopt;
}

std::optional<int> TerminalScreen::buttonAt(int column, int row) const {
    if (!box_) return std::nullopt;
    return terminal::buttonAt(*box_, column, row);
}

}  // namespace yubisaki::terminal
