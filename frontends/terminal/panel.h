// panel.h: the empty screen below the bars put to use: the rules, the record to beat, the board of records.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/localized.h"
#include "core/fixed4.h"
#include "frontends/terminal/canvas.h"
#include "shell/board.h"
#include "shell/game_table.h"
#include "shell/records.h"

namespace yubisaki::terminal {

struct PanelFacts {
    int game = 0;          // the selected game at the menu, the game being played; 0: none
    bool playing = false;  // in a game: its rules and the record to beat only
    RecordTable records{};
    int justSet = 0;  // the game whose record changed last, 0 for none
    // The history's view of each game; made anew when a game has ended, so
    // a new one compares unequal and the panel is drawn again.
    std::shared_ptr<const Board> board;
    int chosenReplay = 0;  // the kept replay R plays, by its number; 0: none
    // The world board's line under the record at the menu: the world rank, the
    // key that sends, or what a send came to; empty without a server.
    std::string world;
    bool operator==(const PanelFacts&) const = default;
};

// A record as the result message words it ("15匹殺", "誤差0.3秒"), or "－"
// while it still holds its default.
std::string recordText(int game, Fixed4 record);

// The selected game's history in rows of at most `width` columns: the date
// of its record and how often it was played, its last results, the numbers
// of its kept replays (the `chosen` one among them, where not all fit the
// newest and it), its results as a chart; the record's bar is
// `chartRecordColumn` columns into the chart row, counted as the canvas
// counts them, and a row under the chart marks it. Rows without anything
// to say are left out.
struct HistoryRows {
    std::vector<std::string> rows;
    int replaysRow = -1;                   // which of them holds the replays' numbers
    std::optional<int> chosenColumn;       // where in it the chosen one starts
    std::string chosenLabel;               // and how it reads
    int chartRow = -1;                     // which of them holds the chart
    std::optional<int> chartRecordColumn;  // where in it the record's bar starts
    std::string recordBar;                 // that bar's glyph
};
inline constexpr std::string_view replaysLabel = translatable("リプレイ（R・←→）：");
HistoryRows historyRows(const BoardGame& game, int width, AmbiguousWidth ambiguous, int chosen = 0);

// The kept replay next to `chosen` among a game's (`step` -1: older, 1:
// newer), or the newest when none is chosen; 0 where there is none.
int nextReplay(const BoardGame& game, int chosen, int step);

// Draws the panel from `top` down, in what fits; leaves it out where it does not.
void drawPanel(Canvas& canvas, int top, const PanelFacts& facts);

}  // namespace yubisaki::terminal
