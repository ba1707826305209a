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
        // Number and day rise together, so the 9, the fourth value, is entry 4 of 2025-06-04, the
        // date the tests look for.
        HistoryEntry entry;
        entry.number = ++number;
        entry.when = "2025-06-0" + std::to_string(number) + "T10:00:00";
        entry.game = 8;
        entry.result = Fixed4(value);
        entry.record = value == 9;
        history.entries.push_back(entry);
    }
    // This sixth entry has no result; it is counted apart from the five plays and gets no bar in
    // the chart.
    HistoryEntry brokenOff;
    brokenOff.number = ++number;
    brokenOff.game = 8;
    brokenOff.brokenOff = true;
    history.entries.push_back(brokenOff);
    auto records = defaultRecords();
    // Must agree with the entry marked as the record above, since the board is made from both.
    records(8) = Fixed4(9);
    return std::make_shared<const Board>(makeBoard(history, records));
}

PanelFacts factsFor(const std::shared_ptr<const Board>& board, int game) {
    PanelFacts facts;
    facts.game = game;
    facts.board = board;
    // Records count games from 1 and the board's list from 0.
    for (int number = 1; number <= gameCount; ++number)
        facts.records(number) = board->games[static_cast<std::size_t>(number - 1)].record;
    return facts;
}

// Searches one row at a time, so text that runs over two rows is not found.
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
            ASSERT_EQ(history.rows.size(), 3u);
            ASSERT_EQ(history.chartRow, 1);
            EXPECT_EQ(history.replaysRow, -1) << "none of these games' replays is kept";
            // The chart gets a column per result where they fit, the record's bar the highest; where
            // the terminal draws block elements wide, from a Japanese font that may lack them, digits.
            const bool wide = ambiguous == AmbiguousWidth::Wide;
            const std::string& chart = history.rows[1];
            if (width >= 40) {
                EXPECT_EQ(chart, wide ? "推移：２４１８３" : "推移：▂▄▁█▃");
            }
            if (width >= 76) {
                EXPECT_EQ(history.rows[0], "5回プレイ（中断1回）　最近：3回 5回 2回 9回 4回 ")
                    << "oldest first, as the chart runs";
            }
            if (width == 40) {
                EXPECT_EQ(history.rows[0], "5回プレイ（中断1回）　最近：2回 9回 4回 ") << "the newest stay";
            }
            if (width == 20) {
                EXPECT_EQ(history.rows[0], "5回プレイ（中断1回）") << "the count first; the results where they fit";
            }
            ASSERT_TRUE(history.chartRecordColumn);
            EXPECT_EQ(history.recordBar, wide ? "８" : "█");
            const int barWidth = wide ? 2 : 1;
            EXPECT_EQ((*history.chartRecordColumn - widthOf("推移：", ambiguous)) % barWidth, 0);
            EXPECT_LE(*history.chartRecordColumn + barWidth, width);
            // The row under the chart points at the record's bar, for a terminal without colours.
            const std::string& mark = history.rows[2];
            EXPECT_EQ(widthOf(mark.substr(0, mark.find("▲")), ambiguous), *history.chartRecordColumn) << mark;
        }
    }
}

// The text of a row from a column on, as the canvas counts columns.
std::string fromColumn(const std::string& row, int column) {
    std::string rest;
    int at = 0;
    for (const Glyph& glyph : glyphsOf(row)) {
        if (at >= column) rest += glyph.bytes;
        at += glyph.width;
    }
    return rest;
}

// Game 8's results with their replays kept: 1 to 5, the fourth a record.
std::shared_ptr<const Board> boardWithReplays() {
    Board board = *playedBoard();
    for (BoardResult& result : board.games[7].results) result.hasReplay = true;
    return std::make_shared<const Board>(std::move(board));
}

TEST(Panel, KeptReplaysAreNumberedTheChosenOneAmongThem) {
    const auto board = boardWithReplays();
    const BoardGame& game = board->games[7];
    struct Case {
        int width;
        int chosen;
        const char* row;
        const char* chosenLabel;
    };
    const Case cases[] = {
        {76, 0, "リプレイ（R・←→）：1 2 3 4（記録） 5", "5"},  // none chosen: the newest
        {76, 2, "リプレイ（R・←→）：1 2 3 4（記録） 5", "2"},
        {34, 0, "リプレイ（R・←→）：… 3 4（記録） 5", "5"},  // the newest stay
        {30, 1, "リプレイ（R・←→）：1 2 3 …", "1"},          // and the chosen one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.chosen));
        const HistoryRows history = historyRows(game, c.width, AmbiguousWidth::Narrow, c.chosen);
        ASSERT_EQ(history.replaysRow, 1) << "under the count and results";
        const std::string& row = history.rows[1];
        EXPECT_EQ(row, c.row);
        EXPECT_LE(widthOf(row), c.width);
        ASSERT_TRUE(history.chosenColumn);
        EXPECT_EQ(history.chosenLabel, c.chosenLabel);
        EXPECT_EQ(fromColumn(row, *history.chosenColumn).substr(0, history.chosenLabel.size()), c.chosenLabel)
            << "where the chosen one starts";
    }
    EXPECT_EQ(nextReplay(game, 0, 0), 5) << "the newest";
    EXPECT_EQ(nextReplay(game, 5, -1), 4);
    EXPECT_EQ(nextReplay(game, 1, -1), 1) << "no older one";
    EXPECT_EQ(nextReplay(game, 5, 1), 5) << "no newer one";
    EXPECT_EQ(nextReplay(board->games[0], 0, 0), 0) << "game 1 has none";
}

// At 80x24 the whole board, the chart and the replays all show.
TEST(Panel, AtEightyByTwentyFourTheReplaysAndTheChartShowBesideTheWholeBoard) {
    Canvas canvas(24, 80, AmbiguousWidth::Narrow);
    PanelFacts facts = factsFor(boardWithReplays(), 8);
    facts.chosenReplay = 4;
    drawPanel(canvas, layoutStack(1, 24).helpRow + 2, facts);
    EXPECT_TRUE(canvasHas(canvas, "記録：9回（2025-06-04）")) << "the record with its date";
    EXPECT_TRUE(canvasHas(canvas, "リプレイ（R・←→）：1 2 3 4（記録） 5"));
    EXPECT_TRUE(canvasHas(canvas, "推移："));
    EXPECT_TRUE(canvasHas(canvas, "記録一覧"));
    EXPECT_FALSE(canvasHas(canvas, "／33")) << "the whole board";
    int focused = 0;
    for (int row = 0; row < canvas.rows(); ++row)
        for (int column = 0; column < canvas.columns(); ++column)
            if (canvas.at(row, column).look == Look::focused) ++focused;
    EXPECT_EQ(focused, widthOf("4（記録）")) << "the chosen one stands out";
}

TEST(Panel, UnplayedGameShowsItsPlayCountOnly) {
    const auto board = playedBoard();
    // Game 1 has no entries, so there is neither a recent row nor a chart, and chartRow is -1.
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
    // The test above shows board and history on a canvas of this size, so here they are absent
    // because of playing and not for lack of room.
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
