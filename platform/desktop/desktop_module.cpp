// desktop_module.cpp: the desktop front end as a module of its own, loaded only when it is asked for.
#include "platform/front_end.h"

// Looked up by name by the program; everything else in the module stays hidden.
extern "C" __attribute__((visibility("default"))) int yubisaki_run_desktop(const yubisaki::FrontEndOptions* options,
                                                                           int argc, char** argv) {
    return yubisaki::runDesktop(*options, argc, argv);
}
