// board_window_test.cpp: the records board opened with F1 from the menu, on a scripted history.
#include <fstream>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QThread>

#include <atomic>

#include "desktop_fixture.h"
#include "frontends/desktop/board_window.h"
#include "shell/board.h"
#include "shell/history.h"
#include "shell/m1.h"

namespace yubisaki::desktop::testing {
namespace {

HistoryEntry played(int game, const char* result, bool record, const char* when) {
    HistoryEntry entry;
    entry.game = game;
    entry.result = *Fixed4::parse(result);
    entry.record = record;
    entry.when = when;
    entry.replay = "tick\n";
    return entry;
}

class BoardWindowTest : public DesktopTest {
protected:
    // Game 1 played four times (the record 15 set on the third) and broken
    // off once, game 15 once; a torn last line.
    void writeHistory() {
        HistoryEntry broken = played(1, "0", false, "2025-06-04T09:00:00");
        broken.brokenOff = true;
        std::ofstream out(historyPathFor(recordsPath), std::ios::binary);
        for (const HistoryEntry& entry :
             {played(1, "12", true, "2025-06-01T10:00:00"), played(1, "9", false, "2025-06-02T10:00:00"),
              played(1, "15", true, "2025-06-03T10:00:00"), broken, played(15, "0.4", true, "2025-06-05T10:00:00"),
              played(1, "11", false, "2025-06-06T10:00:00")})
            out << formatHistoryLine(entry) << "\n";
        out << "torn{\"v\":1,\n";
    }
    std::string text(int row, int column) { return platform->board()->table().item(row, column)->text().toStdString(); }
    const ResultChartView& chart(int row) {
        return *static_cast<const ResultChartView*>(platform->board()->table().cellWidget(row, BoardWindow::Chart));
    }
};

TEST_F(BoardWindowTest, F1OnTheMenuShowsEveryGameWithTheNumbersOfItsHistory) {
    writeHistory();
    begin();
    m().Records(1) = 15;
    m().Records(15) = *Fixed4::parse("0.4");
    key(win::Fmain, Qt::Key_F1);
    BoardWindow* board = platform->board();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    ASSERT_EQ(board->table().rowCount(), 33);
    EXPECT_EQ(board->table().verticalHeaderItem(32)->text().toStdString(), "33");
    const std::vector<std::string> fly{"HAEタタキ", "15匹殺", "2025-06-03", "4回（中断1回）",
                                       "12匹殺　9匹殺　15匹殺　11匹殺"};
    const int columns[] = {BoardWindow::Title, BoardWindow::Record, BoardWindow::RecordSet, BoardWindow::Played,
                           BoardWindow::LastResults};
    for (std::size_t at = 0; at < fly.size(); ++at) EXPECT_EQ(text(0, columns[at]), fly[at]);
    EXPECT_TRUE(board->table().isColumnHidden(BoardWindow::World)) << "no server set, no world column";
    EXPECT_EQ(chart(0).values(), (std::vector<double>{12, 9, 15, 11}));
    EXPECT_EQ(chart(0).recordIndex(), 2);
    EXPECT_EQ(text(14, BoardWindow::Record), "0.4秒殺");
    EXPECT_EQ(text(14, BoardWindow::Played), "1回");
    EXPECT_EQ(text(1, BoardWindow::Played), "0回");
    EXPECT_EQ(text(1, BoardWindow::RecordSet), "");
    EXPECT_TRUE(chart(1).values().empty());
    EXPECT_EQ(board->notice().text().toStdString(), "履歴の壊れた行を1行読み飛ばしました。");
    EXPECT_FALSE(board->notice().isHidden());
}

TEST_F(BoardWindowTest, F1ReachesNoWindowOfTheSystem) {
    begin();
    const std::string before = title(win::Fmain);
    const auto menuIndex = m().MenuIndex;
    press(win::Fmain, Qt::Key_F1);
    press(win::Fmain, Qt::Key_F1, {}, Qt::NoModifier, true);  // held
    release(win::Fmain, Qt::Key_F1);
    advance(500);
    EXPECT_EQ(title(win::Fmain), before);
    EXPECT_EQ(m().MenuIndex, menuIndex);
    EXPECT_TRUE(window(win::Fmain).isVisible());
    for (WindowId other : platform->program().gameWindows())
        EXPECT_FALSE(window(other).isVisible()) << platform->program().windowName(other);
    // The menu goes on as before.
    key(win::Fmain, Qt::Key_C, "c");
    advance(100);
    EXPECT_EQ(title(win::Fmain), "右[Z]  HAEタタキ  左[C]　　決定[X]");
}

TEST_F(BoardWindowTest, EscClosesTheBoardAndF1OpensItAgainWithTheRecordsOfNow) {
    begin();
    key(win::Fmain, Qt::Key_F1);
    BoardWindow& board = *platform->board();
    // Esc reaches the table, which has the focus, and goes on to the window.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&board.table(), &esc);
    EXPECT_FALSE(board.isVisible());
    EXPECT_TRUE(window(win::Fmain).isVisible());
    m().Records(2) = 77;
    key(win::Fmain, Qt::Key_F1);
    EXPECT_TRUE(board.isVisible());
    EXPECT_EQ(text(1, BoardWindow::Record).substr(0, 2), "77");
    EXPECT_TRUE(board.notice().isHidden());
}

// Every run a server can prove is offered by its number; the send runs on a
// thread of its own, and the answer comes back to the window, which shows the rank.
TEST_F(BoardWindowTest, EachProvableRunIsOfferedByNumberAndASentOneShowsItsWorldRank) {
    writeHistory();
    begin();
    m().Records(1) = 15;
    m().Records(15) = *Fixed4::parse("0.4");
    BoardWindow board;
    WorldColumn world;
    world.games[1] = {{1, std::nullopt, "12匹殺"}, {3, std::nullopt, "15匹殺"}, {6, 4, "11匹殺"}};
    world.games[15] = {{5, 7, "0.4秒殺"}};  // sent before, and nothing else to send
    std::atomic<int> sent{0};
    world.send = [&](int entry) {
        sent = entry;
        return WorldColumn::Answer{true, 2, "世界記録に載りました"};
    };
    board.showBoard(loadBoard(*platform, recordsPath, m().Records), world);
    EXPECT_FALSE(board.table().isColumnHidden(BoardWindow::World));
    ASSERT_NE(board.world(14), nullptr);
    EXPECT_FALSE(board.world(14)->button().isEnabled()) << "nothing left to send";
    EXPECT_EQ(board.world(14)->ranks().text().toStdString(), "5番 世界7位");
    EXPECT_EQ(board.world(1), nullptr) << "game 2 has nothing to send";

    WorldCell* fly = board.world(0);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->button().text().toStdString(), "世界記録へ送る");
    EXPECT_EQ(fly->ranks().text().toStdString(), "6番 世界4位");
    ASSERT_NE(fly->button().menu(), nullptr);
    std::vector<std::string> offered;
    for (QAction* action : fly->button().menu()->actions()) offered.push_back(action->text().toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"1番　12匹殺 を送る", "3番　15匹殺 を送る", "6番　11匹殺　世界4位"}));
    EXPECT_FALSE(fly->button().menu()->actions()[2]->isEnabled()) << "sent: its rank to read";
    fly->button().menu()->actions()[1]->trigger();
    EXPECT_FALSE(board.world(0)->button().isEnabled()) << "sending";
    for (int wait = 0; wait < 200 && board.notice().text().toStdString() != "世界記録に載りました"; ++wait) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(sent, 3);
    ASSERT_NE(board.world(0), nullptr);
    EXPECT_EQ(board.world(0)->ranks().text().toStdString(), "3番 世界2位") << "the best rank of those sent";
    EXPECT_TRUE(board.world(0)->button().isEnabled());
    offered.clear();
    for (QAction* action : board.world(0)->button().menu()->actions()) offered.push_back(action->text().toStdString());
    EXPECT_EQ(offered,
              (std::vector<std::string>{"1番　12匹殺 を送る", "3番　15匹殺　世界2位", "6番　11匹殺　世界4位"}));
    EXPECT_EQ(board.notice().text().toStdString(), "世界記録に載りました");
}

// Every kept replay by its number, and a click plays it over the player's
// windows, which come back, board and all, once it is over.
TEST_F(BoardWindowTest, EachGamesKeptReplaysShowTheirNumbersAndOnePlaysFromTheBoard) {
    writeHistory();
    begin();
    platform->setReplayBoxPause(1);
    key(win::Fmain, Qt::Key_F1);
    BoardWindow& board = *platform->board();
    ReplayCell* fly = board.replays(0);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->numbers().text().toStdString(), "1（記録） 2 3（記録） 6") << "the broken-off game is no result";
    ASSERT_NE(fly->button().menu(), nullptr);
    std::vector<std::string> offered;
    for (QAction* action : fly->button().menu()->actions()) offered.push_back(action->text().toStdString());
    EXPECT_EQ(offered,
              (std::vector<std::string>{"1番　2025-06-01 10:00　12匹殺（記録）", "2番　2025-06-02 10:00　9匹殺",
                                        "3番　2025-06-03 10:00　15匹殺（記録）", "6番　2025-06-06 10:00　11匹殺"}));
    EXPECT_EQ(board.replays(14)->numbers().text().toStdString(), "5（記録）");
    EXPECT_FALSE(board.replays(1)->button().isEnabled()) << "game 2 has none";

    fly->button().menu()->actions()[1]->trigger();
    ASSERT_NE(platform->keptGame(), nullptr);
    EXPECT_FALSE(window(win::Fmain).isVisible());
    EXPECT_FALSE(board.isVisible());
    EXPECT_TRUE(platform->keptGame()->window(win::Fmain).isVisible()) << "the kept game's own menu";
    const std::string recordsBefore = fileText(recordsPath);
    for (int wait = 0; wait < 200 && platform->keptGame(); ++wait) {
        now += 100;
        if (platform->keptGame()) platform->keptGame()->deliverDueReplaySteps();
        QApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(platform->keptGame(), nullptr) << "the replay ended";
    EXPECT_TRUE(window(win::Fmain).isVisible());
    EXPECT_TRUE(board.isVisible());
    EXPECT_EQ(fileText(recordsPath), recordsBefore);
    // The player's menu goes on.
    key(win::Fmain, Qt::Key_C, "c");
    advance(100);
    EXPECT_EQ(title(win::Fmain), "右[Z]  HAEタタキ  左[C]　　決定[X]");
}

TEST_F(BoardWindowTest, AKeptGameThatIsGoneIsToldInABox) {
    writeHistory();
    begin();
    platform->playKeptGame(40);
    EXPECT_EQ(platform->keptGame(), nullptr);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "リプレイ");
    EXPECT_NE(boxes.seen[0].text.find("40番のゲームはありません"), std::string::npos) << boxes.seen[0].text;
    EXPECT_TRUE(window(win::Fmain).isVisible());
}

TEST(BoardPlace, BesideTheMenuBarInTheLargestPartOfTheScreen) {
    struct Case {
        const char* screen;
        QRect available;
        QRect bar;
        QRect placed;
    };
    const QSize wanted(1000, 1400);
    const Case cases[] = {
        // 1024x768: above the bar, the whole width; 1920x1080: beside it, the whole height.
        {"1024x768", {0, 0, 1024, 768}, {275, 390, 467, 26}, {12, 0, 1000, 390}},
        {"1920x1080", {0, 0, 1920, 1080}, {275, 390, 467, 26}, {831, 0, 1000, 1080}},
        // Scale 2: the screens are half as large in Qt's pixels.
        {"1024x768 at 2", {0, 0, 512, 384}, {45, 358, 467, 26}, {0, 0, 512, 358}},
        {"1920x1080 at 2", {0, 0, 960, 540}, {275, 390, 467, 26}, {0, 0, 960, 390}},
        {"no bar", {0, 0, 800, 600}, {}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const QRect placed = boardPlace(c.available, c.bar, wanted);
        EXPECT_EQ(placed, c.placed) << c.screen;
        EXPECT_TRUE(c.available.contains(placed)) << c.screen;
        EXPECT_FALSE(placed.intersects(c.bar)) << c.screen;
    }
    EXPECT_EQ(boardPlace({0, 0, 1920, 1080}, {271, 366, 467, 27}, {600, 400}).size(), QSize(600, 400))
        << "no larger than wanted";
}

// However narrow the window, the columns fit it: the long texts give way, the chart keeps some room.
TEST_F(BoardWindowTest, TheColumnsFitTheWindowWithoutScrollingSideways) {
    writeHistory();
    begin();
    key(win::Fmain, Qt::Key_F1);
    BoardWindow& board = *platform->board();
    for (const int width : {1000, 760, 520}) {
        board.resize(width, 360);
        QApplication::processEvents();
        int used = 0;
        for (int column = 0; column < BoardWindow::Chart; ++column)
            if (!board.table().isColumnHidden(column)) used += board.table().columnWidth(column);
        std::string widths;  // -1: left out
        for (int column = 0; column < BoardWindow::ColumnCount; ++column)
            widths +=
                std::to_string(board.table().isColumnHidden(column) ? -1 : board.table().columnWidth(column)) + " ";
        EXPECT_LE(used + 80, board.table().viewport()->width()) << width << ": " << widths;
    }
}

}  // namespace
}  // namespace yubisaki::desktop::testing
