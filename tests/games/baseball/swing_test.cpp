// swing_test.cpp: the swing: how the ball is met, the results table with its die, and the computer batter.
#include <gtest/gtest.h>

#include <string_view>

#include "baseball_game.h"

namespace yubisaki::testing {
namespace {

// How well the ball was met, by BallPos 1 to 7.
constexpr std::array<const char*, 7> contact{
    "真芯で捉えた！！！",           "伸びるっ、伸びるっ！！", "いい当たりだ！", "まずまずの当たり。",
    "フラフラっとあがった・・・。", "ボテボテのゴロ・・・。", nullptr,
};

// The box a result shows: S single, D double, T triple, H home run, O out, N none.
const char* resultBox(char result) {
    switch (result) {
        case 'S':
            return "ヒット！！";
        case 'D':
            return "ツーベース！！";
        case 'T':
            return "スリーベース！！";
        case 'H':
            return "ホームラン！！";
        case 'O':
            return "アウト！！";
        default:
            return nullptr;
    }
}

std::vector<std::string> boxesOfSwing(int ballPos, char result) {
    std::vector<std::string> boxes;
    if (const char* met = contact[static_cast<std::size_t>(ballPos - 1)]) boxes.emplace_back(met);
    if (const char* box = resultBox(result)) boxes.emplace_back(box);
    return boxes;
}

TEST(BaseballSwing, ResultsTableByPlaceSwingAndDie) {
    struct Row {
        int ballPos;
        int swingType;
        std::string_view byDie;  // the result for the die 1 to 6
    };
    const Row table[] = {
        {1, 1, "TTDDDD"}, {1, 2, "HHHHHH"}, {1, 3, "SSSSSS"}, {2, 1, "DDDOOO"}, {2, 2, "TTTTOO"}, {2, 3, "SSSSSO"},
        {3, 1, "DSOOOO"}, {3, 2, "DDDOOO"}, {3, 3, "SSSSOO"}, {4, 1, "SSOOOO"}, {4, 2, "OOOOOO"}, {4, 3, "SSSOOO"},
        {5, 1, "SOOOOO"}, {5, 2, "OOOOOO"}, {5, 3, "SSOOOO"}, {6, 1, "OOOOOO"}, {6, 2, "OOOOOO"}, {6, 3, "SOOOOO"},
        {7, 1, "NNNNNN"}, {7, 2, "NNNNNN"}, {7, 3, "NNNNNN"},
    };
    for (const Row& row : table) {
        for (int die = 1; die <= 6; ++die) {
            BaseballGame g;
            g.set(false, 1, 0, 0);
            g.swingAt(row.ballPos, row.swingType, die);
            const char result = row.byDie[static_cast<std::size_t>(die - 1)];
            const std::string where = "at " + std::to_string(row.ballPos) + ", swing " + std::to_string(row.swingType) +
                                      ", die " + std::to_string(die);
            EXPECT_EQ(g.t.boxTexts(), boxesOfSwing(row.ballPos, result)) << where;
            EXPECT_EQ(g.t.m.SubCount, die) << where;
            EXPECT_EQ(g.f.Outs, result == 'O' ? 1 : 0) << where;
            EXPECT_EQ(g.f.BallPos, 8) << where;
            EXPECT_EQ(g.f.PitchWait, 5) << where;
            EXPECT_EQ(g.t.platform.timer(win::Fneo), 100) << where;
            EXPECT_EQ(g.f.SwingType, 1) << where;
        }
    }
}

TEST(BaseballSwing, NoResultKeepsTheBatterWithAFreshCount) {
    BaseballGame g;
    g.set(false, 1, 0, 0);
    g.setBases({true, false, false});
    g.f.Strikes = 2;
    g.f.Balls = 3;
    g.swingAt(7, 2, 1);
    EXPECT_TRUE(g.t.boxTexts().empty());
    EXPECT_EQ(g.f.Strikes, 0);
    EXPECT_EQ(g.f.Balls, 0);
    EXPECT_EQ(g.f.Outs, 0);
    EXPECT_EQ(g.bases(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(g.t.m.Score, 0);
}

TEST(BaseballSwing, SwingingAtABallAlwaysMisses) {
    struct Case {
        int pitchType;
        int strikesBefore;
        std::vector<std::string> boxes;
        int strikes;
        int outs;
    };
    for (const Case& c : {Case{2, 0, {"ストラ～～～イク！！"}, 1, 0},
                          Case{4, 2, {"ストラ～～～イク！！", "三振！！", "アウト！！"}, 0, 1}}) {
        BaseballGame g;
        g.set(false, 1, 0, 0);
        g.f.Strikes = static_cast<Int16>(c.strikesBefore);
        g.swingAt(1, 2, 1, c.pitchType);  // where a strike would be a home run
        EXPECT_EQ(g.t.boxTexts(), c.boxes) << c.pitchType;
        EXPECT_EQ(g.t.m.SubCount, 1) << "the die is thrown all the same";
        EXPECT_EQ(g.f.Strikes, c.strikes);
        EXPECT_EQ(g.f.Outs, c.outs);
        EXPECT_EQ(g.t.m.Score, 0);
        EXPECT_EQ(g.f.BallPos, 8);
        EXPECT_EQ(g.t.platform.timer(win::Fneo), 100);
    }
}

TEST(BaseballComputerBatter, SwingsByItsReadAndTiming) {
    struct Case {
        int pitchType;
        int comRead;
        int comTiming;
        int swingsAt;  // 0: never, the pitch is called
        const char* firstBox;
    };
    const Case cases[] = {
        {1, 1, 1, 1, "真芯で捉えた！！！"},
        {1, 1, 2, 2, "伸びるっ、伸びるっ！！"},
        {1, 1, 3, 2, "伸びるっ、伸びるっ！！"},
        {5, 5, 1, 1, "真芯で捉えた！！！"},
        {1, 3, 1, 3, "いい当たりだ！"},
        {1, 3, 2, 4, "まずまずの当たり。"},
        {3, 5, 3, 5, "フラフラっとあがった・・・。"},
        {2, 1, 2, 4, "ストラ～～～イク！！"},  // reads a strike, swings at a ball and misses
        {1, 2, 1, 0, "ストラ～～～イク！！"},
        {1, 4, 3, 0, "ストラ～～～イク！！"},
        {2, 4, 1, 0, "ボール！"},
    };
    for (const Case& c : cases) {
        BaseballGame g;
        g.playerThrows(c.pitchType, 3, c.comRead, c.comTiming);
        g.t.platform.forceRandom({drawFor(6, 6, 1)});  // the die, should it swing
        int step = 1;
        while (g.t.platform.boxes.empty() && step < 8) {
            g.t.tick();
            ++step;
        }
        const int expectedStep = c.swingsAt == 0 ? 8 : 8 - c.swingsAt;
        const std::string what = "pitch " + std::to_string(c.pitchType) + ", read " + std::to_string(c.comRead) +
                                 ", timing " + std::to_string(c.comTiming);
        EXPECT_EQ(step, expectedStep) << what;
        ASSERT_FALSE(g.t.platform.boxes.empty()) << what;
        EXPECT_EQ(g.t.platform.boxes[0].text, c.firstBox) << what;
        EXPECT_EQ(g.t.m.SubCount, c.swingsAt == 0 ? 0 : 6) << what;
        EXPECT_EQ(g.f.BallPos, 8) << what;
        EXPECT_EQ(g.t.m.DispText, emptyTrack) << what;
    }
}

}  // namespace
}  // namespace yubisaki::testing
