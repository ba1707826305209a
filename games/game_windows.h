// game_windows.h: the game families, each with its window, as the Program registers them.
#pragma once

#include <vector>

#include "shell/family.h"

namespace yubisaki {

// Every family of the games, in the order ResultShow closes their windows
// and scripts list them. A new family is one row here.
const std::vector<GameFamily>& gameFamilies();

}  // namespace yubisaki
