// slot_test.cpp: game 24, the reels, their stops, the reach text and the settlement.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

TEST(Slot, ReelsSpinOnEveryFifthTickWithThreeDraws) {
    TestProgram t;
    t.startPlaying(24);
    const int draws = t.platform.draws;
    t.tick(4);
    EXPECT_EQ(t.platform.draws, draws);
    EXPECT_EQ(t.caption(win::FVS), "[０・０・０]");
    forceWhole(t, 9, 1, {3, 5, 9});
    t.tick();
    EXPECT_EQ(t.platform.draws, draws + 3);
    EXPECT_EQ(t.caption(win::FVS), "[３・５・９]");
    EXPECT_EQ(t.m.DispText, "３・５・９");
    EXPECT_EQ(t.m.RandVal, 9);
    EXPECT_EQ(t.m.TickCount, 0);
    t.tick(4);
    EXPECT_EQ(t.platform.draws, draws + 3);
    t.tick();
    EXPECT_EQ(t.platform.draws, draws + 6);
}

TEST(Slot, StoppedReelsLetTheirDrawsGo) {
    TestProgram t;
    t.startPlaying(24);
    forceWhole(t, 9, 1, {4, 4, 4});
    t.tick(5);
    t.key('X');
    EXPECT_EQ(t.m.TimeLeft, 2);
    forceWhole(t, 9, 1, {1, 2, 3});
    t.tick(5);
    EXPECT_EQ(t.caption(win::FVS), "[４・２・３]");
    t.key('X');
    forceWhole(t, 9, 1, {5, 6, 7});
    t.tick(5);
    EXPECT_EQ(t.caption(win::FVS), "[４・２・７]");
    EXPECT_EQ(listed(fvs(t).Reels), (std::vector<int>{4, 2, 7}));
}

TEST(Slot, ReachTextShowsOnlyWhileTheLastReelTurnsAfterAPair) {
    TestProgram t;
    t.startPlaying(24);
    t.tick();
    EXPECT_EQ(t.caption(win::FVS), "[０・０・０]");  // three turning, though equal
    t.key('X');
    EXPECT_EQ(t.caption(win::FVS), "[０・０・０]");  // two turning
    t.key('X');
    EXPECT_EQ(t.caption(win::FVS), "[０・０・０]　なんと！リーチ！！");
    forceWhole(t, 9, 1, {1, 2, 6});
    t.tick(4);
    EXPECT_EQ(t.caption(win::FVS), "[０・０・６]　なんと！リーチ！！");
    t.key('X');
    EXPECT_EQ(t.caption(win::FVS), "[０・０・６]");  // all stopped
}

TEST(Slot, NoReachWithoutAPair) {
    TestProgram t;
    t.startPlaying(24);
    forceWhole(t, 9, 1, {2, 8, 8});
    t.tick(5);
    t.key('X');
    t.key('X');
    EXPECT_EQ(t.m.TimeLeft, 1);
    EXPECT_EQ(t.caption(win::FVS), "[２・８・８]");
}

TEST(Slot, ThreeEqualStopsWinWithTheirNumberAndAlwaysSave) {
    TestProgram t;
    t.m.Records(24) = 9;  // a smaller win still replaces it
    t.startPlaying(24);
    forceWhole(t, 9, 1, {7, 7, 7});
    t.tick(5);
    t.key('X');
    forceWhole(t, 9, 1, {1, 7, 4});
    t.tick(5);
    t.key('X');
    EXPECT_EQ(t.caption(win::FVS), "[７・７・４]　なんと！リーチ！！");
    forceWhole(t, 9, 1, {2, 3, 7});
    t.tick(5);
    t.key('X');
    EXPECT_EQ(t.caption(win::FVS), "[７・７・７]");
    EXPECT_EQ(t.m.GameState, 2);  // the end comes with the next tick
    t.tick();
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　7でフィーバー！！",
                                                     "今回の記録をセーブしました。"}));
    EXPECT_EQ(t.platform.boxes.back().title, "記録更新");
    EXPECT_EQ(t.m.Records(24), 7);
    EXPECT_EQ(listed(fvs(t).Reels), (std::vector<int>{0, 0, 0}));
    expectBackAtTheMenu(t);
}

TEST(Slot, UnequalReelsLoseAndSaveNothing) {
    TestProgram t;
    t.m.Records(24) = 5;
    t.startPlaying(24);
    forceWhole(t, 9, 1, {7, 7, 6});
    t.tick(5);
    for (int stop = 0; stop < 3; ++stop) t.key('X');
    t.tick();
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　一文無し・・・。"}));
    EXPECT_EQ(t.m.Records(24), 5);
    EXPECT_EQ(listed(fvs(t).Reels), (std::vector<int>{0, 0, 0}));
}

TEST(Slot, ThreeStopsBeforeTheFirstSpinLoseOnZeros) {
    TestProgram t;
    t.startPlaying(24);
    t.tick();
    for (int stop = 0; stop < 3; ++stop) t.key('X');
    t.tick();
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　一文無し・・・。"}));
    EXPECT_EQ(t.m.Records(24), 0);
}

TEST(Slot, AnExtraStopOnlyLowersTheCounter) {
    TestProgram t;
    t.startPlaying(24);
    forceWhole(t, 9, 1, {5, 5, 5});
    t.tick(5);
    for (int stop = 0; stop < 4; ++stop) t.key('X');
    EXPECT_EQ(t.m.TimeLeft, -1);
    EXPECT_EQ(t.caption(win::FVS), "[５・５・５]");
    t.tick();
    EXPECT_EQ(endBoxes(t)[1], "結果　5でフィーバー！！");
}

TEST(Slot, ZAndCDoNothing) {
    TestProgram t;
    t.startPlaying(24);
    t.tick();
    const std::size_t captions = t.platform.captionHistory.size();
    t.key('Z');
    t.key('c');
    EXPECT_EQ(t.m.TimeLeft, 3);
    EXPECT_EQ(t.platform.captionHistory.size(), captions);
}

}  // namespace
}  // namespace yubisaki::testing
