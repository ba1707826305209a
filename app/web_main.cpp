// web_main.cpp: the program in a browser page: the games wired into the web front end.
#include "frontends/web/run_web.h"
#include "games/game_windows.h"

int main() {
    yubisaki::FrontEndOptions options;
    options.program.families = yubisaki::gameFamilies();
    yubisaki::runWeb(options);
    return 0;  // the runtime stays: the page drives the program from here on
}
