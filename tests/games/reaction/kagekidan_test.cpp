// kagekidan_test.cpp: game 18: the hidden clock, the comic lines and the error of the X press.
#include <gtest/gtest.h>

#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

TEST(Kagekidan, ErrorIsTheDistanceFromThirtySeconds) {
    struct Case {
        int ticksOfPlay;  // the starting tick included
        Fixed4 error;
        const char* result;
    };
    const Case cases[] = {
        {300, 0, "結果　誤差0秒"},
        {285, Fixed4::tenths(15), "結果　誤差1.5秒"},
        {315, Fixed4::tenths(15), "結果　誤差1.5秒"},
        {1, Fixed4::tenths(299), "結果　誤差29.9秒"},
        {320, 2, "結果　誤差2秒"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksOfPlay);
        TestProgram t;
        t.startPlaying(18);
        t.tick(c.ticksOfPlay - 1);
        EXPECT_EQ(t.m.SubCount, Fixed4::tenths(c.ticksOfPlay));
        t.key('x');
        EXPECT_EQ(t.m.Score, c.error);
        EXPECT_EQ(t.m.TimeLeft, 0);
        t.key('X');  // again from the same hidden clock: no change
        EXPECT_EQ(t.m.Score, c.error);
        t.tick();
        const auto boxes = t.boxTexts();
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[1], "そこまでーーーー！");
        EXPECT_EQ(boxes[2], c.result);
        EXPECT_EQ(boxes[3], "新記録樹立！！！");
        EXPECT_EQ(t.m.Records(18), c.error);
    }
}

TEST(Kagekidan, ALineIsDrawnInTheFirstTickAndEveryFourthAfter) {
    TestProgram t;
    t.startGame(18);
    t.platform.forceRandom({drawFor(1, 10, 1), drawFor(9, 10, 1), drawFor(10, 10, 1)});
    t.runCountdown();
    EXPECT_EQ(t.caption(win::Fsec), "生麦生米生卵、生ごみ生魚生野菜ぃぃぃ～");
    EXPECT_EQ(t.m.RandVal, 1);
    EXPECT_EQ(t.m.TickCount, 0);
    t.tick(3);
    EXPECT_EQ(t.caption(win::Fsec), "生麦生米生卵、生ごみ生魚生野菜ぃぃぃ～");
    EXPECT_EQ(t.platform.forcedRandomLeft(), 2u);
    t.tick();
    EXPECT_EQ(t.caption(win::Fsec), "あっ！");
    t.tick(4);
    EXPECT_EQ(t.caption(win::Fsec), "大都会とTOKIOの区別がつかない・・・。");
    EXPECT_EQ(t.m.DispText, "大都会とTOKIOの区別がつかない・・・。");
}

TEST(Kagekidan, OnlyXTakesTheTimeAndThereIsNoTimeLimit) {
    TestProgram t;
    t.startPlaying(18);
    t.key('z');
    t.key('c');
    t.key('a');
    t.tick(399);
    EXPECT_EQ(t.m.GameState, 2);
    EXPECT_EQ(t.m.TimeLeft, 1);
    EXPECT_EQ(t.m.Score, 0);
    EXPECT_EQ(t.m.SubCount, 40) << "the clock runs on past thirty seconds";
    t.key('x');
    EXPECT_EQ(t.m.Score, 10);
}

TEST(Kagekidan, TheTickAfterXStillStepsOnce) {
    TestProgram t;
    t.startPlaying(18);
    t.tick(3);  // lines change on the fifth tick of play
    t.key('x');
    t.platform.forceRandom({drawFor(5, 10, 1)});
    t.tick();
    EXPECT_EQ(t.platform.captionHistory.back().text, "叩け、叩け、叩くな！！");
    EXPECT_EQ(t.platform.boxes.back().text, "新記録樹立！！！");
    EXPECT_EQ(t.m.GameNo, 0);
}

}  // namespace
}  // namespace yubisaki::testing
