// run_desktop.h: the desktop front end's entry point.
#pragma once

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program as desktop windows until it ends; returns the exit status.
int runDesktop(const FrontEndOptions& options, int argc, char** argv);

}  // namespace yubisaki
