// panel.h: the empty screen below the bars put to use: the rules, the record to beat, the board of records.
#pragma once

#include <array>

#include "core/fixed4.h"
#include "frontends/terminal/canvas.h"
#include "shell/game_table.h"

namespace yubisaki::terminal {

using RecordTable = std::array<Fixed4, gameCount>;  // game 1 at index 0

struct PanelFacts {
    int game = 0;          // the selected game at the menu, the game being played; 0: none
    bool playing = false;  // in a game: its rules and the record to beat only
    RecordTable records{};
    int justSet = 0;       // the game whose record changed last, 0 for none
    bool operator==(const PanelFacts&) const = default;
};

// A record as the result message words it ("15匹殺", "誤差0.3秒"), or "－"
// while it still holds its default.
std::string recordText(int game, Fixed4 record);

// Draws the panel from `top` down, in what fits; leaves it out where it does not.
void drawPanel(Canvas& canvas, int top, const PanelFacts& facts);

}  // namespace yubisaki::terminal
