// game_windows.cpp: makes the six game windows, one per family folder.
#include "games/game_windows.h"

#include "games/baseball/fneo.h"
#include "games/fly/fhae.h"
#include "games/numbers/felse.h"
#include "games/rapid/fren.h"
#include "games/reaction/fsec.h"
#include "games/versus/fvs.h"

namespace yubisaki {

// Hands the same Program to each window it constructs and returns them as base-class pointers, so
// the caller owns the windows and destroys them with the vector.
std::vector<std::unique_ptr<Window>> makeGameWindows(Program& program) {
    std::vector<std::unique_ptr<Window>> windows;
    // The first four go in by rising game number: 1 to 7, 8 to 14, 15 to 18, 19 to 23.
    windows.push_back(std::make_unique<Fhae>(program));
    windows.push_back(std::make_unique<Fren>(program));
    windows.push_back(std::make_unique<Fsec>(program));
    windows.push_back(std::make_unique<Felse>(program));
    windows.push_back(std::make_unique<FVS>(program));
    windows.push_back(std::make_unique<Fneo>(program));
    return windows;
}

}  // namespace yubisaki
