// catalogue.h: the menu positions with their titles, family windows and rules messages.
#pragma once

#include <array>
#include <string_view>

#include "core/platform.h"

namespace yubisaki {

inline constexpr int catalogueSize = 34;  // position 0 and the 33 games

struct CatalogueEntry {
    std::string_view title;
    // Shown one after another when the game starts; position 0 has none.
    std::array<std::string_view, 4> rules;
    int ruleCount;
};

// Position 0 to 33.
const CatalogueEntry& catalogueEntry(int position);

// The window that plays a game: any number outside the ranges goes to Fneo.
WindowId familyWindow(int gameNo);

}  // namespace yubisaki
