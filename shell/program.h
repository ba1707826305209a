// program.h: the running system, which a front end drives with events.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"
#include "shell/m1.h"
#include "shell/window.h"

namespace yubisaki {

class Program;

// Makes the six game windows; the games hand them to the Program from above,
// so that the shell never needs to know them.
using GameWindowMaker = std::function<std::vector<std::unique_ptr<Window>>(Program&)>;

struct ProgramOptions {
    std::string recordsPath;      // full path of the records file
    GameWindowMaker gameWindows;  // every window but the menu
};

class Program {
public:
    Program(Platform& platform, ProgramOptions options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Events from the front end. Each is dropped while a message box is
    // open, after the program has ended, or when the window is not open.
    void start();  // loads and shows the menu
    void tick(WindowId window);
    void keyPress(WindowId window, int character);
    void keyDown(WindowId window, int code, int shift);
    void keyUp(WindowId window, int code, int shift);
    void closeBox(WindowId window);

    bool ended() const { return ended_; }
    bool boxOpen() const { return openBoxes_ > 0; }
    bool isOpen(WindowId window) const { return open_[windowIndex(window)]; }
    int timerInterval(WindowId window) const { return timers_[windowIndex(window)]; }
    // The window shown last that is still shown: the one keys go to.
    std::optional<WindowId> activeWindow() const;

    // The window system, as the windows use it.
    void show(WindowId window);  // loads the window first if it is not open
    void hide(WindowId window);
    void close(WindowId window);  // runs its close handler if it is open
    void endProgram();            // all windows go at once, no handler runs
    void setCaption(WindowId window, std::string_view text);
    void setTimer(WindowId window, int intervalMs);
    void setGeometry(WindowId window, Geometry twips);
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons);
    int drawWhole(int count, int lowest);
    void reseedRandomFromClock();

    M1& m1() { return m1_; }
    const M1& m1() const { return m1_; }
    Window& window(WindowId window) { return *windows_[windowIndex(window)]; }
    const Window& window(WindowId window) const { return *windows_[windowIndex(window)]; }
    Platform& platform() { return platform_; }
    const ProgramOptions& options() const { return options_; }

private:
    bool accepts(WindowId window) const;

    Platform& platform_;
    ProgramOptions options_;
    M1 m1_;
    std::array<std::unique_ptr<Window>, windowCount> windows_;
    std::array<bool, windowCount> open_{};
    std::array<int, windowCount> timers_{};
    std::vector<WindowId> activation_;  // shown windows, the last shown at the end
    int openBoxes_ = 0;
    bool ended_ = false;
};

}  // namespace yubisaki
