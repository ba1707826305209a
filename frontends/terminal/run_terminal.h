// run_terminal.h: the terminal front end's entry point.
#pragma once

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program in the terminal until it ends; returns the exit status.
int runTerminal(const FrontEndOptions& options);

}  // namespace yubisaki
