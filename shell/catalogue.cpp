// catalogue.cpp: the menu's own position 0, and the games' titles, rules and windows from the game table.
#include "shell/catalogue.h"

#include "core/localized.h"

namespace yubisaki {

namespace {
constexpr CatalogueEntry quitEntry{translatable("ゆびさき横丁"), {}, 0};
}  // namespace

const CatalogueEntry& catalogueEntry(int position) { return position == 0 ? quitEntry : gameOf(position).catalogue; }

std::string_view familyOf(int gameNo) { return gameOf(isGameNumber(gameNo) ? gameNo : gameCount).window; }

std::string shownTitle(std::string_view title) {
    std::string name = localized(title);
    if (name != title) name += " (" + std::string(title) + ")";
    return name;
}

}  // namespace yubisaki
