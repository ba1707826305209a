// panel_test.cpp: the panel's history rows and what of the panel fits, in both ambiguous widths.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontends/terminal/canvas.h"
#include "frontends/terminal/panel.h"
#include "shell/records.h"

namespace yubisaki::terminal {
namespace {

// Game 8 played five times, the fourth a record, and broken off once.
std::shared_ptr<const Board> playedBoard() {
    History history;
    const int values[] = {3, 5, 2, 9, 4};
    int number = 0;
    for (const int value : values) {
        HistoryEntry entry;
        entry.number = ++number;
        entry.when = "2025-06-0" + std::to_string(number) + "T10:00:00";
        entry.game = 8;
        entry.result = Fixed4(value);
        entry.record = value == 9;
        history.entries.push_back(entry);
    }
    HistoryEntry brokenOff;
    brokenOff.number = ++number;
    brokenOff.game = 8;
    brokenOff.brokenOff = true;
    history.entries.push_back(brokenOff);
    auto records = defaultRecords();
    records(8) = Fixed4(9);
    return std::make_shared<const Board>(makeBoard(history, records));
}

PanelFacts factsFor(const std::shared_ptr<const Board>& board, int game) {
    PanelFacts facts;
    facts.game = game;
    facts.board = board;
    for (int number = 1; number <= gameCount; ++number)
        facts.records(number) = board->games[static_cast<std::size_t>(number - 1)].record;
    return facts;
}

bool canvasHas(const Canvas& canvas, const std::string& text) {
    for (int row = 0; row < canvas.rows(); ++row)
        if (canvas.rowText(row).find(text) != std::string::npos) return true;
    return false;
}

TEST(Panel, HistoryRowsFitTheirWidthAndMarkTheRecordsBar) {
    const auto board = playedBoard();
    const BoardGame& game = board->games[7];
    for (const AmbiguousWidth ambiguous : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide}) {
        for (const int width : {12, 20, 40, 76, 101}) {
            SCOPED_TRACE(std::to_string(width) + (ambiguous == AmbiguousWidth::Wide ? " wide" : " narrow"));
            const HistoryRows history = historyRows(game, width, ambiguous);
            for (const std::string& row : history.rows) EXPECT_LE(widthOf(row, ambiguous), width) << row;
            ASSERT_EQ(history.rows.size(), 4u);
            ASSERT_EQ(history.chartRow, 2);
            // The chart gets a column per result where they fit, the record's bar the highest; where
            // the terminal draws block elements wide, from a Japanese font that may lack them, digits.
            const bool wide = ambiguous == AmbiguousWidth::Wide;
            const std::string& chart = history.rows[2];
            if (width >= 40) {
                EXPECT_EQ(chart, wide ? "推移：２４１８３" : "推移：▂▄▁█▃");
                EXPECT_NE(history.rows[0].find("記録の日付：2025-06-04"), std::string::npos);
                EXPECT_EQ(history.rows[1], "最近：3回 5回 2回 9回 4回 ") << "oldest first, as the chart runs";
            }
            if (width == 20) {
                EXPECT_EQ(history.rows[1], "最近：2回 9回 4回 ") << "the newest stay where not all fit";
            }
            if (width >= 76) {
                EXPECT_EQ(history.rows[0], "記録の日付：2025-06-04　5回プレイ（中断1回）");
            }
            ASSERT_TRUE(history.chartRecordColumn);
            EXPECT_EQ(history.recordBar, wide ? "８" : "█");
            const int barWidth = wide ? 2 : 1;
            EXPECT_EQ((*history.chartRecordColumn - widthOf("推移：", ambiguous)) % barWidth, 0);
            EXPECT_LE(*history.chartRecordColumn + barWidth, width);
            // The row under the chart points at the record's bar, for a terminal without colours.
            const std::string& mark = history.rows[3];
            EXPECT_EQ(widthOf(mark.substr(0, mark.find("▲")), ambiguous), *history.chartRecordColumn) << mark;
        }
    }
}

TEST(Panel, UnplayedGameShowsItsPlayCountOnly) {
    const auto board = playedBoard();
    const HistoryRows history = historyRows(board->games[0], 76, AmbiguousWidth::Narrow);
    ASSERT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(history.rows[0], "0回プレイ");
    EXPECT_EQ(history.chartRow, -1);
}

// How many cells show the record's bar in the record's look; none may show it reversed
// (a reversed block element shows its complement: a high bar looks low).
int recordBars(const Canvas& canvas, AmbiguousWidth ambiguous) {
    const std::string recordBar = ambiguous == AmbiguousWidth::Wide ? "８" : "█";
    int marked = 0;
    for (int row = 0; row < canvas.rows(); ++row)
        for (int column = 0; column < canvas.columns(); ++column) {
            const Cell& cell = canvas.at(row, column);
            if (cell.look == Look::record && cell.glyph() == recordBar) ++marked;
            EXPECT_FALSE(cell.look == Look::marked && cell.glyph() == recordBar)
                << "reversed at " << row << "," << column;
        }
    return marked;
}

// The board of all 33 keeps its place; the history shows in the rows it leaves, at 80x24 too;
// where the board does not fit, the history comes first and a shorter board around the
// selected game takes the rows left.
TEST(Panel, BoardOfAllRecordsFitsAndTheHistoryTakesWhatIsLeft) {
    const auto board = playedBoard();
    struct Case {
        int rows, columns;
        bool history;
        bool board = true;
        bool wholeBoard = true;
    };
    for (const Case& size : {Case{24, 80, true}, Case{16, 80, true, true, false}, Case{40, 100, true},
                             Case{30, 80, true}, Case{20, 60, true, true, false}, Case{12, 60, true, false}}) {
        for (const AmbiguousWidth ambiguous : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide}) {
            SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                         (ambiguous == AmbiguousWidth::Wide ? " wide" : " narrow"));
            Canvas canvas(size.rows, size.columns, ambiguous);
            const int top = layoutStack(1, size.rows).helpRow + 2;
            drawPanel(canvas, top, factsFor(board, 8));
            EXPECT_EQ(canvasHas(canvas, "記録一覧"), size.board);
            EXPECT_EQ(canvasHas(canvas, "／33"), size.board && !size.wholeBoard) << "a shorter board says which";
            if (size.board) {
                EXPECT_TRUE(canvasHas(canvas, " 8 連DADADA")) << "the selected game is on it";
            }
            EXPECT_EQ(canvasHas(canvas, "5回プレイ"), size.history);
            EXPECT_EQ(canvasHas(canvas, "推移："), size.history);
            if (size.history) {
                EXPECT_EQ(recordBars(canvas, ambiguous), 1) << "the record's bar, and only it";
            }
        }
    }
}

// Rules taller than the rows left are cut with an ellipsis, never left out (game 33's four at 40x12).
TEST(Panel, RulesAreCutToTheRowsThereAreNotLeftOut) {
    for (const AmbiguousWidth ambiguous : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide}) {
        Canvas canvas(12, 40, ambiguous);
        PanelFacts facts = factsFor(playedBoard(), 33);
        facts.playing = true;
        const int top = layoutStack(1, 12).helpRow + 2;
        drawPanel(canvas, top, facts);
        EXPECT_TRUE(canvasHas(canvas, "野球のTETU人")) << "the title";
        EXPECT_TRUE(canvasHas(canvas, "本格的野球ゲーム")) << "the first rule";
        EXPECT_TRUE(canvasHas(canvas, "…")) << "the cut is shown";
        EXPECT_TRUE(canvasHas(canvas, "記録：")) << "and the record to beat";
    }
}

// While a game is played the panel keeps to its rules and record.
TEST(Panel, PlayingShowsNoHistory) {
    Canvas canvas(40, 100, AmbiguousWidth::Narrow);
    PanelFacts facts = factsFor(playedBoard(), 8);
    facts.playing = true;
    drawPanel(canvas, 5, facts);
    EXPECT_FALSE(canvasHas(canvas, "回プレイ"));
    EXPECT_FALSE(canvasHas(canvas, "記録一覧"));
}

// The world board's line sits under the record at the menu, and never in a game.
TEST(Panel, TheWorldLineShowsAtTheMenuOnly) {
    const auto board = playedBoard();
    PanelFacts facts = factsFor(board, 8);
    facts.world = "世界記録：世界3位";
    Canvas canvas(24, 80, AmbiguousWidth::Narrow);
    drawPanel(canvas, 0, facts);
    int recordRow = -1, worldRow = -1;
    for (int row = 0; row < canvas.rows(); ++row) {
        if (canvas.rowText(row).find("記録：9回") != std::string::npos) recordRow = row;
        if (canvas.rowText(row).find("世界記録：世界3位") != std::string::npos) worldRow = row;
    }
    EXPECT_EQ(worldRow, recordRow + 1);
    EXPECT_TRUE(canvasHas(canvas, "記録一覧")) << "the board of all records still fits at 80x24";
    facts.playing = true;
    Canvas playing(24, 80, AmbiguousWidth::Narrow);
    drawPanel(playing, 0, facts);
    EXPECT_FALSE(canvasHas(playing, "世界記録"));
}

}  // namespace
}  // namespace yubisaki::terminal
