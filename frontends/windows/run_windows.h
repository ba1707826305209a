// run_windows.h: the native Windows front end's entry point.
#pragma once

#include <string_view>

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program as Windows windows until it ends; returns the exit status.
int runWindows(const FrontEndOptions& options);

// Plays a kept game's replay script back in Windows windows, at its own
// speed; Esc or a close box ends it. Returns the exit status.
int runWindowsReplay(const FrontEndOptions& options, std::string_view script);

}  // namespace yubisaki
