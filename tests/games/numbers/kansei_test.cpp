// kansei_test.cpp: game 23: the charge, the launch, the flight and its margin.
#include <gtest/gtest.h>

#include "core/keys.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

std::vector<std::string> felseCaptions(const TestProgram& t) {
    std::vector<std::string> texts;
    for (const CaptionChange& change : t.platform.captionHistory)
        if (change.window == win::Felse) texts.push_back(change.text);
    return texts;
}

TEST(Kansei, DistanceFollowsFromTheKeyDowns) {
    struct Case {
        int keyDowns;
        int distance;
        const char* result;
        const char* lastFlightCaption;
    };
    const Case cases[] = {
        {0, 1, "結果　99ｍで一生を得た！", "ガケップチまであと100m "},
        {3, 11, "結果　89ｍで一生を得た！", "ガケップチまであと90m "},
        {12, 50, "結果　50ｍで一生を得た！", "ガケップチまであと51m "},
        {19, 91, "結果　9ｍで一生を得た！", "ガケップチまであと10m "},
        {20, 98, "結果　2ｍで一生を得た！", "ガケップチまであと3m "},
        {21, 104, "結果　おらは死んじまっただー", "ガケップチまであと-3m "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyDowns);
        TestProgram t;
        t.startPlaying(23);
        if (c.keyDowns > 0) t.hold('X', c.keyDowns);
        EXPECT_EQ(t.m.SubCount, 1 + 3 * c.keyDowns);
        t.tick(49);  // the 50th tick of play launches
        EXPECT_EQ(t.m.TimeLeft, 5656);
        EXPECT_EQ(t.m.SubCount, c.distance);
        EXPECT_EQ(t.m.Score, 100);
        t.tick(c.distance - 1);
        EXPECT_EQ(t.m.GameState, 2);
        t.tick();
        EXPECT_EQ(t.m.GameState, 0);
        EXPECT_EQ(felseCaptions(t).back(), c.lastFlightCaption);
        ASSERT_EQ(t.platform.boxes.size(), 4u);
        EXPECT_EQ(t.platform.boxes[2].text, c.result);
    }
}

TEST(Kansei, ChargeCountsDownThenTheFlightCountsPastZero) {
    TestProgram t;
    t.startPlaying(23);
    EXPECT_EQ(t.caption(win::Felse), "発射まであと4.9秒");
    t.hold('X', 21);
    t.tick(49);
    EXPECT_EQ(t.caption(win::Felse), "発射まであと0.0秒") << "the launch tick keeps the charge caption";
    t.tick();
    EXPECT_EQ(t.caption(win::Felse), "ガケップチまであと100m ");
    t.tick(100);
    EXPECT_EQ(t.caption(win::Felse), "ガケップチまであと0m ");
    t.tick();
    EXPECT_EQ(t.caption(win::Felse), "ガケップチまであと-1m ");
    EXPECT_EQ(t.m.Score, -2);
}

TEST(Kansei, OnlyXKeyDownsDuringTheChargeAddPower) {
    TestProgram t;
    t.startGame(23);
    t.tick(5);
    t.keyDown('X');  // countdown: nothing
    t.runCountdown();
    t.keyDown('Z');
    t.keyDown('C');
    t.keyPress('x');  // key presses do nothing in this game
    t.keyUp('X');
    t.keyDown(vk::f1 + 8);  // F9, whose code is a lower-case x, counts as X
    EXPECT_EQ(t.m.SubCount, 4);
    t.tick(49);
    t.keyDown('X');  // after the launch: ignored
    EXPECT_EQ(t.m.SubCount, 4) << "4 + 16/100, whole metres";
}

TEST(Kansei, SurvivalRecordIsTheSmallestMarginAboveZero) {
    struct Case {
        int keyDowns;
        const char* recordBox;
        Fixed4 recordAfter;
    };
    const Case cases[] = {
        {20, "新記録樹立！！！", 2}, {21, "現在の最高記録は999です｡", 999},  // over the edge: -4 is never a record
    };
    for (const Case& c : cases) {
        TestProgram t;
        t.startPlaying(23);
        t.hold('x', c.keyDowns);
        t.tick(200);
        ASSERT_EQ(t.platform.boxes.size(), 4u);
        EXPECT_EQ(t.platform.boxes[3].text, c.recordBox);
        EXPECT_EQ(t.m.Records(23), c.recordAfter);
    }
}

}  // namespace
}  // namespace yubisaki::testing
