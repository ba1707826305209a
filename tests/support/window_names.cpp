// window_names.cpp: the standard windows, numbered as the Program numbers them.
#include "support/window_names.h"

#include <stdexcept>
#include <string>

#include "games/game_windows.h"

namespace yubisaki::testing {

WindowId standardWindow(std::string_view name) {
    const auto window = registeredWindow(gameFamilies(), name);
    if (!window) throw std::invalid_argument("no family registers the window " + std::string(name));
    return *window;
}

std::string_view standardName(WindowId window) {
    if (window == menuWindow) return menuName;
    const auto& families = gameFamilies();
    return window.index() <= families.size() ? families[window.index() - 1].window : "";
}

}  // namespace yubisaki::testing
