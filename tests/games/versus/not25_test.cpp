// not25_test.cpp: game 32, the computer's opening, its moves to multiples of 4, losing and winning.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

std::string countCaption(int count) { return "現在カウント " + std::to_string(count) + "　あなたの番です。"; }

TEST(Not25, TheComputerOpensOnTheFirstTickOfPlay) {
    TestProgram t;
    t.startPlaying(32);
    const int draws = t.platform.draws;
    forceWhole(t, 3, 1, {3});
    t.tick();
    EXPECT_EQ(t.m.SubCount, 3);
    EXPECT_EQ(t.m.TimeLeft, 22);
    EXPECT_EQ(t.m.RandVal, 3);
    EXPECT_EQ(t.caption(win::FVS), countCaption(3));
    t.tick(20);  // then the tick leaves the game alone
    EXPECT_EQ(t.platform.draws, draws + 1);
    EXPECT_EQ(t.m.TimeLeft, 22);
}

TEST(Not25, AKeyBeforeTheOpeningMakesThePlayerMoveFirst) {
    TestProgram t;
    t.startPlaying(32);
    t.key('C');  // 3; the computer answers to 4
    EXPECT_EQ(t.m.SubCount, 4);
    t.tick(5);
    EXPECT_EQ(t.m.SubCount, 4);
}

TEST(Not25, TheComputersAnswer) {
    struct Case {
        int count;  // after the player's move
        int draw;   // taken only when the computer moves at random
        int after;
        int score;
    };
    const Case cases[] = {
        {3, 2, 4, 0},   {6, 2, 8, 0},   {5, 2, 8, 0},   {4, 2, 6, 0},   {21, 2, 24, 0},  {23, 2, 24, 0},
        {22, 2, 24, 0}, {20, 3, 23, 0}, {24, 1, 25, 1}, {24, 3, 27, 1}, {25, 2, 25, -1}, {26, 2, 26, -1},
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(32);
        t.tick();
        t.m.TimeLeft = 25 - (c.count - 1);
        const int draws = t.platform.draws;
        Fixed4 scoreAtEnd = 0;
        t.platform.onBox = [&](const Box&) { scoreAtEnd = t.m.Score; };
        forceWhole(t, 3, 1, {c.draw});
        t.key('Z');
        const bool atRandom = c.count % 4 == 0 && c.count <= 24;
        EXPECT_EQ(t.platform.draws - draws, atRandom ? 1 : 0) << c.count;
        EXPECT_EQ(lastCaption(t), countCaption(c.after)) << c.count;
        EXPECT_EQ(t.m.GameState, c.score == 0 ? 2 : 0) << c.count;
        if (c.score != 0) {
            EXPECT_EQ(scoreAtEnd, c.score) << c.count;
            EXPECT_EQ(endBoxes(t)[1], c.score > 0 ? "結果　大勝利！！" : "結果　完敗・・・。") << c.count;
        }
    }
}

TEST(Not25, ReachingEveryMultipleOfFourWins) {
    TestProgram t;
    t.m.Records(32) = 5;  // any win replaces it
    t.startPlaying(32);
    const std::vector<int> computerMoves{1, 3, 2, 2, 1, 3, 2};
    forceWhole(t, 3, 1, computerMoves);
    t.tick();
    for (int move : computerMoves) {
        if (t.m.GameState != 2) break;
        t.key("CXZ"[move - 1]);  // up to the next multiple of 4
    }
    EXPECT_EQ(lastCaption(t), countCaption(26));
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　大勝利！！", "今回の記録をセーブしました。"}));
    EXPECT_EQ(t.m.Records(32), 1);
    expectBackAtTheMenu(t);
}

TEST(Not25, SayingTwentyFiveOrMoreLosesAtOnce) {
    TestProgram t;
    t.startPlaying(32);
    t.tick();
    t.m.TimeLeft = 2;  // a count of 23
    std::string captionAtEnd;
    t.platform.onBox = [&](const Box& box) {
        if (box.text == "そこまでーーーー！") captionAtEnd = t.caption(win::FVS);
    };
    t.key('C');
    EXPECT_EQ(captionAtEnd, countCaption(26));
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　完敗・・・。"}));
    EXPECT_EQ(t.m.Records(32), 0);
    expectBackAtTheMenu(t);
}

}  // namespace
}  // namespace yubisaki::testing
