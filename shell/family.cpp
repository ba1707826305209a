// family.cpp: the numbering of the registered windows.
#include "shell/family.h"

namespace yubisaki {

std::optional<WindowId> registeredWindow(std::span<const GameFamily> families, std::string_view name) {
    if (name == menuName) return menuWindow;
    for (std::size_t at = 0; at < families.size(); ++at)
        if (families[at].window == name) return WindowId(at + 1);
    return std::nullopt;
}

}  // namespace yubisaki
