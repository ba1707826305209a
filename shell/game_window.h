// game_window.h: the frame every game window shares: geometry, timer, back to the menu.
#pragma once

#include "shell/window.h"

namespace yubisaki {

// Height 0 leaves only the caption bar: the caption is the whole display.
inline constexpr Geometry windowGeometry{0, 5850, 4125, 6855};

class GameWindow : public Window {
public:
    using Window::Window;

    // Timer at 100 ms, then the geometry. No caption, no shared variable.
    void Form_Load() override;
    // Menu shown, own timer stopped, menu timer at 100 ms, GameNo 0.
    bool Form_Unload() override;
};

}  // namespace yubisaki
