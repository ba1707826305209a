// window.h: what every window of the system is to the Program: its handlers and its own variables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/fixed4.h"
#include "core/platform.h"
#include "shell/one_based.h"

namespace yubisaki {

class Program;
struct M1;

// The menu is the shell's own window, the first registered.
inline constexpr WindowId menuWindow{0};

// The value of one of a window's own variables, as scripts, tests and
// replays read and set it; arrays list their elements from index 1 up.
using OwnValue = std::variant<int, bool, Fixed4, std::vector<int>, std::vector<bool>>;

struct OwnVariable {
    std::string_view name;
    OwnValue value;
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

    // Every one of the window's own variables, in the order it registered them.
    // (Virtual, as the handlers are, for a window that wraps another.)
    virtual std::vector<OwnVariable> ownVariables() const;
    // Sets the own variable of that name. False, and nothing set, when the
    // window has none of that name, or the value is not of its kind, its
    // length or its range.
    virtual bool setOwnVariable(std::string_view name, const OwnValue& value);
    // Every own variable back to 0 (false, all elements 0).
    virtual void clearOwnVariables();

    // Captions as wide as any this window shows while game `gameNo` is
    // played, with the widest figures it can reach: a front end sizes the
    // bar once for them, so that it does not widen as play goes on. None
    // where the window has nothing to say.
    virtual std::vector<std::string> widestCaptions(int /*gameNo*/) const { return {}; }

protected:
    // Registers one of the window's own variables under its name, in the
    // constructor: from then on the shell lists, reads and sets it.
    void own(std::string_view name, std::int16_t& variable) { owned_.push_back({name, &variable}); }
    void own(std::string_view name, bool& variable) { owned_.push_back({name, &variable}); }
    void own(std::string_view name, Fixed4& variable) { owned_.push_back({name, &variable}); }
    template <std::size_t N>
    void own(std::string_view name, OneBased<std::int16_t, N>& variable) {
        owned_.push_back({name, std::span<std::int16_t>(variable.data(), N)});
    }
    template <std::size_t N>
    void own(std::string_view name, OneBased<bool, N>& variable) {
        owned_.push_back({name, std::span<bool>(variable.data(), N)});
    }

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
    struct Owned {
        std::string_view name;
        std::variant<std::int16_t*, bool*, Fixed4*, std::span<std::int16_t>, std::span<bool>> where;
    };

    WindowId id_;
    std::vector<Owned> owned_;
};

}  // namespace yubisaki
