// office_test.cpp: game 14, work with Z and X, efficiency with C, the ％ sign and the settlement.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "games/rapid/fren.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

constexpr int signUp = 1, signDown = 2;
double sign(int state) { return drawFor(state, 2, 1); }

// Game 14 up to its starting tick, whose draw of the ％ sign is `first`.
// The count of ticks draws during the countdown too, so the forced draws
// come after it.
void startWithSign(TestProgram& t, int first, std::initializer_list<double> later = {}) {
    t.startGame(14);
    t.tick(30);
    t.platform.forceRandom({sign(first)});
    for (double value : later) t.platform.forceRandom({value});
    t.tick();
    ASSERT_EQ(t.m.GameState, 2);
    ASSERT_EQ(t.m.SubCount, first);
}

std::string officeCaption(const std::string& desk, int work, int efficiency, const std::string& clock) {
    return desk + " こなした仕事 " + std::to_string(work) + "　作業能率 " + std::to_string(efficiency) +
           "％　〆切まで " + clock + "時間";
}

TEST(OfficeGame, FirstCaptionShowsTheMenuTitleUntilTheFirstZOrX) {
    TestProgram t;
    t.m.MenuIndex = 14;
    t.tick();
    startWithSign(t, signUp);
    t.tick();
    EXPECT_EQ(t.caption(win::Fren), officeCaption("OH!仕事", 0, 0, "29.9"));
    t.key('C');
    EXPECT_EQ(t.caption(win::Fren), officeCaption("OH!仕事", 0, 3, "29.8"));
    t.key('Z');
    EXPECT_EQ(t.caption(win::Fren), officeCaption("[任　・％]", 1, 3, "29.8"));
}

TEST(OfficeGame, TheSignIsDrawnEveryFiveTicksWithoutReseeding) {
    TestProgram t;
    t.startGame(14);
    t.tick(30);
    EXPECT_EQ(t.platform.draws, 6) << "ticks 5 to 30 of the countdown";
    t.tick();
    EXPECT_EQ(t.platform.draws, 7) << "the starting tick";
    t.tick(4);
    EXPECT_EQ(t.platform.draws, 7);
    t.tick();
    EXPECT_EQ(t.platform.draws, 8);
    EXPECT_EQ(t.m.TickCount, 0);
    t.tick(293);
    ASSERT_EQ(t.m.GameState, 2);
    t.tick();  // the 300th tick of play
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.platform.draws, 6 + 60);
    EXPECT_EQ(t.platform.reseeds, 0);
    EXPECT_EQ(t.platform.captionHistory.back().text, officeCaption("ゆびさき横丁", 0, 0, "0.1"));
}

TEST(OfficeGame, DeskPictureFollowsTheKeyAndTheSign) {
    struct Case {
        int sign;
        char key;
        std::string desk;
    };
    const std::vector<Case> cases{
        {signUp, 'Z', "[任　・％]"},
        {signDown, 'Z', "[任　・　]"},
        {signUp, 'X', "[　務・％]"},
        {signDown, 'x', "[　務・　]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sign " << c.sign << " key " << c.key);
        TestProgram t;
        startWithSign(t, c.sign);
        t.key(c.key);
        EXPECT_EQ(t.m.DispText, c.desk);
        EXPECT_EQ(t.caption(win::Fren), officeCaption(c.desk, c.key == 'Z' ? 1 : 0, 0, "29.9"));
    }
}

TEST(OfficeGame, WorkCountsZAndXInTurn) {
    struct Case {
        std::string keys;
        int work;
    };
    for (const Case& c : {Case{"ZXZX", 4}, Case{"ZZX", 2}, Case{"XZ", 1}, Case{"ZXXZ", 3}, Case{"zxCzx", 4}}) {
        SCOPED_TRACE(c.keys);
        TestProgram t;
        startWithSign(t, signDown);
        for (char key : c.keys) t.key(key);
        EXPECT_EQ(t.m.Score, c.work);
    }
}

TEST(OfficeGame, CIsJudgedByTheCurrentSignNotTheOneShown) {
    TestProgram t;
    startWithSign(t, signUp, {sign(signDown)});
    t.key('Z');
    t.key('C');
    Fren& fren = t.window<Fren>(win::Fren);
    EXPECT_EQ(fren.Efficiency, 3);
    t.tick(5);  // the next draw takes the sign down; the desk still shows it up
    ASSERT_EQ(t.m.SubCount, signDown);
    t.key('C');
    t.key('C');
    EXPECT_EQ(fren.Efficiency, -1);
    EXPECT_EQ(t.caption(win::Fren), officeCaption("[任　・％]", 1, -1, "29.4"));
}

TEST(OfficeGame, SettlementIsWorkTimesEfficiencyRoundedDown) {
    struct Case {
        int work;
        int efficiency;
        int profit;
    };
    const std::vector<Case> cases{{50, 6, 3}, {7, -2, -1}, {100, 29, 28}, {40, 0, 0}, {0, -10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.work << " at " << c.efficiency << " %");
        TestProgram t;
        startWithSign(t, signDown);
        t.tick(298);
        Fren& fren = t.window<Fren>(win::Fren);
        t.m.Score = c.work;
        fren.Efficiency = static_cast<Int16>(c.efficiency);
        fren.ExpectX = 1;
        t.tick();  // the 300th tick of play
        ASSERT_EQ(t.platform.boxes.size(), 4u);
        EXPECT_EQ(t.platform.boxes[2].text, "結果　利益" + std::to_string(c.profit) + "万円");
        EXPECT_EQ(fren.Efficiency, 0);
        EXPECT_EQ(fren.ExpectX, 0);
    }
}

TEST(OfficeGame, AHundredPiecesAtTwentyNinePercentPlayedThroughGiveTwentyEight) {
    TestProgram t;
    startWithSign(t, signUp, {sign(signDown)});
    for (int press = 0; press < 11; ++press) t.key('C');  // +33
    for (int piece = 0; piece < 50; ++piece) {
        t.key('Z');
        t.key('X');
    }
    t.tick(5);
    t.key('C');
    t.key('C');  // -4
    t.tick(294);
    ASSERT_EQ(t.platform.boxes.size(), 4u);
    EXPECT_EQ(t.platform.boxes[2].text, "結果　利益28万円");
    EXPECT_EQ(t.platform.boxes[3].text, "新記録樹立！！！");
    EXPECT_EQ(t.m.Records(14), 28);
}

}  // namespace
}  // namespace yubisaki::testing
