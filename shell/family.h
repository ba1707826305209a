// family.h: what a game family registers with the shell: its window, by name, and how to make it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "shell/window.h"

namespace yubisaki {

class Program;

// A family of games and the window that plays them. The name is the
// window's, as the game table names the family of each game and as scripts
// see it (its text must outlive the Program: a literal); the window
// registers its own variables as it is made.
struct GameFamily {
    std::string_view window;
    std::function<std::unique_ptr<Window>(Program& program, WindowId id)> make;
};

template <typename FamilyWindow>
std::unique_ptr<Window> makeWindow(Program& program, WindowId id) {
    return std::make_unique<FamilyWindow>(program, id);
}

// The name of the menu, the window the shell makes itself.
inline constexpr std::string_view menuName = "Fmain";

// The window a registration gives the family of that name: the menu is
// window 0 and the families follow in the order given. None for a name that
// is not registered.
std::optional<WindowId> registeredWindow(std::span<const GameFamily> families, std::string_view name);

}  // namespace yubisaki
