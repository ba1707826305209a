// run_desktop.h: the desktop front end's entry point.
#pragma once

#include <optional>
#include <string>

#include "shell/front_end.h"

namespace yubisaki {

// Something to tell in a box over the menu at the start (where a first
// start put the records).
struct DesktopNotice {
    std::string title;
    std::string text;
};

// Runs the program as desktop windows until it ends, `notice` told first,
// or plays `replay` (a replay's script) back; returns the exit status.
int runDesktop(const FrontEndOptions& options, int argc, char** argv,
               const std::optional<std::string>& replay = std::nullopt,
               const std::optional<DesktopNotice>& notice = std::nullopt);

}  // namespace yubisaki
