// pit_test.cpp: game 11, the X count asked for, the question check, and what a broken-off game leaves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "games/rapid/fren.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

double target(int value) { return drawFor(value, 16, 15); }

void pressX(TestProgram& t, int times) {
    for (int press = 0; press < times; ++press) t.key('X');
}

TEST(PitGame, CaptionAsksForTheTargetAndNeverShowsThePresses) {
    TestProgram t;
    t.platform.forceRandom({target(20)});
    t.startPlaying(11);
    EXPECT_EQ(t.m.SubCount, 20);
    EXPECT_EQ(t.m.RandVal, 20);
    EXPECT_EQ(t.m.TimeLeft, Fixed4::tenths(49));
    t.tick();
    EXPECT_EQ(t.caption(win::Fren), "20回、連打せよ！　残り時間 4.9");
    const std::size_t before = t.platform.captionHistory.size();
    t.key('Z');
    t.key('C');
    EXPECT_EQ(t.platform.captionHistory.size(), before) << "Z and C do not redraw";
    pressX(t, 3);
    EXPECT_EQ(t.window<Fren>(win::Fren).PressCount, 3);
    EXPECT_EQ(t.platform.captionHistory.size(), before + 3);
    EXPECT_EQ(t.caption(win::Fren), "20回、連打せよ！　残り時間 4.8");
}

TEST(PitGame, RightCountEarnsAPointAndALargerTarget) {
    TestProgram t;
    t.platform.forceRandom({target(20), target(30)});
    t.startPlaying(11);
    pressX(t, 20);
    t.tick(48);
    ASSERT_EQ(t.platform.boxes.size(), 1u) << "no check before the clock reaches 0";
    int levelAtTheMessage = -1;
    t.platform.onBox = [&](const Box&) { levelAtTheMessage = t.m.LoopIdx2; };
    t.tick();
    ASSERT_EQ(t.platform.boxes.size(), 2u);
    EXPECT_EQ(t.platform.boxes[1].text, "正解！！次の問題にもチャレンジ！！");
    EXPECT_EQ(t.platform.boxes[1].title, std::nullopt);
    EXPECT_EQ(levelAtTheMessage, 1);
    EXPECT_EQ(t.m.Score, 1);
    EXPECT_EQ(t.m.SubCount, 31);
    EXPECT_EQ(t.m.RandVal, 30);
    EXPECT_EQ(t.window<Fren>(win::Fren).PressCount, 0);
    EXPECT_EQ(t.m.TimeLeft, 5);
    EXPECT_EQ(t.m.GameState, 2);
    t.tick();
    EXPECT_EQ(t.caption(win::Fren), "31回、連打せよ！　残り時間 5.0");
}

TEST(PitGame, WrongCountEndsTheGameAtTheEndOfItsFiveSeconds) {
    struct Case {
        int solvedFirst;  // questions answered right before the wrong one
        int presses;      // against a target of 20
        std::string result;
    };
    for (const Case& c :
         {Case{0, 0, "結果　0回"}, Case{0, 19, "結果　0回"}, Case{0, 21, "結果　0回"}, Case{1, 22, "結果　1回"}}) {
        SCOPED_TRACE(::testing::Message() << c.solvedFirst << " solved, " << c.presses << " presses");
        TestProgram t;
        // A second target of 1 + 19 = 20 too.
        t.platform.forceRandom({target(20), target(19)});
        t.startPlaying(11);
        if (c.solvedFirst == 1) {
            pressX(t, 20);
            t.tick(49);
            ASSERT_EQ(t.m.Score, 1);
        }
        ASSERT_EQ(t.m.SubCount, 20);
        pressX(t, c.presses);
        t.tick(c.solvedFirst == 1 ? 49 : 48);
        ASSERT_EQ(t.m.GameState, 2);
        t.tick();
        ASSERT_EQ(t.m.GameState, 0);
        const auto& boxes = t.platform.boxes;
        ASSERT_GE(boxes.size(), 3u);
        EXPECT_EQ(boxes[boxes.size() - 3].text, "そこまでーーーー！");
        EXPECT_EQ(boxes[boxes.size() - 2].text, c.result);
        EXPECT_EQ(t.m.LoopIdx2, 0);
        EXPECT_EQ(t.m.SubCount, 0);
        EXPECT_EQ(t.window<Fren>(win::Fren).PressCount, 0);
    }
}

TEST(PitGame, EachLevelRaisesTheTargetByOneWhateverTheLastGameLeft) {
    TestProgram t;
    t.m.LoopIdx2 = 7;  // as another game's loop left it
    t.platform.forceRandom({target(15), target(15), target(30)});
    t.startPlaying(11);
    EXPECT_EQ(t.m.LoopIdx2, 0);
    EXPECT_EQ(t.m.SubCount, 15);
    pressX(t, 15);
    t.tick(49);
    EXPECT_EQ(t.m.SubCount, 16);
    pressX(t, 16);
    t.tick(50);
    EXPECT_EQ(t.m.SubCount, 32);
    EXPECT_EQ(t.m.Score, 2);
}

// Broken off with the close box, a game leaves its own counters at 0, as
// the games' own ends do.
TEST(FrenBreakOff, TheNextGameFindsTheOwnVariablesAtZero) {
    TestProgram t;
    t.platform.forceRandom({target(15)});
    t.startPlaying(11);
    pressX(t, 5);
    t.closeBox();
    Fren& fren = t.window<Fren>(win::Fren);
    EXPECT_EQ(fren.PressCount, 0);
    EXPECT_TRUE(t.platform.isShown(win::Fmain));

    t.platform.forceRandom({target(15)});
    t.startPlaying(11);
    pressX(t, 15);
    t.tick(49);
    EXPECT_EQ(t.boxTexts().back(), "正解！！次の問題にもチャレンジ！！");
    t.closeBox();

    t.startGame(14);
    t.tick(30);  // the countdown draws the ％ sign too, so force only the starting tick's
    t.platform.forceRandom({drawFor(1, 2, 1)});
    t.tick();
    ASSERT_EQ(t.m.SubCount, 1);
    for (char key : std::string("ZCCC")) t.key(key);
    EXPECT_EQ(fren.Efficiency, 9);
    EXPECT_EQ(fren.ExpectX, 1);
    t.closeBox();
    EXPECT_EQ(fren.Efficiency, 0);
    EXPECT_EQ(fren.ExpectX, 0);
    EXPECT_EQ(t.m.Score, 0);
}

}  // namespace
}  // namespace yubisaki::testing
