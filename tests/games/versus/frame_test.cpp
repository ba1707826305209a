// frame_test.cpp: the versus window's tick order, end rules, keys and own variables.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

TEST(VersusFrame, KeysDuringTheCountdownDoNothingInAnyGame) {
    for (int game = 24; game <= 32; ++game) {
        TestProgram t;
        t.startGame(game);
        t.tick(5);
        const std::size_t boxes = t.platform.boxes.size();
        const std::size_t captions = t.platform.captionHistory.size();
        const int draws = t.platform.draws;
        for (char key : {'z', 'x', 'c', 'Z', 'X', 'C'}) t.key(key);
        EXPECT_EQ(t.m.GameState, 1) << game;
        EXPECT_EQ(t.m.TimeLeft, Fixed4::tenths(25)) << game;
        EXPECT_EQ(t.platform.boxes.size(), boxes) << game;
        EXPECT_EQ(t.platform.captionHistory.size(), captions) << game;
        EXPECT_EQ(t.platform.draws, draws) << game;
    }
}

TEST(VersusFrame, FirstGameStepComesOnTheTickAfterPlayStarts) {
    TestProgram t;
    t.startPlaying(24);
    // The starting tick shows the last countdown step and takes nothing off the fresh counters.
    EXPECT_EQ(t.caption(win::FVS), "Ready?　0.0");
    EXPECT_EQ(t.m.TimeLeft, 3);
    EXPECT_EQ(t.m.TickCount, 0);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "[０・０・０]");
    EXPECT_EQ(t.m.TickCount, 1);
    EXPECT_EQ(t.m.TimeLeft, 3);
}

TEST(VersusFrame, OtherCharactersAreIgnored) {
    TestProgram t;
    t.startPlaying(31);
    t.tick();
    const std::size_t boxes = t.platform.boxes.size();
    for (char key : {'a', 'y', '1', ' ', '\r'}) t.keyPress(key);
    EXPECT_EQ(t.platform.boxes.size(), boxes);
    EXPECT_EQ(t.m.TimeLeft, 9);
    EXPECT_EQ(t.m.Score, 9);
}

TEST(VersusFrame, LowerAndUpperCaseKeysActTheSame) {
    for (char key : {'z', 'Z', 'x', 'X', 'c', 'C'}) {
        TestProgram t;
        t.startPlaying(32);
        t.key(key);  // the player moves first: 1, 2 or 3; the computer answers to 4
        EXPECT_EQ(t.m.SubCount, 4) << key;
        EXPECT_EQ(t.caption(win::FVS), "現在カウント 4　あなたの番です。") << key;
    }
}

TEST(VersusFrame, WhichCountersEndWhichGame) {
    // Counters set during play; the next tick's end rules decide.
    struct Case {
        int game;
        Fixed4 timeLeft;
        Fixed4 score;
        bool ends;
    };
    const Case cases[] = {
        {25, 1, 0, true},                                           // the computer has played all its cards
        {25, 0, 5, true},                                           // the player has
        {25, 1, 1, false},  {27, 50, 0, false},                     // a fighter at exactly 0 fights on
        {27, 50, -1, true}, {27, 0, 50, true},  {28, 50, 0, true},  // a pencil or janken side at 0 has lost
        {29, 0, 50, true},  {30, 1, 1, false},  {31, 9, 0, true},
        {31, 0, 9, true},   {31, 1, 1, false},  {26, -3, 0, false},  // these two are never ended by the tick
        {32, 0, 0, false},  {32, -2, 0, false},
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(c.game);
        t.m.TimeLeft = c.timeLeft;
        t.m.Score = c.score;
        t.tick();
        EXPECT_EQ(t.m.GameState, c.ends ? 0 : 2) << c.game << " " << c.timeLeft.text() << " " << c.score.text();
    }
}

TEST(VersusFrame, AtMostOneEndRulePerTick) {
    // Both the win and the loss rule of the fight hold: the first ends the
    // game and the loss rule, which would clear the fighters, never runs.
    TestProgram t;
    t.startPlaying(27);
    t.tick();
    fvs(t).PunchPower(1) = 4;
    t.m.TimeLeft = -1;
    t.m.Score = -1;
    t.tick();
    const auto boxes = t.boxTexts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "そこまでーーーー！"), 1);
    EXPECT_EQ(endBoxes(t)[1], "結果　-1差でYouLose・・・。");
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{1, 4}));
    EXPECT_EQ(fvs(t).PunchPower(1), 4);
    expectBackAtTheMenu(t);
}

TEST(VersusFrame, OwnVariablesOutliveTheWindow) {
    TestProgram t;
    t.startPlaying(31);
    t.tick();
    forceWhole(t, 3, 1, {3});
    t.key('z');  // rock against paper
    t.closeBox();
    EXPECT_FALSE(t.program.isOpen(win::FVS));
    EXPECT_EQ(listed(fvs(t).JankenHand), (std::vector<int>{0, 3}));
    t.startGame(31);
    EXPECT_EQ(listed(fvs(t).JankenHand), (std::vector<int>{0, 3}));
}

TEST(VersusFrame, ABrokenOffSlotGameLeavesTheReelsAtZero) {
    TestProgram t;
    t.startPlaying(24);
    forceWhole(t, 9, 1, {7, 7, 7});
    t.tick(5);
    ASSERT_EQ(t.caption(win::FVS), "[７・７・７]");
    t.closeBox();
    EXPECT_EQ(listed(fvs(t).Reels), (std::vector<int>{0, 0, 0}));
    // Three quick stops in the next game cannot win with the old digits.
    t.startPlaying(24);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "[０・０・０]");
    for (int stop = 0; stop < 3; ++stop) t.key('X');
    t.tick();
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　一文無し・・・。"}));
}

TEST(VersusFrame, ABrokenOffFightCarriesItsCellsIntoTheNextFight) {
    TestProgram t;
    t.startPlaying(27);
    t.tick();
    t.key('C');
    t.key('X');
    t.closeBox();
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{2, 4}));
    t.startPlaying(27);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "1P 100 [　人　　火] 100 CPU");
}

}  // namespace
}  // namespace yubisaki::testing
