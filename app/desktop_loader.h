// desktop_loader.h: the desktop front end, a module loaded only for a desktop run.
#pragma once

#include "shell/front_end.h"

namespace yubisaki {

// Whether the desktop module is there to be loaded.
bool desktopModuleAvailable();
// Loads the module and runs the desktop front end; returns the exit status.
int runDesktopModule(const FrontEndOptions& options, int argc, char** argv);

}  // namespace yubisaki
