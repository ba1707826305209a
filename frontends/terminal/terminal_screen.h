// terminal_screen.h: draws the screen model into a canvas and hands out the bytes of each frame.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "frontends/terminal/canvas.h"
#include "frontends/terminal/panel.h"
#include "frontends/terminal/screen_layout.h"
#include "frontends/terminal/screen_model.h"

namespace yubisaki::terminal {

// Sizes past these are laid out as these: a terminal that reports 32768
// rows is drawn in its top left corner, never with a canvas of a billion cells.
inline constexpr int mostRows = 300, mostColumns = 1000;

class TerminalScreen {
public:
    // Colours unless NO_COLOR is set or the terminal has none.
    explicit TerminalScreen(bool colour);

    void setSize(int rows, int columns);
    void setAmbiguousWidth(AmbiguousWidth ambiguous);
    AmbiguousWidth ambiguous() const { return ambiguous_; }
    // The terminal lost what it showed: the next frame starts from a cleared screen.
    void forget() { shown_ = Canvas(); }

    // The canvas of the model, and the bytes that bring the terminal to it.
    Canvas compose(const ScreenModel& model, const Whereabouts& where, const std::optional<PanelFacts>& panel);
    std::string frame(const ScreenModel& model, const Whereabouts& where, const std::optional<PanelFacts>& panel);

    // Where the last drawing put things, for the mouse and for scrolling.
    std::optional<WindowId> closeBoxAt(int column, int row) const;
    std::optional<int> buttonAt(int column, int row) const;
    int boxScrollRoom() const { return box_ ? box_->scrollRoom() : 0; }

private:
    void drawBar(Canvas& canvas, WindowId window, const std::string& caption, int row, bool active);
    // `box`: the layout of `open` on this screen.
    void drawBox(Canvas& canvas, const OpenBox& open, BoxLayout box);
    void drawNotice(Canvas& canvas);

    LookCodes looks_;
    int rows_ = 24, columns_ = 80;
    AmbiguousWidth ambiguous_ = AmbiguousWidth::Unknown;
    Canvas shown_;
    PerWindow<std::optional<BarPlacement>> placements_;
    struct PlacedBar {
        WindowId window;
        int row;
        int closeColumn;
        int closeWidth;
    };
    std::vector<PlacedBar> bars_;
    std::optional<BoxLayout> box_;
};

}  // namespace yubisaki::terminal
