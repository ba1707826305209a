// pencil_test.cpp: games 28 to 30, the three face tables, the two boxes, the end by HP.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

constexpr int attack = 1, balance = 2, defense = 3;

// The computer's next throw: its pencil type and its face.
void computerThrows(TestProgram& t, int type, int face) {
    forceWhole(t, 3, 1, {type});
    forceWhole(t, 6, 1, {face});
}

// The player's pencil shows `face` on the next tick.
void playerRolls(TestProgram& t, int face) {
    forceWhole(t, 6, 1, {face});
    t.tick();
}

struct FaceCase {
    int type, face;
    const char* text;
    int opponentLoss;  // HP the thrower's opponent loses
    int throwerGain;   // HP the thrower heals
};

const FaceCase faces[] = {
    {attack, 1, "ミス！", 0, 0},       {attack, 2, "ミス！", 0, 0},     {attack, 3, "ミス！", 0, 0},
    {attack, 4, "相手に10", 10, 0},    {attack, 5, "相手に50", 50, 0},  {attack, 6, "相手に50", 50, 0},
    {balance, 1, "ミス！", 0, 0},      {balance, 2, "相手に30", 30, 0}, {balance, 3, "相手に30", 30, 0},
    {balance, 4, "相手に30", 30, 0},   {balance, 5, "相手に40", 40, 0}, {balance, 6, "相手に40", 40, 0},
    {defense, 1, "自分30回復", 0, 30}, {defense, 2, "相手に20", 20, 0}, {defense, 3, "相手に20", 20, 0},
    {defense, 4, "相手に20", 20, 0},   {defense, 5, "相手に20", 20, 0}, {defense, 6, "相手に20", 20, 0},
};

TEST(Pencil, ThePlayersFaceByTheGamesPencilType) {
    for (const FaceCase& c : faces) {
        TestProgram t;
        t.startPlaying(27 + c.type);
        playerRolls(t, c.face);
        EXPECT_EQ(fvs(t).PencilFace(1), c.face);
        EXPECT_EQ(t.caption(win::FVS), std::string("残りHP 200  ") + c.text + "  相手残りHP 200")
            << c.type << "/" << c.face;
        computerThrows(t, attack, 1);  // a miss
        t.key('X');
        EXPECT_EQ(t.m.TimeLeft, 200 - c.opponentLoss) << c.type << "/" << c.face;
        EXPECT_EQ(t.m.Score, 200 + c.throwerGain) << c.type << "/" << c.face;
        ASSERT_EQ(t.platform.boxes.size(), 3u);
        EXPECT_EQ(t.platform.boxes[1].text, c.text);
        EXPECT_EQ(t.platform.boxes[1].title, "Player Tune");
    }
}

TEST(Pencil, TheComputersFaceByItsDrawnType) {
    // In the attack game: the computer's pencil type does not depend on the game.
    for (const FaceCase& c : faces) {
        TestProgram t;
        t.startPlaying(28);
        playerRolls(t, 1);  // a miss
        computerThrows(t, c.type, c.face);
        t.key('X');
        EXPECT_EQ(fvs(t).EnemyPencilType, c.type);
        EXPECT_EQ(fvs(t).PencilFace(2), c.face);
        EXPECT_EQ(t.m.Score, 200 - c.opponentLoss) << c.type << "/" << c.face;
        EXPECT_EQ(t.m.TimeLeft, 200 + c.throwerGain) << c.type << "/" << c.face;
        EXPECT_EQ(t.m.DispText, c.text);
        ASSERT_EQ(t.platform.boxes.size(), 3u);
        EXPECT_EQ(t.platform.boxes[2].text, c.text);
        EXPECT_EQ(t.platform.boxes[2].title, "Enemy Tune");
    }
}

TEST(Pencil, TheCaptionWaitsForTheNextRoll) {
    TestProgram t;
    t.startPlaying(29);
    playerRolls(t, 5);
    std::vector<std::string> captionsAtBoxes;
    t.platform.onBox = [&](const Box&) { captionsAtBoxes.push_back(t.caption(win::FVS)); };
    computerThrows(t, balance, 2);
    t.key('X');
    const std::string before = "残りHP 200  相手に40  相手残りHP 200";
    EXPECT_EQ(captionsAtBoxes, (std::vector<std::string>{before, before}));
    playerRolls(t, 1);
    EXPECT_EQ(t.caption(win::FVS), "残りHP 170  ミス！  相手残りHP 160");
}

TEST(Pencil, HpHasNoUpperLimit) {
    TestProgram t;
    t.startPlaying(30);
    for (int heal = 0; heal < 3; ++heal) {
        playerRolls(t, 1);
        computerThrows(t, defense, 1);
        t.key('X');
    }
    playerRolls(t, 2);
    EXPECT_EQ(t.caption(win::FVS), "残りHP 290  相手に20  相手残りHP 290");
}

TEST(Pencil, ZAndCDoNothing) {
    TestProgram t;
    t.startPlaying(28);
    playerRolls(t, 5);
    t.key('Z');
    t.key('C');
    EXPECT_EQ(t.platform.boxes.size(), 1u);
    EXPECT_EQ(t.m.TimeLeft, 200);
}

TEST(Pencil, FourBigHitsWinOnTheNextTick) {
    TestProgram t;
    t.startPlaying(28);
    for (int hit = 0; hit < 4; ++hit) {
        playerRolls(t, 6);
        computerThrows(t, attack, 4);
        t.key('X');
    }
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.Score, 160);  // the computer answered the last throw too
    EXPECT_EQ(t.m.GameState, 2);
    playerRolls(t, 3);
    EXPECT_EQ(lastCaption(t), "残りHP 160  ミス！  相手残りHP 0");
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　160差でYouWin！！", "新記録樹立！！！"}));
    EXPECT_EQ(t.m.Records(28), 160);
    EXPECT_EQ(t.m.Records(29), 0);
    expectBackAtTheMenu(t);
}

TEST(Pencil, BothDownReadsAsALossWithTheComputersHp) {
    TestProgram t;
    t.startPlaying(29);
    t.m.TimeLeft = 30;
    t.m.Score = 40;
    playerRolls(t, 5);              // 40: the computer to -10
    computerThrows(t, balance, 6);  // 40: the player to 0
    t.key('X');
    t.tick();
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　-10差でYouLose・・・。",
                                                     "現在の最高記録は0です｡"}));
}

TEST(Pencil, TheComputersHitsAloneLose) {
    TestProgram t;
    t.startPlaying(30);
    for (int hit = 0; hit < 4; ++hit) {
        playerRolls(t, 1);  // heal 30
        computerThrows(t, attack, 5);
        t.key('X');
    }
    EXPECT_EQ(t.m.Score, 120);
    for (int hit = 0; hit < 3; ++hit) {
        playerRolls(t, 2);  // 20 on the computer
        computerThrows(t, attack, 6);
        t.key('X');
    }
    EXPECT_EQ(t.m.Score, -30);
    playerRolls(t, 4);
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　140差でYouLose・・・。",
                                                     "現在の最高記録は0です｡"}));
}

}  // namespace
}  // namespace yubisaki::testing
