// terminal_screen.h: draws the screen model with ncurses.
#pragma once

#include <optional>

#include "frontends/terminal/screen_layout.h"
#include "frontends/terminal/screen_model.h"

namespace yubisaki::terminal {

class TerminalScreen {
public:
    // Colours only where the terminal has them and NO_COLOR is not set.
    TerminalScreen();

    // Draws everything anew and updates the terminal; call only when the model changed.
    void draw(const ScreenModel& model);

    // Where the last drawing put things, for the mouse.
    std::optional<WindowId> closeBoxAt(int column, int row) const;
    std::optional<int> buttonAt(int column, int row) const;

private:
    void drawBar(WindowId window, const std::string& caption, int row, bool active);
    void drawBox(const OpenBox& box, int firstFreeRow);

    bool colour_ = false;
    struct PlacedBar {
        WindowId window;
        int row;
        int closeColumn;
    };
    std::vector<PlacedBar> bars_;
    std::optional<BoxLayout> box_;
};

}  // namespace yubisaki::terminal
