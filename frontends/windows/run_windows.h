// run_windows.h: the native Windows front end's entry point.
#pragma once

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program as Windows windows until it ends; returns the exit status.
int runWindows(const FrontEndOptions& options);

}  // namespace yubisaki
