// menu_test.cpp: the title-bar menu: caption, stepping, starting games, the quit prompts.
#include <gtest/gtest.h>

#include "core/keys.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

constexpr const char* collectionCaption = "右[Z]  ゆびさき横丁  左[C]　　決定[X]";

TEST(Menu, StartsOnTheCollectionTitleWithItsTimerRunning) {
    TestProgram t;
    EXPECT_EQ(t.caption(win::Fmain), collectionCaption);
    EXPECT_EQ(t.m.MenuIndex, 0);
    EXPECT_EQ(t.platform.timer(win::Fmain), 100);
    EXPECT_TRUE(t.platform.isShown(win::Fmain));
    EXPECT_EQ(t.platform.geometry[win::Fmain].width, 6855);
}

TEST(Menu, NewTitleReachesTheCaptionOnTheNextTick) {
    TestProgram t;
    t.key('c');
    EXPECT_EQ(t.m.MenuIndex, 1);
    EXPECT_EQ(t.caption(win::Fmain), collectionCaption);
    t.tick();
    EXPECT_EQ(t.caption(win::Fmain), "右[Z]  HAEタタキ  左[C]　　決定[X]");
}

TEST(Menu, WrapsAroundBothWays) {
    TestProgram t;
    t.key('Z');
    EXPECT_EQ(t.m.MenuIndex, 33);
    t.key('C');
    EXPECT_EQ(t.m.MenuIndex, 0);
}

TEST(Menu, AHeldKeyStepsOnceOnRelease) {
    TestProgram t;
    t.hold('C', 5);
    EXPECT_EQ(t.m.MenuIndex, 1);
}

TEST(Menu, KeysWhoseCodesAreLowerCaseLettersActAsThem) {
    struct Case {
        int code;
        int expectedIndex;
    };
    for (const Case& c : {Case{vk::f1 + 10, 33} /* F11 as Z */, Case{vk::numpad0 + 3, 1} /* 3 as C */}) {
        TestProgram t;
        t.keyUp(c.code);
        EXPECT_EQ(t.m.MenuIndex, c.expectedIndex) << c.code;
    }
    TestProgram t;
    t.m.MenuIndex = 8;
    t.keyUp(vk::f1 + 8);  // F9 as X
    EXPECT_EQ(t.m.GameNo, 8);
}

TEST(Menu, OtherKeysDoNothing) {
    TestProgram t;
    t.key('a');
    t.keyUp(vk::enter);
    EXPECT_EQ(t.m.MenuIndex, 0);
    EXPECT_TRUE(t.platform.boxes.empty());
}

TEST(Menu, XOnAGameOpensItsWindowAndShowsTheRules) {
    TestProgram t;
    t.m.MenuIndex = 33;
    t.key('X');
    EXPECT_FALSE(t.platform.isShown(win::Fmain));
    EXPECT_EQ(t.platform.timer(win::Fmain), 0);
    EXPECT_EQ(t.activeWindow(), win::Fneo);
    EXPECT_EQ(t.platform.timer(win::Fneo), 100);
    EXPECT_EQ(t.m.GameState, 1);
    EXPECT_EQ(t.m.GameNo, 33);
    EXPECT_EQ(t.m.TimeLeft, 3);
    EXPECT_EQ(t.boxTexts(), (std::vector<std::string>{"本格的野球ゲーム", "操作：投手時、Xで球種を変える",
                                                      "操作：野手時、投手が投げる前、Xでスイング変更",
                                                      "操作：野手時、投手が投げた後、Xでスイングする"}));
    EXPECT_FALSE(t.platform.boxes[0].title.has_value());
}

TEST(Menu, EveryGameOpensItsFamilyWindow) {
    const auto family = [](int game) {
        return game <= 7    ? win::Fhae
               : game <= 14 ? win::Fren
               : game <= 18 ? win::Fsec
               : game <= 23 ? win::Felse
               : game <= 32 ? win::FVS
                            : win::Fneo;
    };
    for (int game = 1; game <= 33; ++game) {
        TestProgram t;
        t.startGame(game);
        EXPECT_EQ(t.activeWindow(), family(game)) << game;
        EXPECT_EQ(t.platform.boxes.size(), game == 33 ? 4u : 1u) << game;
    }
}

TEST(Menu, QuitAnsweredNoStaysOnTheMenu) {
    TestProgram t;
    t.platform.answers = {answerNo};
    t.key('X');
    ASSERT_EQ(t.platform.boxes.size(), 1u);
    EXPECT_EQ(t.platform.boxes[0].text, "ゲームを終了しますか？");
    EXPECT_EQ(t.platform.boxes[0].title, "終了？");
    EXPECT_EQ(t.platform.boxes[0].buttons, Buttons::YesNo);
    EXPECT_FALSE(t.program.ended());
    EXPECT_TRUE(t.platform.isShown(win::Fmain));
    EXPECT_EQ(t.platform.timer(win::Fmain), 100);
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.GameNo, 0);
    EXPECT_EQ(t.m.MenuIndex, 0);
}

TEST(Menu, QuitAnsweredYesSavesAndEndsWithoutTheClosePrompt) {
    TestProgram t;
    t.m.Records(1) = 42;
    t.platform.answers = {answerYes};
    t.key('X');
    EXPECT_TRUE(t.program.ended());
    ASSERT_EQ(t.platform.boxes.size(), 2u);
    EXPECT_EQ(t.platform.boxes[1].text, "企画・製作　zenmai\r\n協力・編集　kobuna");
    EXPECT_EQ(t.platform.boxes[1].title, "スタッフ");
    EXPECT_EQ(t.recordsFileText().substr(0, 4), "42\r\n");
}

TEST(Menu, CloseBoxAnsweredNoShowsTheStaffAndEndsWithoutSaving) {
    TestProgram t;
    const std::string before = t.recordsFileText();
    t.m.Records(1) = 42;
    t.platform.answers = {answerNo};
    t.closeBox();
    EXPECT_TRUE(t.program.ended());
    ASSERT_EQ(t.platform.boxes.size(), 2u);
    EXPECT_EQ(t.platform.boxes[0].text, "ゲームをセーブして終了しますか？");
    EXPECT_EQ(t.platform.boxes[1].title, "スタッフ");
    EXPECT_EQ(t.recordsFileText(), before);
}

TEST(Menu, CloseBoxAnsweredYesSaves) {
    TestProgram t;
    t.m.Records(33) = 5;
    t.platform.answers = {answerYes};
    t.closeBox();
    EXPECT_TRUE(t.program.ended());
    EXPECT_NE(t.recordsFileText().find("\r\n5\r\n"), std::string::npos);
}

TEST(Menu, EventsAfterTheEndAreIgnored) {
    TestProgram t;
    t.platform.answers = {answerYes};
    t.key('X');
    const std::size_t boxes = t.platform.boxes.size();
    t.program.keyUp(win::Fmain, 'X', 0);
    t.program.tick(win::Fmain);
    EXPECT_EQ(t.platform.boxes.size(), boxes);
}

}  // namespace
}  // namespace yubisaki::testing
