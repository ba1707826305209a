// hurry_test.cpp: game 12, a request for the left, middle or right key every 10 ticks.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

double request(int number) { return drawFor(number, 3, 1); }

// Game 12 up to its starting tick, whose draw shows `first`. The count of
// ticks also draws during the countdown, so the forced draw comes last.
void startWithRequest(TestProgram& t, int first, std::initializer_list<double> later = {}) {
    t.startGame(12);
    t.tick(30);
    t.platform.forceRandom({request(first)});
    for (double value : later) t.platform.forceRandom({value});
    t.tick();
    ASSERT_EQ(t.m.GameState, 2);
}

std::string hurryCaption(const std::string& request, int points, const std::string& clock) {
    return request + "　ポイント " + std::to_string(points) + "　残り時間 " + clock;
}

TEST(HurryGame, TheCountDrawsEveryTenTicksFromTheCountdownOn) {
    TestProgram t;
    t.startGame(12);
    t.tick(30);
    EXPECT_EQ(t.platform.reseeds, 3) << "ticks 10, 20 and 30 of the countdown";
    EXPECT_EQ(t.m.GameState, 1);
    t.platform.forceRandom({request(2)});
    t.tick();  // starting tick: the count is set to 9 and reaches 10 at once
    EXPECT_EQ(t.platform.reseeds, 4);
    EXPECT_EQ(t.m.TickCount, 0);
    EXPECT_EQ(t.m.SubCount, 2);
    EXPECT_EQ(t.m.DispText, "中連打！！");
    t.tick(9);
    EXPECT_EQ(t.platform.reseeds, 4);
    t.tick();
    EXPECT_EQ(t.platform.reseeds, 5);
    t.tick(588);
    ASSERT_EQ(t.m.GameState, 2);
    t.tick();  // the 600th tick of play
    EXPECT_EQ(t.platform.reseeds, 4 + 59);
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.boxTexts()[2], "結果　0回");
}

TEST(HurryGame, FirstCaptionOfPlayAlreadyShowsARequest) {
    for (int number : {1, 2, 3}) {
        TestProgram t;
        t.m.MenuIndex = 12;
        t.tick();  // the menu shows the game's title
        startWithRequest(t, number);
        t.tick();
        constexpr std::array<const char*, 3> texts{"左連打！！", "中連打！！", "右連打！！"};
        EXPECT_EQ(t.caption(win::Fren), hurryCaption(texts[static_cast<std::size_t>(number - 1)], 0, "59.9"));
    }
}

TEST(HurryGame, TheAskedKeyScoresAndTheOthersCost) {
    struct Case {
        int request;
        char key;
        int points;
    };
    const std::vector<Case> cases{
        {1, 'Z', 1},  {1, 'X', -1}, {1, 'C', -1}, {2, 'Z', -1}, {2, 'x', 1},
        {2, 'C', -1}, {3, 'Z', -1}, {3, 'X', -1}, {3, 'c', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "request " << c.request << " key " << c.key);
        TestProgram t;
        startWithRequest(t, c.request);
        t.tick();
        t.key(c.key);
        t.key(c.key);
        EXPECT_EQ(t.m.Score, 2 * c.points);
        EXPECT_EQ(t.caption(win::Fren), hurryCaption(t.m.DispText, 2 * c.points, "59.8"));
    }
}

TEST(HurryGame, AKeyIsJudgedByTheNewRequestBeforeItIsShown) {
    TestProgram t;
    startWithRequest(t, 1, {request(3)});
    t.tick(10);  // the 11th tick of play draws request 3 after its caption
    EXPECT_EQ(t.caption(win::Fren), hurryCaption("左連打！！", 0, "59.0"));
    t.key('C');
    EXPECT_EQ(t.m.Score, 1);
    EXPECT_EQ(t.caption(win::Fren), hurryCaption("右連打！！", 1, "58.9"));
}

TEST(HurryGame, WrongKeysCanTakeTheResultBelowZero) {
    TestProgram t;
    startWithRequest(t, 2);
    for (char key : std::string("XZCZ")) t.key(key);
    t.tick(599);
    ASSERT_EQ(t.platform.boxes.size(), 4u);
    EXPECT_EQ(t.platform.boxes[2].text, "結果　-2回");
    EXPECT_EQ(t.platform.boxes[3].text, "現在の最高記録は0です｡");
}

}  // namespace
}  // namespace yubisaki::testing
