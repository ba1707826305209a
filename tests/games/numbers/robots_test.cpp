// robots_test.cpp: games 21 and 22: the arrangements, right and wrong strikes, the norm and the time.
#include <array>

#include <gtest/gtest.h>

#include "games/numbers/felse.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

double arrangement(int number) { return drawFor(number, 6, 1); }

std::string felseCaption(const TestProgram& t) { return t.caption(win::Felse); }

// Starts a robot game the way a player does, with its title on the menu.
void startFromMenu(TestProgram& t, int game) {
    t.m.MenuIndex = static_cast<Int16>(game);
    t.tick();
    t.startGame(game);
}

std::string robotCaption(const char* robot, int time, int norm) {
    std::string text(robot);
    text.append("　タイム ").append(std::to_string(time)).append("　ノルマ ").append(std::to_string(norm));
    return text;
}

// The keys that strike the robot of an arrangement right, in order.
constexpr std::array<std::array<char, 3>, 6> rightKeys{{
    {'z', 'x', 'c'},
    {'z', 'c', 'x'},
    {'x', 'z', 'c'},
    {'c', 'z', 'x'},
    {'x', 'c', 'z'},
    {'c', 'x', 'z'},
}};

struct ArrangementCase {
    int game;
    int number;
    std::array<int, 3> order;
    std::array<const char*, 3> shown;  // at steps 1, 2 and 3
};

const ArrangementCase arrangementCases[] = {
    {21, 1, {1, 2, 3}, {"[Ａ・Ｂ・Ｃ]", "[　・Ｂ・Ｃ]", "[　・　・Ｃ]"}},
    {21, 2, {1, 3, 2}, {"[Ａ・Ｃ・Ｂ]", "[　・Ｃ・Ｂ]", "[　・Ｃ・　]"}},
    {21, 3, {2, 1, 3}, {"[Ｂ・Ａ・Ｃ]", "[Ｂ・　・Ｃ]", "[　・　・Ｃ]"}},
    {21, 4, {2, 3, 1}, {"[Ｂ・Ｃ・Ａ]", "[Ｂ・Ｃ・　]", "[　・Ｃ・　]"}},
    {21, 5, {3, 1, 2}, {"[Ｃ・Ａ・Ｂ]", "[Ｃ・　・Ｂ]", "[Ｃ・　・　]"}},
    {21, 6, {3, 2, 1}, {"[Ｃ・Ｂ・Ａ]", "[Ｃ・Ｂ・　]", "[Ｃ・　・　]"}},
    {22, 1, {1, 2, 3}, {"[Ｚ・Ｙ・Ｘ]", "[　・Ｙ・Ｘ]", "[　・　・Ｘ]"}},
    {22, 2, {1, 3, 2}, {"[Ｚ・Ｘ・Ｙ]", "[　・Ｘ・Ｙ]", "[　・Ｘ・　]"}},
    {22, 3, {2, 1, 3}, {"[Ｙ・Ｚ・Ｘ]", "[Ｙ・　・Ｘ]", "[　・　・Ｘ]"}},
    {22, 4, {2, 3, 1}, {"[Ｙ・Ｘ・Ｚ]", "[Ｙ・Ｘ・　]", "[　・Ｘ・　]"}},
    {22, 5, {3, 1, 2}, {"[Ｘ・Ｚ・Ｙ]", "[Ｘ・　・Ｙ]", "[Ｘ・　・　]"}},
    {22, 6, {3, 2, 1}, {"[Ｘ・Ｙ・Ｚ]", "[Ｘ・Ｙ・　]", "[Ｘ・　・　]"}},
};

TEST(Robots, EveryArrangementShowsAndClearsItsLettersInOrder) {
    for (const ArrangementCase& c : arrangementCases) {
        SCOPED_TRACE(::testing::Message() << "game " << c.game << " arrangement " << c.number);
        TestProgram t;
        t.startGame(c.game);
        t.platform.forceRandom({arrangement(c.number), arrangement(1)});
        t.runCountdown();
        Felse& felse = t.window<Felse>(win::Felse);
        const std::array<int, 3> order{felse.RobotOrder(1), felse.RobotOrder(2), felse.RobotOrder(3)};
        EXPECT_EQ(order, c.order);
        t.tick();
        EXPECT_EQ(felseCaption(t), robotCaption(c.shown[0], 2, 5));
        const auto& keys = rightKeys[static_cast<std::size_t>(c.number - 1)];
        t.key(keys[0]);
        EXPECT_EQ(felseCaption(t), robotCaption(c.shown[1], 2, 5));
        t.key(keys[1]);
        EXPECT_EQ(felseCaption(t), robotCaption(c.shown[2], 2, 5));
        t.key(keys[2]);  // the next robot is drawn; the cleared text stays until the next tick
        EXPECT_EQ(felseCaption(t), robotCaption(c.shown[2], 2, 4));
        EXPECT_EQ(felse.RobotStep, 1);
        EXPECT_EQ(t.m.RandVal, 1);
    }
}

TEST(Robots, AWholeGameTakesItsTicksPlusThreePerWrongKey) {
    TestProgram t;
    startFromMenu(t, 21);
    t.platform.forceRandom(
        {arrangement(3), arrangement(1), arrangement(6), arrangement(2), arrangement(5), arrangement(4)});
    t.runCountdown();
    EXPECT_EQ(felseCaption(t), "ABCロボ　タイム 1　ノルマ 5") << "the title stays until the second tick";
    const std::array<int, 5> played{3, 1, 6, 2, 5};
    for (std::size_t robot = 0; robot < played.size(); ++robot) {
        t.tick(2);
        const auto& keys = rightKeys[static_cast<std::size_t>(played[robot] - 1)];
        t.key(keys[0]);
        if (robot == 3) {
            EXPECT_EQ(felseCaption(t), "[　・Ｃ・Ｂ]　タイム 9　ノルマ 2");
            t.key(keys[0]);  // the cleared slot again
            t.key('a');      // no key of the game
        }
        t.key(keys[1]);
        t.key(keys[2]);
    }
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.Score, 14);
    t.tick();  // shows the drawn sixth robot, then ends
    EXPECT_EQ(t.platform.captionHistory.back().text, "[Ｂ・Ｃ・Ａ]　タイム 15　ノルマ 0");
    const auto boxes = t.boxTexts();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2], "結果　15年代物");
    EXPECT_EQ(boxes[3], "新記録樹立！！！");
    EXPECT_EQ(t.m.Records(21), 15);
    EXPECT_EQ(t.window<Felse>(win::Felse).RobotStep, 0);
}

TEST(Robots, KeysBeforeTheNextTickAreJudgedAgainstTheRobotNotYetShown) {
    TestProgram t;
    startFromMenu(t, 22);
    t.platform.forceRandom({arrangement(6)});
    t.runCountdown();
    EXPECT_EQ(felseCaption(t), "ZYXロボ　タイム 1　ノルマ 5");
    t.key('z');  // wrong for arrangement 6, which is not on show yet
    EXPECT_EQ(t.m.Score, 4);
    t.key('c');  // its first letter, Z on the right
    EXPECT_EQ(felseCaption(t), "[Ｘ・Ｙ・　]　タイム 4　ノルマ 5");
}

TEST(Robots, HeldKeyRepeatsHitTheClearedSlot) {
    TestProgram t;
    t.startGame(21);
    t.platform.forceRandom({arrangement(1), arrangement(4)});
    t.runCountdown();
    t.tick();
    t.hold('z', 3);  // right, then twice the cleared slot
    EXPECT_EQ(t.m.Score, 2 + 6);
    t.key('x');
    // The last letter; the repeats strike the next robot, whose first letter
    // is on the right, then its cleared slot.
    t.hold('c', 3);
    EXPECT_EQ(t.window<Felse>(win::Felse).RobotStep, 2);
    EXPECT_EQ(t.m.Score, 8 + 3);
}

TEST(Robots, ABrokenOffGameLeavesNoHalfStruckRobotForTheNext) {
    TestProgram t;
    t.startGame(21);
    t.platform.forceRandom({arrangement(1)});
    t.runCountdown();
    t.tick();
    t.key('z');
    Felse& felse = t.window<Felse>(win::Felse);
    ASSERT_EQ(felse.RobotStep, 2);
    t.closeBox();
    EXPECT_EQ(felse.RobotStep, 0);
    EXPECT_EQ(t.m.GameNo, 0);
    EXPECT_EQ(t.boxTexts().size(), 1u) << "no result";

    t.startGame(21);
    t.platform.forceRandom({arrangement(4)});
    t.runCountdown();
    EXPECT_EQ(t.m.TimeLeft, 5) << "the first tick draws a fresh robot";
    EXPECT_EQ(t.m.Score, 1);
    EXPECT_EQ(felse.RobotOrder(1), 2);
}

TEST(Robots, StrikesFasterThanTheTicksStillEndTheGame) {
    // Three right strikes on the drawn sixth robot before the tick that ends the game.
    TestProgram t;
    t.startGame(21);
    for (int robot = 0; robot < 7; ++robot) t.platform.forceRandom({arrangement(1)});
    t.runCountdown();
    for (int robot = 0; robot < 6; ++robot)
        for (char key : {'z', 'x', 'c'}) t.key(key);
    EXPECT_EQ(t.m.TimeLeft, -1);
    t.tick();
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.platform.boxes[2].text, "結果　2年代物");
    EXPECT_EQ(t.window<Felse>(win::Felse).RobotStep, 0);
}

TEST(Robots, RecordMustBeAboveZeroAndLower) {
    std::string file;
    for (int game = 1; game <= 33; ++game) {
        file += game == 22 ? "2" : "0";
        file += "\r\n";
    }
    TestProgram t(file);
    t.startGame(22);
    t.platform.forceRandom(
        {arrangement(1), arrangement(1), arrangement(1), arrangement(1), arrangement(1), arrangement(1)});
    t.runCountdown();
    for (int robot = 0; robot < 5; ++robot)
        for (char key : {'z', 'x', 'c'}) t.key(key);
    t.tick();
    EXPECT_EQ(t.platform.boxes[2].text, "結果　2年代物");
    EXPECT_EQ(t.platform.boxes[3].text, "現在の最高記録は2です｡");
}

}  // namespace
}  // namespace yubisaki::testing
