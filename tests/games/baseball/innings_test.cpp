// innings_test.cpp: runner moves, outs and half-inning changes, and the three ways the baseball game ends.
#include <gtest/gtest.h>

#include <functional>

#include "baseball_game.h"

namespace yubisaki::testing {
namespace {

using BaseState = std::array<bool, 3>;
constexpr BaseState empty{false, false, false};
constexpr BaseState loaded{true, true, true};

enum class Play { Single, Double, Triple, HomeRun, Walk };

// The player bats: each result from a swing at the ball at the batter, the
// walk from a fourth ball.
void playerBats(BaseballGame& g, Play play) {
    switch (play) {
        case Play::Single:
            g.swingAt(1, 3, 1);
            break;
        case Play::Double:
            g.swingAt(1, 1, 3);
            break;
        case Play::Triple:
            g.swingAt(1, 1, 1);
            break;
        case Play::HomeRun:
            g.swingAt(1, 2, 1);
            break;
        case Play::Walk:
            g.f.Balls = 3;
            g.computerThrows(2);
            g.finishPitch();
            break;
    }
}

std::vector<std::string> boxesOf(Play play) {
    switch (play) {
        case Play::Single:
            return {"真芯で捉えた！！！", "ヒット！！"};
        case Play::Double:
            return {"真芯で捉えた！！！", "ツーベース！！"};
        case Play::Triple:
            return {"真芯で捉えた！！！", "スリーベース！！"};
        case Play::HomeRun:
            return {"真芯で捉えた！！！", "ホームラン！！"};
        case Play::Walk:
            return {"ボール！", "フォアボール！！"};
    }
    return {};
}

TEST(BaseballRunners, EachResultMovesTheRunners) {
    struct Case {
        Play play;
        BaseState before;
        BaseState after;
        int runs;
    };
    const Case cases[] = {
        {Play::Single, empty, {true, false, false}, 0},
        {Play::Single, {false, true, false}, {true, false, true}, 0},
        {Play::Single, {true, false, true}, {true, true, false}, 1},
        {Play::Single, loaded, loaded, 1},
        {Play::Double, empty, {false, true, false}, 0},
        {Play::Double, {true, false, true}, {false, true, true}, 1},
        {Play::Double, {true, true, false}, {false, true, true}, 1},
        {Play::Double, loaded, {false, true, true}, 2},
        {Play::Triple, empty, {false, false, true}, 0},
        {Play::Triple, {true, false, false}, {false, false, true}, 1},
        {Play::Triple, loaded, {false, false, true}, 3},
        {Play::HomeRun, empty, empty, 1},
        {Play::HomeRun, {false, true, false}, empty, 2},
        {Play::HomeRun, loaded, empty, 4},
        {Play::Walk, empty, {true, false, false}, 0},
        {Play::Walk, {true, false, false}, {true, true, false}, 0},
        {Play::Walk, {false, true, false}, {true, true, false}, 0},
        {Play::Walk, {false, false, true}, {true, false, true}, 0},
        {Play::Walk, {true, false, true}, loaded, 0},
        {Play::Walk, {false, true, true}, loaded, 0},
        {Play::Walk, {true, true, false}, loaded, 0},
        {Play::Walk, loaded, loaded, 1},
    };
    for (const Case& c : cases) {
        BaseballGame g;
        g.set(false, 3, 0, 0);
        g.setBases(c.before);
        g.f.Strikes = 1;
        playerBats(g, c.play);
        const std::string what = "play " + std::to_string(static_cast<int>(c.play)) + " from " +
                                 std::to_string(c.before[0]) + std::to_string(c.before[1]) +
                                 std::to_string(c.before[2]);
        EXPECT_EQ(g.t.boxTexts(), boxesOf(c.play)) << what;
        EXPECT_EQ(g.bases(), c.after) << what;
        EXPECT_EQ(g.t.m.Score, c.runs) << what;
        EXPECT_EQ(g.t.m.TimeLeft, 0) << what;
        EXPECT_EQ(g.f.Strikes, 0) << what;
        EXPECT_EQ(g.f.Balls, 0) << what;
        EXPECT_EQ(g.f.Outs, 0) << what;
    }
}

// Outs 2 and two strikes, then a called strike: the third out of the half.
void calledThirdStrike(BaseballGame& g) {
    g.f.Outs = 2;
    g.f.Strikes = 2;
    if (g.f.TopHalf)
        g.playerThrows(1, 1, 2, 1);
    else
        g.computerThrows(1);
    g.finishPitch();
}

const std::vector<std::string> strikeOut{"ストラ～～～イク！！", "三振！！", "アウト！！"};

std::vector<std::string> plus(std::vector<std::string> boxes, const std::vector<std::string>& more) {
    boxes.insert(boxes.end(), more.begin(), more.end());
    return boxes;
}

TEST(BaseballInnings, TheThirdOutChangesSidesWithAProgressReport) {
    struct Case {
        bool topHalf;
        int inning;
        int you;
        int com;
        int inningAfter;
        bool topHalfAfter;
        const char* report;
    };
    for (const Case& c :
         {Case{true, 1, 0, 0, 1, false, "現在　you 0-0 com"}, Case{false, 1, 2, 5, 2, true, "現在　you 2-5 com"},
          Case{false, 8, 3, 1, 9, true, "現在　you 3-1 com"}, Case{true, 9, 1, 1, 9, false, "現在　you 1-1 com"},
          Case{true, 9, 0, 4, 9, false, "現在　you 0-4 com"}}) {
        BaseballGame g;
        g.set(c.topHalf, c.inning, c.you, c.com);
        g.setBases(loaded);
        calledThirdStrike(g);
        EXPECT_EQ(g.t.boxTexts(), plus(strikeOut, {"チェンジ！！", c.report})) << c.report;
        ASSERT_EQ(g.t.platform.boxes.size(), 5u);
        EXPECT_EQ(g.t.platform.boxes[3].title, std::nullopt);
        EXPECT_EQ(g.t.platform.boxes[4].title, "途中経過");
        EXPECT_EQ(g.f.Inning, c.inningAfter) << c.report;
        EXPECT_EQ(g.f.TopHalf, c.topHalfAfter) << c.report;
        EXPECT_EQ(g.f.Outs, 0);
        EXPECT_EQ(g.bases(), empty);
        EXPECT_EQ(g.f.PitchType, 1);
        EXPECT_EQ(g.f.SwingType, 1);
        EXPECT_FALSE(g.ended());
        EXPECT_EQ(g.t.platform.timer(win::Fneo), 100);
    }
}

TEST(BaseballInnings, AnOutBeforeTheThirdKeepsTheRunners) {
    BaseballGame g;
    g.set(false, 2, 0, 0);
    g.setBases({true, false, true});
    g.f.Outs = 1;
    g.swingAt(6, 1, 1);  // a grounder: out
    EXPECT_EQ(g.t.boxTexts(), (std::vector<std::string>{"ボテボテのゴロ・・・。", "アウト！！"}));
    EXPECT_EQ(g.f.Outs, 2);
    EXPECT_EQ(g.bases(), (BaseState{true, false, true}));
    EXPECT_FALSE(g.f.TopHalf);
}

struct Ending {
    const char* name;
    bool topHalf;
    int you;
    int com;
    BaseState bases;
    std::function<void(BaseballGame&)> play;
    std::vector<std::string> boxes;  // from the play on
    int record;                      // of game 33 afterwards
};

void computerSingles(BaseballGame& g) {
    g.playerThrows(1, 3, 1, 1);  // swings at the batter with swing 3: a single
    g.t.platform.forceRandom({drawFor(4, 6, 1)});
    g.finishPitch();
}

TEST(BaseballEnd, TheThreeWaysTheGameEnds) {
    const std::vector<std::string> won{"そこまでーーーー！", "結果　YouWin！！", "今回の記録をセーブしました。"};
    const Ending endings[] = {
        {"top of the ninth over, player ahead", true, 3, 1, loaded, calledThirdStrike,
         plus(strikeOut, {"チェンジ！！", "そこまでーーーー！", "結果　YouWin！！", "今回の記録をセーブしました。"}),
         3},
        {"bottom of the ninth over, tied", false, 2, 2, empty, calledThirdStrike,
         plus(strikeOut, {"チェンジ！！", "現在　you 2-2 com", "そこまでーーーー！", "結果　Draw！"}), 0},
        {"bottom of the ninth over, player behind", false, 1, 2, empty, calledThirdStrike,
         plus(strikeOut, {"チェンジ！！", "現在　you 1-2 com", "そこまでーーーー！", "結果　YouLose・・・。"}), 0},
        {"player's single wins it",
         false,
         2,
         2,
         {false, false, true},
         [](BaseballGame& g) { playerBats(g, Play::Single); },
         plus(boxesOf(Play::Single), won),
         3},
        {"player's walk with the bases loaded wins it", false, 3, 3, loaded,
         [](BaseballGame& g) { playerBats(g, Play::Walk); }, plus(boxesOf(Play::Walk), won), 4},
        {"computer's single leaves the player ahead", true, 2, 1, empty, computerSingles,
         plus(boxesOf(Play::Single), won), 2},
    };
    for (const Ending& e : endings) {
        BaseballGame g;
        g.set(e.topHalf, 9, e.you, e.com);
        g.setBases(e.bases);
        e.play(g);
        EXPECT_EQ(g.t.boxTexts(), e.boxes) << e.name;
        EXPECT_TRUE(g.ended()) << e.name;
        EXPECT_EQ(g.t.m.GameState, 0) << e.name;
        EXPECT_EQ(g.t.m.Records(33), e.record) << e.name;
        // Nothing of the pitch after the end: the timer stays stopped.
        EXPECT_EQ(g.t.platform.timer(win::Fneo), 0) << e.name;
        EXPECT_EQ(g.t.platform.timer(win::Fmain), 100) << e.name;
        EXPECT_EQ(g.t.activeWindow(), win::Fmain) << e.name;
    }
}

TEST(BaseballEnd, AWinningHitIsFollowedByNothingOfTheSwing) {
    BaseballGame g;
    g.set(false, 9, 0, 0);
    g.swingAt(2, 1, 1);  // a double, runner-less: 0-0, the game goes on
    ASSERT_FALSE(g.ended());
    g.setBases({false, true, false});
    g.swingAt(1, 2, 1);  // a two-run home run
    ASSERT_TRUE(g.ended());
    EXPECT_EQ(g.f.BallPos, 1);
    EXPECT_EQ(g.f.PitchWait, 0);
    EXPECT_EQ(g.t.m.DispText, trackAt(1));
    EXPECT_EQ(g.t.m.Records(33), 2);
}

TEST(BaseballEnd, TheComputerCanRetakeTheLeadInTheNinth) {
    BaseballGame g;
    g.set(true, 9, 2, 1);
    g.setBases({true, false, false});
    g.playerThrows(1, 2, 1, 1);  // swing 2 at the batter: a home run
    g.t.platform.forceRandom({drawFor(1, 6, 1)});
    g.finishPitch();
    EXPECT_EQ(g.t.boxTexts(), boxesOf(Play::HomeRun));
    EXPECT_EQ(g.t.m.Score, 2);
    EXPECT_EQ(g.t.m.TimeLeft, 3);
    EXPECT_EQ(g.bases(), empty);
    EXPECT_FALSE(g.ended());
    g.t.tick();
    EXPECT_EQ(g.t.caption(win::Fneo), std::string(emptyTrack) + "　現在9回の表、0死、カウント0-0投球まであと4.9");
}

TEST(BaseballEnd, EveryGameStartsAfreshFromTheTopOfTheFirst) {
    struct Case {
        const char* name;
        std::function<void(BaseballGame&)> leave;
    };
    for (const Case& c : {Case{"after a finished game", [](BaseballGame& g) { calledThirdStrike(g); }},
                          Case{"after the close box", [](BaseballGame& g) { g.t.closeBox(); }}}) {
        BaseballGame g;
        g.set(true, 9, 3, 1);
        g.setBases({true, true, false});
        g.f.Balls = 2;
        g.f.Strikes = 1;
        c.leave(g);
        ASSERT_TRUE(g.ended()) << c.name;
        g.t.startPlaying(33);
        EXPECT_EQ(g.f.Inning, 1) << c.name;
        EXPECT_TRUE(g.f.TopHalf);
        EXPECT_EQ(g.f.Outs, 0);
        EXPECT_EQ(g.bases(), empty);
        EXPECT_EQ(g.t.m.Score, 0);
        EXPECT_EQ(g.t.m.TimeLeft, 0);
        EXPECT_EQ(g.t.caption(win::Fneo), std::string(emptyTrack) + "　現在1回の表、0死、カウント0-0投球まであと5.1")
            << c.name;
    }
}

}  // namespace
}  // namespace yubisaki::testing
