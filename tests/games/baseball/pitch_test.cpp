// pitch_test.cpp: the baseball tick, the pitch along its track, calls, counts and the X key.
#include <gtest/gtest.h>

#include "baseball_game.h"

namespace yubisaki::testing {
namespace {

std::string captionOf(const std::string& track, const std::string& rest) { return track + "　現在" + rest; }

TEST(BaseballTick, SetupOnTheFirstTickAndThePitchWaitRunsThroughTheCountdown) {
    TestProgram t;
    t.startGame(33);
    auto& f = t.window<Fneo>(win::Fneo);
    EXPECT_EQ(f.Inning, 0);
    t.tick();
    EXPECT_EQ(t.caption(win::Fneo), "Ready?　2.9");
    EXPECT_EQ(f.Inning, 1);
    EXPECT_TRUE(f.TopHalf);
    EXPECT_EQ(f.BallPos, 8);
    EXPECT_EQ(f.PitchWait, 8);
    EXPECT_EQ(f.PitchType, 1);
    EXPECT_EQ(f.SwingType, 1);
    t.runCountdown();
    EXPECT_EQ(t.caption(win::Fneo), captionOf(emptyTrack, "1回の表、0死、カウント0-0投球まであと5.1"));
    EXPECT_EQ(f.PitchWait, Fixed4::tenths(51));
    EXPECT_EQ(t.platform.timer(win::Fneo), 100);
}

TEST(BaseballPitch, APitchNotSwungAtStepByStep) {
    BaseballGame g;
    const int drawsBefore = g.t.platform.draws;
    g.t.tick(50);
    EXPECT_EQ(g.t.caption(win::Fneo), captionOf(emptyTrack, "1回の表、0死、カウント0-0投球まであと0.1"));
    EXPECT_EQ(g.t.platform.draws, drawsBefore);

    // The computer batter's draws, in order: swing 2, read 2 (never swings), timing 3.
    g.t.platform.forceRandom({drawFor(2, 3, 1), drawFor(2, 5, 1), drawFor(3, 3, 1)});
    g.t.tick();
    EXPECT_EQ(g.t.caption(win::Fneo), captionOf(trackAt(7), "1回の表、0死、カウント0-0投球まであと0"));
    EXPECT_EQ(g.t.platform.timer(win::Fneo), 70);
    EXPECT_EQ(g.f.SwingType, 2);
    EXPECT_EQ(g.f.ComRead, 2);
    EXPECT_EQ(g.f.ComTiming, 3);
    EXPECT_EQ(g.t.m.RandVal, 3);
    for (int ballPos = 6; ballPos >= 1; --ballPos) {
        g.t.tick();
        EXPECT_EQ(g.t.caption(win::Fneo), captionOf(trackAt(ballPos), "1回の表、0死、カウント0-0投球まであと0"));
        EXPECT_EQ(g.t.platform.timer(win::Fneo), 70);
        EXPECT_TRUE(g.t.platform.boxes.empty());
    }

    g.t.tick();  // the eighth step makes the call
    EXPECT_EQ(g.t.boxTexts(), std::vector<std::string>{"ストラ～～～イク！！"});
    EXPECT_FALSE(g.t.platform.boxes[0].title.has_value());
    EXPECT_EQ(g.t.caption(win::Fneo), captionOf(emptyTrack, "1回の表、0死、カウント1-0投球まであと5"));
    EXPECT_EQ(g.t.platform.timer(win::Fneo), 100);
    EXPECT_EQ(g.f.BallPos, 8);
    EXPECT_EQ(g.f.PitchType, 1);
    EXPECT_EQ(g.f.SwingType, 1);

    // The next pitch leaves five seconds after the call.
    g.t.tick(49);
    EXPECT_EQ(g.f.BallPos, 8);
    g.t.platform.forceRandom({0.0, drawFor(2, 5, 1), 0.0});
    g.t.tick();
    EXPECT_EQ(g.f.BallPos, 7);
}

TEST(BaseballPitch, XBeforeThePitchChoosesThePlayersPitch) {
    struct Case {
        int presses;
        int pitchType;
        int periodMs;
        const char* call;
    };
    for (const Case& c :
         {Case{0, 1, 70, "ストラ～～～イク！！"}, Case{1, 2, 70, "ボール！"}, Case{2, 3, 60, "ストラ～～～イク！！"},
          Case{3, 4, 60, "ボール！"}, Case{4, 5, 50, "ストラ～～～イク！！"}, Case{5, 1, 70, "ストラ～～～イク！！"},
          Case{6, 2, 70, "ボール！"}}) {
        BaseballGame g;
        for (int press = 0; press < c.presses; ++press) g.t.key('x');
        EXPECT_EQ(g.f.PitchType, c.pitchType) << c.presses;
        g.throwOnNextTick();
        g.t.platform.forceRandom({0.0, drawFor(4, 5, 1), 0.0});
        g.t.tick();
        EXPECT_EQ(g.t.platform.timer(win::Fneo), c.periodMs) << c.presses;
        g.finishPitch();
        EXPECT_EQ(g.t.boxTexts(), std::vector<std::string>{c.call}) << c.presses;
        EXPECT_EQ(g.f.PitchType, 1) << c.presses;
    }
}

TEST(BaseballPitch, TheComputerPitchesByItsDraw) {
    struct Case {
        int draw;
        int pitchType;
        int periodMs;
        const char* call;
    };
    for (const Case& c :
         {Case{1, 1, 70, "ストラ～～～イク！！"}, Case{2, 2, 70, "ボール！"}, Case{3, 3, 60, "ストラ～～～イク！！"},
          Case{4, 4, 60, "ボール！"}, Case{5, 5, 50, "ストラ～～～イク！！"}, Case{6, 2, 70, "ボール！"},
          Case{7, 4, 60, "ボール！"}, Case{8, 2, 70, "ボール！"}, Case{9, 4, 60, "ボール！"}}) {
        BaseballGame g;
        g.set(false, 1, 0, 0);
        g.throwOnNextTick();
        g.t.platform.forceRandom({drawFor(c.draw, 9, 1)});
        g.t.tick();
        EXPECT_EQ(g.f.PitchType, c.pitchType) << c.draw;
        EXPECT_EQ(g.t.m.RandVal, c.draw);
        EXPECT_EQ(g.t.platform.timer(win::Fneo), c.periodMs) << c.draw;
        g.finishPitch();
        EXPECT_EQ(g.t.boxTexts(), std::vector<std::string>{c.call}) << c.draw;
        EXPECT_EQ(g.t.platform.timer(win::Fneo), 100);
    }
}

TEST(BaseballPitch, FourthBallIsAWalkAndThirdStrikeAnOut) {
    struct Case {
        int pitchType;
        std::vector<std::string> boxes;
        int outs;
        std::array<bool, 3> bases;
    };
    for (const Case& c : {Case{2, {"ボール！", "フォアボール！！"}, 0, {true, false, false}},
                          Case{1, {"ストラ～～～イク！！", "三振！！", "アウト！！"}, 1, {false, false, false}}}) {
        BaseballGame g;
        g.f.Strikes = 2;
        g.f.Balls = 3;
        g.playerThrows(c.pitchType, 1, 2, 1);
        g.finishPitch();
        EXPECT_EQ(g.t.boxTexts(), c.boxes);
        EXPECT_EQ(g.f.Outs, c.outs);
        EXPECT_EQ(g.f.Strikes, 0);
        EXPECT_EQ(g.f.Balls, 0);
        EXPECT_EQ(g.bases(), c.bases);
        g.t.tick();
        EXPECT_EQ(g.t.caption(win::Fneo),
                  captionOf(emptyTrack, "1回の表、" + std::to_string(c.outs) + "死、カウント0-0投球まであと4.9"));
    }
}

TEST(BaseballKeys, XCyclesTheSwingBeforeThePitchAndSwingsInFlight) {
    BaseballGame g;
    g.set(false, 1, 0, 0);
    for (int expected : {2, 3, 1, 2}) {
        g.t.key('X');
        EXPECT_EQ(g.f.SwingType, expected);
    }
    g.computerThrows(1);
    g.t.platform.forceRandom({drawFor(1, 6, 1)});
    g.t.key('x');  // at 7: no result, but a swing all the same
    EXPECT_EQ(g.t.m.SubCount, 1);
    EXPECT_EQ(g.f.BallPos, 8);
    EXPECT_EQ(g.f.PitchWait, 5);
}

TEST(BaseballKeys, IgnoredKeysAndTimes) {
    // Other keys never choose or swing.
    BaseballGame g;
    g.set(false, 1, 0, 0);
    for (char other : {'z', 'C', 'y', '1'}) g.t.key(other);
    EXPECT_EQ(g.f.SwingType, 1);
    g.computerThrows(1);
    g.t.key('z');
    EXPECT_EQ(g.f.BallPos, 7);

    // The pitcher's X while the ball travels changes nothing.
    BaseballGame pitching;
    pitching.playerThrows(3, 1, 2, 1);
    pitching.t.key('x');
    pitching.t.key('x');
    EXPECT_EQ(pitching.f.PitchType, 3);
    EXPECT_EQ(pitching.t.platform.timer(win::Fneo), 60);

    // X during the countdown does nothing.
    TestProgram t;
    t.startGame(33);
    t.tick(3);
    t.key('x');
    t.key('x');
    EXPECT_EQ(t.window<Fneo>(win::Fneo).PitchType, 1);
}

}  // namespace
}  // namespace yubisaki::testing
