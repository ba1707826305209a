// catalogue.h: the menu positions: 0 ends the program, 1 to 33 are the games of the game table.
#pragma once

#include <string>
#include <string_view>

#include "shell/game_table.h"

namespace yubisaki {

inline constexpr int catalogueSize = gameCount + 1;  // position 0 and the games

// Position 0 to 33; position 0 has no rules.
const CatalogueEntry& catalogueEntry(int position);

// A title where there is room for two names (the boards): in Japanese as
// it is; in another language the game's name there, with the Japanese
// title beside it (what players who have met the game search for).
std::string shownTitle(std::string_view title);

// The name of the window that plays a game: any number that names no game
// goes to the family of the last game, as the last of the ranges did.
std::string_view familyOf(int gameNo);

}  // namespace yubisaki
