// window.h: what every window of the system is to the Program: its handlers and its own variables.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "core/fixed4.h"
#include "core/platform.h"

namespace yubisaki {

class Program;
struct M1;

// One of a window's own variables, as scripts and tests read it; arrays
// list their elements from index 1 up.
struct OwnVariable {
    std::string_view name;
    std::variant<int, bool, Fixed4, std::vector<int>, std::vector<bool>> value;
};

class Window {
public:
    Window(Program& owner, WindowId id);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowId id() const { return id_; }

    virtual void Form_Load() = 0;
    // Returns false to keep the window open (only the menu ever does, when
    // its records could not be saved).
    virtual bool Form_Unload() = 0;

    // Events; a window that has no handler for one keeps the default, which
    // does nothing.
    virtual void tick() {}
    virtual void keyPress(int /*character*/) {}
    virtual void keyDown(int /*code*/, int /*shift*/) {}
    virtual void keyUp(int /*code*/, int /*shift*/) {}
    // The close box of a game window, before the window closes: clears what
    // the broken-off game left behind.
    virtual void breakOff() {}

    virtual std::vector<OwnVariable> ownVariables() const { return {}; }

protected:
    // The services of the window system, for this window.
    void caption(std::string_view text);
    void setTimer(int intervalMs);
    int messageBox(std::string_view text);                          // OK, no title
    int messageBox(std::string_view text, std::string_view title);  // OK, titled
    int question(std::string_view text, std::string_view title);    // Yes/No
    // A whole number from lowest to lowest + count - 1: the integer part of r x count, plus lowest.
    int drawWhole(int count, int lowest);
    void reseedRandomFromClock();

    Program& program;
    M1& m;

private:
    WindowId id_;
};

}  // namespace yubisaki
