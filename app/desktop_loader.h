// desktop_loader.h: the desktop front end, a module loaded only for a desktop run.
#pragma once

#include <optional>
#include <string>

#include "shell/front_end.h"

namespace yubisaki {

// Whether the desktop module is there to be loaded.
bool desktopModuleAvailable();
// Loads the module and runs the desktop front end, which says `notice` in a
// box at the start if there is one, or plays `replay` (a replay's script)
// back; returns the exit status.
int runDesktopModule(const FrontEndOptions& options, const std::optional<std::string>& notice,
                     const std::optional<std::string>& replay, int argc, char** argv);

}  // namespace yubisaki
