// game_windows.cpp: the game families, one row each, one family folder each.
#include "games/game_windows.h"

#include "games/baseball/fneo.h"
#include "games/fly/fhae.h"
#include "games/numbers/felse.h"
#include "games/rapid/fren.h"
#include "games/reaction/fsec.h"
#include "games/versus/fvs.h"

namespace yubisaki {

const std::vector<GameFamily>& gameFamilies() {
    static const std::vector<GameFamily> families{
        {"Fhae", makeWindow<Fhae>},    // fly and mark games, 1 to 7
        {"Fren", makeWindow<Fren>},    // rapid-hit games, 8 to 14
        {"Fsec", makeWindow<Fsec>},    // reaction and timing games, 15 to 18
        {"Felse", makeWindow<Felse>},  // number and order games, 19 to 23
        {"FVS", makeWindow<FVS>},      // versus games, 24 to 32
        {"Fneo", makeWindow<Fneo>},    // baseball, 33
    };
    return families;
}

}  // namespace yubisaki
