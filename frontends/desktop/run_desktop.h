// run_desktop.h: the desktop front end's entry point.
#pragma once

#include <optional>
#include <string>

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program as desktop windows until it ends, or plays `replay`
// (a replay's script) back; returns the exit status.
int runDesktop(const FrontEndOptions& options, int argc, char** argv,
               const std::optional<std::string>& replay = std::nullopt);

}  // namespace yubisaki
