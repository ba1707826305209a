// desktop_module.cpp: the desktop front end and the games as a module of its own, loaded only when it is asked for.
#include "frontends/desktop/run_desktop.h"
#include "games/game_windows.h"

// Looked up by name by the program; everything else in the module stays hidden.
extern "C" __attribute__((visibility("default"))) int yubisaki_run_desktop(const yubisaki::FrontEndOptions* options,
                                                                           int argc, char** argv) {
    // The module has its own copy of the system, so it makes its own game windows.
    yubisaki::FrontEndOptions own = *options;
    own.program.gameWindows = yubisaki::makeGameWindows;
    return yubisaki::runDesktop(own, argc, argv);
}
