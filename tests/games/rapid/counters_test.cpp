// counters_test.cpp: the counting games 8, 9, 10 and 13: caption, clock, key cycles, held keys, result.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/keys.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

std::string counterCaption(const std::string& clock, int count) {
    return "残り時間 " + clock + "   現在 " + std::to_string(count);
}

TEST(RapidCounters, CaptionShowsTheClockOfTheTickStartAndTheGameEndsAfterItsTime) {
    struct Case {
        int game;
        int playTicks;
    };
    for (const Case& c : {Case{8, 100}, Case{9, 100}, Case{10, 100}, Case{13, 600}}) {
        SCOPED_TRACE(c.game);
        TestProgram t;
        t.startPlaying(c.game);
        EXPECT_EQ(t.caption(win::Fren), "Ready?　0.0") << "the starting tick draws the countdown";
        t.tick();
        EXPECT_EQ(t.caption(win::Fren), counterCaption(c.game == 13 ? "59.9" : "9.9", 0));
        t.tick(c.playTicks - 3);
        EXPECT_EQ(t.caption(win::Fren), counterCaption("0.2", 0));
        ASSERT_EQ(t.m.GameState, 2);
        ASSERT_EQ(t.platform.boxes.size(), 1u);
        t.tick();
        EXPECT_EQ(t.platform.captionHistory.back().text, counterCaption("0.1", 0));
        const std::vector<std::string> expected{t.boxTexts()[0], "そこまでーーーー！", "結果　0回",
                                                "現在の最高記録は0です｡"};
        EXPECT_EQ(t.boxTexts(), expected);
        EXPECT_EQ(t.m.GameNo, 0);
        EXPECT_TRUE(t.platform.isShown(win::Fmain));
    }
}

TEST(RapidCounters, KeysCountByTheGamesRule) {
    struct Case {
        int game;
        std::string keys;
        int count;
    };
    const std::vector<Case> cases{
        {8, "XXZCX", 3},
        {13, "XZxC", 2},
        {8, "ZC", 0},
        // Game 9: Z and C in turn, from Z; a key out of turn waits.
        {9, "C", 0},
        {9, "ZZC", 2},
        {9, "ZCCZ", 3},
        {9, "ZXC", 2},
        {9, "zczc", 4},
        // Game 10: Z, X, C over and over.
        {10, "ZXCZ", 4},
        {10, "ZC", 1},
        {10, "ZCX", 2},
        {10, "ZXCZXC", 6},
        {10, "XCZ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "game " << c.game << " keys " << c.keys);
        TestProgram t;
        t.startPlaying(c.game);
        // Released after the starting tick: counts, though the countdown caption is still up.
        for (char key : c.keys) t.key(key);
        EXPECT_EQ(t.m.Score, c.count);
    }
}

TEST(RapidCounters, OnlyKeysOfTheGameRedrawTheCaption) {
    struct Case {
        int game;
        char key;
        bool redraws;
    };
    const std::vector<Case> cases{
        {8, 'Z', false},
        {8, 'C', false},
        {8, 'X', true},
        {13, 'Z', false},
        {13, 'X', true},
        {9, 'X', false},
        {9, 'C', true} /* out of turn */,
        {10, 'X', true} /* out of turn */,
        {10, 'A', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "game " << c.game << " key " << c.key);
        TestProgram t;
        t.startPlaying(c.game);
        t.tick();
        const std::size_t before = t.platform.captionHistory.size();
        t.key(c.key);
        EXPECT_EQ(t.platform.captionHistory.size(), before + (c.redraws ? 1 : 0));
    }
}

TEST(RapidCounters, AHeldKeyCountsOnceWhenReleased) {
    TestProgram t;
    t.startPlaying(8);
    for (int round = 0; round < 20; ++round) {
        t.keyDown('X');
        t.keyPress('x');
        t.tick(4);
    }
    EXPECT_EQ(t.m.Score, 0);
    t.keyUp('X');
    EXPECT_EQ(t.m.Score, 1);
    t.hold('Z', 10);
    t.hold('X', 10);
    EXPECT_EQ(t.m.Score, 2);
}

TEST(RapidCounters, KeysDuringTheCountdownDoNotCount) {
    TestProgram t;
    t.startGame(10);
    t.tick(30);  // the caption shows 0.1; play starts in the next tick
    for (char key : std::string("ZXCZXC")) t.key(key);
    EXPECT_EQ(t.m.Score, 0);
    EXPECT_EQ(t.m.SubCount, 0);
    EXPECT_EQ(t.caption(win::Fren), "Ready?　0.1");
}

TEST(RapidCounters, ResultIsTheCountAndAHigherCountIsTheRecord) {
    TestProgram t;
    t.startPlaying(9);
    for (char key : std::string("ZCZ")) t.key(key);
    t.tick(99);
    ASSERT_EQ(t.platform.boxes.size(), 4u);
    EXPECT_EQ(t.platform.boxes[2].text, "結果　3回");
    EXPECT_EQ(t.platform.boxes[3].text, "新記録樹立！！！");
    EXPECT_EQ(t.m.Records(9), 3);
    EXPECT_EQ(t.m.SubCount, 0);
}

}  // namespace
}  // namespace yubisaki::testing
