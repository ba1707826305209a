// speed_test.cpp: game 25, the deal, the player's plays and the computer's neighbour rules.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

// Starts game 25 with the seven cards dealt: player's 1 to 3, computer's 4 to 6, table.
void deal(TestProgram& t, const std::vector<int>& cards) {
    t.startGame(25);
    forceWhole(t, 10, 0, cards);
    t.runCountdown();
}

std::vector<int> cards(TestProgram& t) { return listed(t.m.Cards); }

TEST(Speed, TheDealShowsInTheCaption) {
    TestProgram t;
    deal(t, {3, 7, 0, 1, 4, 9, 5});
    EXPECT_EQ(t.m.RandVal, 5);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "残30 自 [3・7・0] 今 5 敵 [1・4・9] 残 30");
}

TEST(Speed, APlayLaysAnyCardAndDrawsItsReplacement) {
    TestProgram t;
    deal(t, {3, 7, 0, 1, 4, 9, 5});
    t.tick(4);
    forceWhole(t, 9, 0, {8});
    t.key('C');  // 0 on a 5: far from it, accepted all the same
    EXPECT_EQ(cards(t), (std::vector<int>{3, 7, 8, 1, 4, 9, 0}));
    EXPECT_EQ(t.m.TimeLeft, 29);
    EXPECT_EQ(t.m.TickCount, 0);
    EXPECT_EQ(t.caption(win::FVS), "残29 自 [3・7・8] 今 0 敵 [1・4・9] 残 30");
    forceWhole(t, 9, 0, {2});
    t.key('x');  // 7 on the 0
    EXPECT_EQ(cards(t), (std::vector<int>{3, 2, 8, 1, 4, 9, 7}));
    forceWhole(t, 9, 0, {4});
    t.key('z');  // 3 on the 7
    EXPECT_EQ(cards(t), (std::vector<int>{4, 2, 8, 1, 4, 9, 3}));
    EXPECT_EQ(t.m.TimeLeft, 27);
}

TEST(Speed, LaterCardsAreDrawnFromZeroToEight) {
    TestProgram t;
    deal(t, {1, 1, 1, 1, 1, 1, 1});
    t.platform.forceRandom({0.9999});
    t.key('Z');
    EXPECT_EQ(t.m.Cards(1), 8);
}

TEST(Speed, TheComputerDecidesOneSecondAfterTheLastEvent) {
    struct Case {
        const char* what;
        std::vector<int> dealt;
        int draw;  // of the computer's new card or the new table card
        std::vector<int> after;
        int score;
        int draws;
    };
    const Case cases[] = {
        {"first neighbour in its order", {0, 0, 0, 4, 6, 6, 5}, 2, {0, 0, 0, 2, 6, 6, 4}, 29, 1},
        {"one above", {0, 0, 0, 2, 3, 7, 6}, 1, {0, 0, 0, 2, 3, 1, 7}, 29, 1},
        {"a 9 only with an 8", {0, 0, 0, 0, 7, 8, 9}, 5, {0, 0, 0, 0, 7, 5, 8}, 29, 1},
        {"a 0 only with a 1", {9, 9, 9, 9, 1, 2, 0}, 3, {9, 9, 9, 9, 3, 2, 1}, 29, 1},
        {"9 and 0 are no neighbours: new table card", {5, 5, 5, 9, 9, 9, 0}, 6, {5, 5, 5, 9, 9, 9, 6}, 30, 1},
        {"only the player can play: it waits", {2, 6, 9, 0, 0, 0, 5}, 0, {2, 6, 9, 0, 0, 0, 5}, 30, 0},
        {"an equal card is no neighbour", {5, 5, 5, 5, 5, 5, 5}, 8, {5, 5, 5, 5, 5, 5, 8}, 30, 1},
    };
    for (const Case& c : cases) {
        TestProgram t;
        deal(t, c.dealt);
        t.tick(9);
        EXPECT_EQ(cards(t), c.dealt) << c.what;
        const int draws = t.platform.draws;
        forceWhole(t, 9, 0, {c.draw});
        t.tick();
        EXPECT_EQ(cards(t), c.after) << c.what;
        EXPECT_EQ(t.m.Score, c.score) << c.what;
        EXPECT_EQ(t.platform.draws - draws, c.draws) << c.what;
        EXPECT_EQ(t.m.TickCount, 0) << c.what;
        EXPECT_EQ(t.m.TimeLeft, 30) << c.what;
    }
}

TEST(Speed, AWaitingComputerChecksAgainEverySecond) {
    TestProgram t;
    deal(t, {4, 0, 0, 9, 9, 9, 5});
    t.tick(30);
    EXPECT_EQ(t.m.Score, 30);
    forceWhole(t, 9, 0, {0});
    t.key('Z');  // the 4 goes down; now nobody holds a neighbour of it
    forceWhole(t, 9, 0, {8});
    t.tick(9);
    EXPECT_EQ(t.m.Cards(7), 4);
    t.tick();
    EXPECT_EQ(t.m.Cards(7), 8);
    t.tick(10);
    EXPECT_EQ(t.m.Score, 29);  // a 9 on the 8
}

TEST(Speed, APlayerWhoPlaysEverySecondNeverLetsTheComputerAct) {
    TestProgram t;
    deal(t, {5, 5, 5, 4, 4, 4, 5});
    for (int second = 0; second < 5; ++second) {
        t.tick(9);
        forceWhole(t, 9, 0, {5});
        t.key('X');  // a 5 again, so the computer's 4s always fit
    }
    EXPECT_EQ(t.m.Score, 30);
    EXPECT_EQ(t.m.TimeLeft, 25);
}

TEST(Speed, PlayingAllThirtyCardsWins) {
    TestProgram t;
    deal(t, {1, 2, 3, 9, 9, 9, 0});
    t.tick();
    for (int play = 0; play < 30; ++play) t.key("ZXC"[play % 3]);
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.GameState, 2);
    t.tick();
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　30枚差で勝利！！", "新記録樹立！！！"}));
    EXPECT_EQ(t.m.Records(25), 30);
    expectBackAtTheMenu(t);
}

TEST(Speed, TheComputerPlayingAllItsCardsWins) {
    TestProgram t;
    t.m.Records(25) = 12;
    deal(t, {9, 9, 9, 4, 4, 4, 5});
    // Every second the computer lays its first card and draws the table card's old neighbour.
    for (int play = 0; play < 30; ++play) {
        forceWhole(t, 9, 0, {play % 2 == 0 ? 5 : 4});
        t.tick(10);
    }
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　30枚差で敗北・・・。",
                                                     "現在の最高記録は12です｡"}));
    EXPECT_EQ(t.m.Records(25), 12);
    expectBackAtTheMenu(t);
}

}  // namespace
}  // namespace yubisaki::testing
