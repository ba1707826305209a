// number_choice_test.cpp: games 19 and 20: the pair, the instruction, the scoring and the clock.
#include <gtest/gtest.h>

#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

double digit(int value) { return drawFor(value, 9, 0); }
double instruction(int value) { return drawFor(value, 2, 1); }

std::string felseCaption(const TestProgram& t) { return t.caption(win::Felse); }

TEST(NumberChoice, FirstPairShowsInTheStartingTickWithTheClockAt29_9) {
    struct Case {
        int game;
        const char* caption;
    };
    for (const Case& c : {Case{19, "２　１　得点 0　残り 29.9"}, Case{20, "２　 Big? 　１　得点 0　残り 29.9"}}) {
        TestProgram t;
        t.startPlaying(c.game);
        EXPECT_EQ(felseCaption(t), c.caption);
        EXPECT_EQ(t.m.TimeLeft, Fixed4::tenths(299));
        EXPECT_EQ(t.m.TickCount, 1);
    }
}

// One answer to a forced pair: the points it is worth.
struct AnswerCase {
    int game;
    int instruction;  // game 20: 1 "Big?", 2 "Small?"
    int left;
    int right;
    char key;
    int points;
};

const AnswerCase answerCases[] = {
    // game 19: the bigger side, X for equal
    {19, 0, 7, 3, 'z', 1},
    {19, 0, 7, 3, 'c', -1},
    {19, 0, 7, 3, 'x', -1},
    {19, 0, 3, 7, 'c', 1},
    {19, 0, 3, 7, 'z', -1},
    {19, 0, 4, 4, 'x', 2},
    {19, 0, 4, 4, 'z', -1},
    {19, 0, 4, 4, 'c', -1},
    // game 20, "Big?": as game 19
    {20, 1, 8, 0, 'z', 1},
    {20, 1, 8, 0, 'c', -1},
    {20, 1, 0, 8, 'c', 1},
    {20, 1, 0, 8, 'z', -1},
    {20, 1, 5, 5, 'x', 2},
    {20, 1, 5, 5, 'c', -1},
    // game 20, "Small?": the same pair asks for the other side
    {20, 2, 8, 0, 'c', 1},
    {20, 2, 8, 0, 'z', -1},
    {20, 2, 0, 8, 'z', 1},
    {20, 2, 0, 8, 'c', -1},
    {20, 2, 5, 5, 'x', 2},
    {20, 2, 5, 5, 'z', -1},
    {20, 2, 8, 0, 'x', -1},
};

TEST(NumberChoice, ScoringTable) {
    for (const AnswerCase& c : answerCases) {
        SCOPED_TRACE(::testing::Message() << "game " << c.game << " instruction " << c.instruction << " pair " << c.left
                                          << "," << c.right << " key " << c.key);
        TestProgram t;
        t.startPlaying(c.game);
        // The first answer, Z on 2 and 1 (under "Big?"), is right; it brings the pair of the case.
        if (c.game == 20)
            t.platform.forceRandom({digit(c.left), digit(c.right), instruction(c.instruction)});
        else
            t.platform.forceRandom({digit(c.left), digit(c.right)});
        t.key('z');
        ASSERT_EQ(t.m.Score, 1);
        ASSERT_EQ(t.m.NumLeft, c.left);
        ASSERT_EQ(t.m.NumRight, c.right);
        t.platform.forceRandom({digit(0), digit(0), instruction(1)});
        t.key(c.key);
        EXPECT_EQ(t.m.Score, 1 + c.points);
    }
}

TEST(NumberChoice, FirstPairCostsOneForCAndX) {
    for (int game : {19, 20}) {
        for (char key : {'c', 'x'}) {
            TestProgram t;
            t.startPlaying(game);
            t.key(key);
            EXPECT_EQ(t.m.Score, -1) << game << key;
        }
    }
}

TEST(NumberChoice, AnAnswerShowsTheNewPairAtOnce) {
    TestProgram t;
    t.startPlaying(20);
    t.tick(2);
    t.platform.forceRandom({digit(7), digit(3), instruction(2)});
    t.key('Z');
    EXPECT_EQ(felseCaption(t), "７　Small?  ３　得点 1　残り 29.7");
    EXPECT_EQ(t.m.SubCount, 2);
    EXPECT_EQ(t.m.RandVal, 2) << "every draw passes through RandVal";
    EXPECT_EQ(t.m.DispText, "７　Small?  ３");
    t.platform.forceRandom({digit(8), digit(8)});
    t.key('a');  // not a key of the game: no answer, no draw
    EXPECT_EQ(t.platform.forcedRandomLeft(), 2u);
}

TEST(NumberChoice, HoldingAKeyAnswersEveryRepeatAgainstANewPair) {
    TestProgram t;
    t.startPlaying(19);
    t.platform.forceRandom({digit(5), digit(1), digit(6), digit(1), digit(1), digit(5)});
    t.hold('Z', 4);  // 2>1, 5>1 and 6>1 right, then 1<5 wrong
    EXPECT_EQ(t.m.Score, 2);
    EXPECT_EQ(t.platform.forcedRandomLeft(), 0u);
}

TEST(NumberChoice, EndsOnTheThreeHundredthTickWithANegativeScoreShown) {
    TestProgram t;
    t.startPlaying(19);
    for (char key : {'c', 'c', 'c'}) {
        t.platform.forceRandom({digit(4), digit(2)});
        t.key(key);
    }
    t.tick(298);
    EXPECT_EQ(t.m.GameState, 2);
    EXPECT_EQ(felseCaption(t), "４　２　得点 -3　残り 0.1");
    t.tick();
    EXPECT_EQ(t.platform.captionHistory.back().text, "４　２　得点 -3　残り 0.0");
    const auto boxes = t.boxTexts();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2], "結果　-3bit");
    EXPECT_EQ(boxes[3], "現在の最高記録は0です｡");
    EXPECT_EQ(t.m.GameNo, 0);
    EXPECT_EQ(t.m.NumLeft, 0);
}

TEST(NumberChoice, AHigherScoreIsANewRecord) {
    TestProgram t;
    t.startPlaying(20);
    t.platform.forceRandom({digit(6), digit(6), instruction(2)});
    t.key('z');
    t.key('x');
    t.tick(299);
    EXPECT_EQ(t.platform.boxes[2].text, "結果　3bit");
    EXPECT_EQ(t.platform.boxes[3].text, "新記録樹立！！！");
    EXPECT_EQ(t.m.Records(20), 3);
}

}  // namespace
}  // namespace yubisaki::testing
