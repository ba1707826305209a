// run_web.h: the browser front end: the page's script drives the program through the exports.
#pragma once

#include "shell/front_end.h"

namespace yubisaki {

// Makes the program for the page; the page starts it once the runtime is up.
void runWeb(const FrontEndOptions& options);

}  // namespace yubisaki
