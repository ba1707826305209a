// janken_test.cpp: game 31, the nine throws, their boxes and the counters.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

constexpr int rock = 1, scissors = 2, paper = 3;

TEST(Janken, EveryPairOfHands) {
    struct Case {
        char key;
        int computer;
        const char* text;
        int timeLeft, score;
    };
    const Case cases[] = {
        {'Z', rock, "グーとグーであいこ！", 9, 9},
        {'Z', scissors, "グーとチョキで勝ち！！", 8, 9},
        {'Z', paper, "グーとパーで負け", 9, 8},
        {'X', rock, "チョキとグーで負け", 9, 8},
        {'X', scissors, "チョキとチョキであいこ！", 9, 9},
        {'X', paper, "チョキとパーで勝ち！！", 8, 9},
        {'C', rock, "パーとグーで勝ち！！", 8, 9},
        {'C', scissors, "パーとチョキで負け", 9, 8},
        {'C', paper, "パーとパーであいこ！", 9, 9},
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(31);
        t.tick();
        forceWhole(t, 3, 1, {c.computer});
        Fixed4 timeLeftAtBox = -1, scoreAtBox = -1;
        t.platform.onBox = [&](const Box&) {
            timeLeftAtBox = t.m.TimeLeft;
            scoreAtBox = t.m.Score;
        };
        t.key(c.key);
        ASSERT_EQ(t.platform.boxes.size(), 2u) << c.text;
        EXPECT_EQ(t.platform.boxes[1].text, c.text);
        EXPECT_EQ(t.platform.boxes[1].title, "ポン！");
        // The counters change once the box is closed.
        EXPECT_EQ(timeLeftAtBox, 9) << c.text;
        EXPECT_EQ(scoreAtBox, 9) << c.text;
        EXPECT_EQ(t.m.TimeLeft, c.timeLeft) << c.text;
        EXPECT_EQ(t.m.Score, c.score) << c.text;
        EXPECT_EQ(listed(fvs(t).JankenHand), (std::vector<int>{0, c.computer})) << c.text;
        EXPECT_EQ(t.caption(win::FVS), "残りHP " + std::to_string(c.score) + "  ジャンケン・・・。  相手残りHP " +
                                           std::to_string(c.timeLeft));
    }
}

TEST(Janken, TheComputerDrawsItsHandOnEveryStep) {
    TestProgram t;
    t.startPlaying(31);
    const int draws = t.platform.draws;
    forceWhole(t, 3, 1, {2, 3});
    t.tick(2);
    EXPECT_EQ(t.platform.draws, draws + 2);
    EXPECT_EQ(fvs(t).JankenHand(2), paper);
    EXPECT_EQ(t.platform.boxes.size(), 1u);  // no hand of the player, nothing judged
    EXPECT_EQ(t.caption(win::FVS), "残りHP 9  ジャンケン・・・。  相手残りHP 9");
}

TEST(Janken, NineWinsWin) {
    TestProgram t;
    t.startPlaying(31);
    t.tick();
    forceWhole(t, 3, 1, {rock, paper, rock});  // a draw, a loss and a win
    t.key('Z');
    t.key('Z');
    t.key('C');
    forceWhole(t, 3, 1, std::vector<int>(8, scissors));
    for (int win = 0; win < 8; ++win) t.key('Z');
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.Score, 8);
    EXPECT_EQ(t.m.GameState, 2);
    t.tick();
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　8差でYouWin！！", "新記録樹立！！！"}));
    EXPECT_EQ(t.m.Records(31), 8);
    expectBackAtTheMenu(t);
}

TEST(Janken, NineLossesLoseAndAThrowBeforeTheTickStillCounts) {
    TestProgram t;
    t.startPlaying(31);
    t.tick();
    forceWhole(t, 3, 1, std::vector<int>(9, paper));
    for (int loss = 0; loss < 9; ++loss) t.key('Z');
    EXPECT_EQ(t.m.Score, 0);
    forceWhole(t, 3, 1, {paper});
    t.key('X');  // one more win, before the end comes
    EXPECT_EQ(t.m.TimeLeft, 8);
    t.tick();
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　8差でYouLose・・・。", "現在の最高記録は0です｡"}));
    expectBackAtTheMenu(t);
}

}  // namespace
}  // namespace yubisaki::testing
