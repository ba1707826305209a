// desktop_module.cpp: the desktop front end and the games as a module of its own, loaded only when it is asked for.
#include <optional>
#include <string>

#include "app/records_location.h"
#include "core/localized.h"
#include "frontends/desktop/run_desktop.h"
#include "games/game_windows.h"

// Looked up by name by the program; everything else in the module stays hidden.
// `notice`, when not null, is said once in a box at the start; `replay`,
// when not null, is the script of a kept game to play back instead.
extern "C" __attribute__((visibility("default"))) int yubisaki_run_desktop(const yubisaki::FrontEndOptions* options,
                                                                           const char* notice, const char* replay,
                                                                           int argc, char** argv) {
    // The module has its own copy of the system, so it makes its own game windows.
    yubisaki::FrontEndOptions own = *options;
    own.program.families = yubisaki::gameFamilies();
    yubisaki::setLanguage(own.language);
    if (replay) return yubisaki::runDesktop(own, argc, argv, std::string(replay));
    // A replay neither loads nor saves the records: only a run tells where they are, in one of its boxes.
    std::optional<yubisaki::DesktopNotice> told;
    if (notice) told = yubisaki::DesktopNotice{yubisaki::localized(yubisaki::noticeTitle), notice};
    return yubisaki::runDesktop(own, argc, argv, std::nullopt, told);
}
