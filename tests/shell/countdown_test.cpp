// countdown_test.cpp: the Ready countdown of every family window and the start values of every game.
#include <gtest/gtest.h>

#include "shell/catalogue.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

std::vector<std::string> captionsOf(const TestProgram& t, WindowId window) {
    std::vector<std::string> texts;
    for (const CaptionChange& change : t.platform.captionHistory)
        if (change.window == window) texts.push_back(change.text);
    return texts;
}

std::string countdownCaption(int tenths) { return "Ready?　" + Fixed4::tenths(tenths).oneDecimal(); }

TEST(Countdown, RunsFromThreeToZeroInEveryFamilyWindow) {
    // One game of each window; the baseball window subtracts before it shows.
    for (int game : {1, 8, 15, 19, 24, 33}) {
        TestProgram t;
        t.startGame(game);
        const WindowId window = t.program.familyWindow(game);
        const int first = game == 33 ? 29 : 30;
        int ticks = 0;
        while (t.m.GameState == 1 && ticks < 40) {
            t.tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, first + 1) << game;
        const auto shown = captionsOf(t, window);
        ASSERT_GE(shown.size(), static_cast<std::size_t>(first + 1)) << game;
        for (int step = 0; step <= first; ++step) EXPECT_EQ(shown[step], countdownCaption(first - step)) << game;
    }
}

TEST(Countdown, KeysDuringTheCountdownDoNothing) {
    for (int game : {1, 8, 15, 19, 23, 24, 33}) {
        TestProgram t;
        t.startGame(game);
        t.tick(5);
        const Fixed4 clock = t.m.TimeLeft;
        const std::size_t captions = t.platform.captionHistory.size();
        for (char key : {'z', 'x', 'c', 'Z', 'X', 'C'}) t.key(key);
        t.hold('X', 10);
        EXPECT_EQ(t.m.TimeLeft, clock) << game;
        EXPECT_EQ(t.m.Score, 0) << game;
        EXPECT_EQ(t.platform.captionHistory.size(), captions) << game;
        EXPECT_EQ(t.m.GameState, 1) << game;
    }
}

TEST(Countdown, NoTickReachesTheGameWhileItsRulesAreOpen) {
    TestProgram t;
    t.platform.onBox = [&](const Box&) { t.program.tick(win::Fhae); };
    t.startGame(1);
    EXPECT_EQ(t.m.TimeLeft, 3);
    EXPECT_TRUE(captionsOf(t, win::Fhae).empty());
}

struct StartValues {
    int game;
    std::int64_t timeLeft;
    std::int64_t score = 0;
    std::int64_t subCount = 0;
    int tickCount = 0;
    std::string dispText = "";  // empty: left as it was
};

TEST(Countdown, EveryGameGetsItsStartValues) {
    const StartValues table[] = {
        {1, 60},
        {2, 60},
        {3, 60},
        {4, 60},
        {5, 60},
        {6, 60},
        {7, 60},
        {8, 10},
        {9, 10},
        {10, 10},
        {11, 5, 0, 22},
        {12, 60, 0, 0, 9},
        {13, 60},
        {14, 30, 0, 0, 4},
        {15, 2},
        {16, 2},
        {17, 2},
        {18, 1, 0, 0, 3},
        {19, 30, 0, 0, 0, "２　１"},
        {20, 30, 0, 1, 0, "２　 Big? 　１"},
        {21, 6},
        {22, 6},
        {23, 5, 0, 1},
        {24, 3},
        {25, 30, 30},
        {26, 0},
        {27, 100, 100},
        {28, 200, 200},
        {29, 200, 200},
        {30, 200, 200},
        {31, 9, 9},
        {32, 25},
        {33, 0, 0, 0, 0, "[　　　　　　　]投"},
    };
    for (const StartValues& row : table) {
        TestProgram t;
        t.m.DispText = "before";
        t.m.TickCount = 77;
        t.m.LoopIdx2 = 5;
        t.m.GameNo = t.m.MenuIndex = static_cast<Int16>(row.game);
        t.m.GameState = 1;
        t.m.TimeLeft = 0;
        if (row.game == 11) t.platform.forceRandom({drawFor(22, 16, 15)});
        if (row.game == 25) t.platform.forceRandom({0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.95});
        if (row.game == 26) t.platform.forceRandom({0.0, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.99});
        t.m.ReadyLoop();
        SCOPED_TRACE(row.game);
        EXPECT_EQ(t.m.GameState, 2);
        EXPECT_EQ(t.m.TimeLeft, row.timeLeft);
        EXPECT_EQ(t.m.Score, row.score);
        EXPECT_EQ(t.m.SubCount, row.subCount);
        EXPECT_EQ(t.m.TickCount, row.tickCount);
        EXPECT_EQ(t.m.DispText, row.dispText.empty() ? "before" : row.dispText);
        EXPECT_EQ(t.m.LoopIdx2, row.game == 11 ? 0 : 5);
        EXPECT_EQ(t.platform.forcedRandomLeft(), 0u);
        if (row.game == 11) {
            EXPECT_EQ(t.m.RandVal, 22);
        }
        if (row.game == 19 || row.game == 20) {
            EXPECT_EQ(t.m.NumLeft, 2);
            EXPECT_EQ(t.m.NumRight, 1);
        }
        if (row.game == 25) {
            const std::vector<int> cards(t.m.Cards.begin(), t.m.Cards.end());
            EXPECT_EQ(cards, (std::vector<int>{0, 1, 2, 3, 4, 5, 9}));
            EXPECT_EQ(t.m.RandVal, 9);
        }
        if (row.game == 26) {
            const std::vector<int> tiles(t.m.Tiles.begin(), t.m.Tiles.end());
            EXPECT_EQ(tiles, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
            EXPECT_EQ(t.m.RandVal, 9);
        }
    }
}

TEST(Countdown, CaptionGoesToTheWindowThatMenuIndexSelects) {
    TestProgram t;
    t.startGame(12);
    t.tick();
    EXPECT_EQ(t.caption(win::Fren), "Ready?　3.0");
}

TEST(CloseBox, BrokenOffGameReturnsToTheMenuAndLeavesNoTrace) {
    TestProgram t;
    t.startPlaying(25);
    t.tick(3);
    t.closeBox();
    SCOPED_TRACE("after the close box");
    EXPECT_EQ(t.activeWindow(), win::Fmain);
    EXPECT_EQ(t.platform.timer(win::FVS), 0);
    EXPECT_EQ(t.platform.timer(win::Fmain), 100);
    EXPECT_EQ(t.m.GameNo, 0);
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.m.Score, 0);
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.Cards, (OneBased<Int16, 7>{}));
    const std::size_t boxes = t.platform.boxes.size();
    EXPECT_EQ(t.platform.boxes.back().text.find("結果"), std::string::npos);
    t.tick();
    EXPECT_EQ(t.platform.boxes.size(), boxes);
    EXPECT_EQ(t.m.MenuIndex, 25);
}

TEST(CloseBox, DuringTheCountdownToo) {
    TestProgram t;
    t.startGame(3);
    t.tick(4);
    t.closeBox();
    EXPECT_EQ(t.activeWindow(), win::Fmain);
    EXPECT_FALSE(t.program.isOpen(win::Fhae));
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.m.GameNo, 0);
}

}  // namespace
}  // namespace yubisaki::testing
