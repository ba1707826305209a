// fighting_test.cpp: game 27, placement, the arena pictures, steps, punches and the computer's turn.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

TEST(Fighting, TheFirstFightStartsInTheCorners) {
    TestProgram t;
    t.startPlaying(27);
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{0, 0}));
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "1P 100 [人　　　火] 100 CPU");
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{1, 4}));
    EXPECT_EQ(t.m.SubCount, 4);
}

TEST(Fighting, EveryPairOfCellsHasItsPicture) {
    struct Case {
        int player, computer, number;
        const char* picture;
    };
    const Case cases[] = {
        {1, 1, 1, "[人火　　　]"}, {1, 2, 2, "[人　火　　]"},  {1, 3, 3, "[人　　火　]"}, {1, 4, 4, "[人　　　火]"},
        {2, 2, 5, "[　人火　　]"}, {2, 3, 6, "[　人　火　]"},  {2, 4, 7, "[　人　　火]"}, {3, 3, 8, "[　　人火　]"},
        {3, 4, 9, "[　　人　火]"}, {4, 4, 10, "[　　　人火]"},
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(27);
        fvs(t).FighterPos(1) = static_cast<Int16>(c.player);
        fvs(t).FighterPos(2) = static_cast<Int16>(c.computer);
        t.tick();
        EXPECT_EQ(t.m.SubCount, c.number) << c.number;
        EXPECT_EQ(t.m.DispText, c.picture) << c.number;
        EXPECT_EQ(t.caption(win::FVS), std::string("1P 100 ") + c.picture + " 100 CPU") << c.number;
    }
}

TEST(Fighting, ThePlayersKeys) {
    struct Case {
        const char* what;
        int player, computer, power;
        char key;
        int playerAfter, powerAfter, computerHp;
    };
    const Case cases[] = {
        {"step left", 3, 4, 2, 'Z', 2, 0, 100},
        {"step left into the wall", 1, 4, 4, 'z', 1, 0, 100},
        {"step right", 1, 4, 2, 'C', 2, 0, 100},
        {"step right onto the computer", 2, 3, 0, 'C', 3, 0, 100},
        {"step right blocked by the computer", 3, 3, 4, 'c', 3, 0, 100},
        {"punch on different cells", 2, 3, 2, 'X', 2, 2, 100},
        {"first punch", 3, 3, 0, 'X', 3, 2, 99},
        {"second punch", 3, 3, 2, 'x', 3, 4, 97},
        {"punch at full power", 3, 3, 4, 'X', 3, 4, 95},
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(27);
        fvs(t).FighterPos(1) = static_cast<Int16>(c.player);
        fvs(t).FighterPos(2) = static_cast<Int16>(c.computer);
        fvs(t).PunchPower(1) = static_cast<Int16>(c.power);
        t.tick();
        t.key(c.key);
        EXPECT_EQ(fvs(t).FighterPos(1), c.playerAfter) << c.what;
        EXPECT_EQ(fvs(t).FighterPos(2), c.computer) << c.what;
        EXPECT_EQ(fvs(t).PunchPower(1), c.powerAfter) << c.what;
        EXPECT_EQ(t.m.TimeLeft, c.computerHp) << c.what;
        EXPECT_EQ(t.m.TickCount, 1) << c.what;  // keys leave the computer's pace alone
        EXPECT_EQ(t.caption(win::FVS), "1P 100 " + t.m.DispText + " " + t.m.TimeLeft.text() + " CPU") << c.what;
    }
}

TEST(Fighting, RepeatedPunchesDealOneThreeFiveFive) {
    TestProgram t;
    t.startPlaying(27);
    fvs(t).FighterPos(1) = 4;
    fvs(t).FighterPos(2) = 4;
    t.tick();
    std::vector<int> hp;
    for (int punch = 0; punch < 4; ++punch) {
        t.key('X');
        hp.push_back(static_cast<int>(t.m.TimeLeft.floor()));
    }
    EXPECT_EQ(hp, (std::vector<int>{99, 96, 91, 86}));
}

TEST(Fighting, TheComputerPunchesThenMovesByItsDraw) {
    struct Case {
        const char* what;
        int player, computer, power;
        int draw;
        int computerAfter, powerAfter, playerHp;
    };
    const Case cases[] = {
        {"right", 1, 2, 3, 1, 3, 1, 100},
        {"right against the wall", 1, 4, 3, 1, 4, 1, 100},
        {"left", 1, 3, 3, 2, 2, 1, 100},
        {"left against the player", 2, 2, 0, 2, 2, 1, 99},
        {"stays", 1, 3, 2, 3, 3, 2, 100},
        {"stays and punches", 2, 2, 2, 4, 2, 4, 97},
        {"punches at full power", 2, 2, 4, 5, 2, 4, 95},
        {"punches, then steps away", 3, 3, 1, 1, 4, 1, 98},
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(27);
        fvs(t).FighterPos(1) = static_cast<Int16>(c.player);
        fvs(t).FighterPos(2) = static_cast<Int16>(c.computer);
        fvs(t).PunchPower(2) = static_cast<Int16>(c.power);
        const int draws = t.platform.draws;
        t.tick(2);
        EXPECT_EQ(t.platform.draws, draws) << c.what;
        forceWhole(t, 5, 1, {c.draw});
        t.tick();
        EXPECT_EQ(t.platform.draws, draws + 1) << c.what;
        EXPECT_EQ(t.m.TickCount, 0) << c.what;
        EXPECT_EQ(t.m.RandVal, c.draw) << c.what;
        EXPECT_EQ(fvs(t).FighterPos(2), c.computerAfter) << c.what;
        EXPECT_EQ(fvs(t).FighterPos(1), c.player) << c.what;
        EXPECT_EQ(fvs(t).PunchPower(2), c.powerAfter) << c.what;
        EXPECT_EQ(t.m.Score, c.playerHp) << c.what;
    }
}

TEST(Fighting, PunchingTheComputerDownWinsAndKeepsTheCells) {
    TestProgram t;
    t.startPlaying(27);
    t.tick(2);
    for (int step = 0; step < 4; ++step) t.key('C');
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{4, 4}));
    while (t.m.TimeLeft > 0) t.key('X');
    EXPECT_EQ(t.m.TimeLeft, -4);  // 1 + 3 + 5 x 20
    EXPECT_EQ(t.caption(win::FVS), "1P 100 [　　　人火] -4 CPU");
    forceWhole(t, 5, 1, {3});
    t.tick();  // the computer's turn falls here: it still punches once before the end
    EXPECT_EQ(lastCaption(t), "1P 99 [　　　人火] -4 CPU");
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　99差でYouWin！！", "新記録樹立！！！"}));
    EXPECT_EQ(t.m.Records(27), 99);
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{4, 4}));
    EXPECT_EQ(listed(fvs(t).PunchPower), (std::vector<int>{4, 2}));
    expectBackAtTheMenu(t);

    t.startPlaying(27);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "1P 100 [　　　人火] 100 CPU");
}

TEST(Fighting, FallingBelowZeroLosesAndClearsTheCells) {
    TestProgram t;
    t.startPlaying(27);
    t.tick();
    t.key('C');
    t.key('C');
    t.key('C');
    t.key('X');  // one hit: 99 left
    // The computer never moves and punches 1, 3, 5, 5, ...: 1 HP is left after
    // twenty-one punches, -4 after twenty-two.
    forceWhole(t, 5, 1, std::vector<int>(22, 3));
    t.tick(2);
    for (int punch = 1; punch < 21; ++punch) t.tick(3);
    EXPECT_EQ(t.m.Score, 1);
    t.tick(2);
    ASSERT_EQ(t.m.GameState, 2);
    t.tick();
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　99差でYouLose・・・。",
                                                     "現在の最高記録は0です｡"}));
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{0, 0}));
    EXPECT_EQ(listed(fvs(t).PunchPower), (std::vector<int>{0, 0}));
    expectBackAtTheMenu(t);

    t.startPlaying(27);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "1P 100 [人　　　火] 100 CPU");
}

TEST(Fighting, AtZeroHpThePlayerFightsOnButAWinReadsAsALoss) {
    TestProgram t;
    t.startPlaying(27);
    fvs(t).FighterPos(1) = 4;
    fvs(t).FighterPos(2) = 4;
    forceWhole(t, 5, 1, {3});
    t.tick(3);
    t.m.Score = 0;
    t.tick();
    EXPECT_EQ(t.m.GameState, 2);
    t.m.TimeLeft = 1;
    t.key('X');
    t.tick();
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　0差でYouLose・・・。", "現在の最高記録は0です｡"}));
    EXPECT_EQ(listed(fvs(t).FighterPos), (std::vector<int>{4, 4}));  // not a loss by HP: kept
}

}  // namespace
}  // namespace yubisaki::testing
