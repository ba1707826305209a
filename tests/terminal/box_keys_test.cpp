// box_keys_test.cpp: keys on an open message box, and when the screen needs drawing.
#include <gtest/gtest.h>

#include "frontends/terminal/box_keys.h"
#include "frontends/terminal/input_decoder.h"
#include "frontends/terminal/screen_layout.h"
#include "frontends/terminal/screen_model.h"
#include "shell/fmain.h"
#include "support/window_names.h"

namespace yubisaki::terminal {
namespace {

namespace win = yubisaki::testing::win;

// The answer after typing `bytes` on a fresh box, if any.
std::optional<int> answerAfter(Buttons buttons, const std::string& bytes, bool kitty = false) {
    BoxFocus focus{buttons, 0};
    for (const InputEvent& event : decodeAll(bytes, kitty))
        if (const auto answer = boxKey(focus, event)) return answer;
    return std::nullopt;
}

TEST(BoxKeys, AnswersAndFocus) {
    struct Case {
        const char* what;
        Buttons buttons;
        std::string bytes;
        std::optional<int> answer;
    };
    const Case cases[] = {
        {"Enter on OK", Buttons::Ok, "\r", answerOk},
        {"Space on OK", Buttons::Ok, " ", answerOk},
        {"Esc dismisses OK", Buttons::Ok, "\x1b", answerOk},
        {"Z, X and C never dismiss", Buttons::Ok, "zxcZXC", std::nullopt},
        {"Y and N mean nothing on OK", Buttons::Ok, "yn", std::nullopt},
        {"Yes is focused first", Buttons::YesNo, "\r", answerYes},
        {"Right moves to No", Buttons::YesNo, "\x1b[C\r", answerNo},
        {"Tab moves to No", Buttons::YesNo, "\t ", answerNo},
        {"Right, Left back to Yes", Buttons::YesNo, "\x1b[C\x1b[D\r", answerYes},
        {"Y answers Yes", Buttons::YesNo, "y", answerYes},
        {"N answers No, whatever the focus", Buttons::YesNo, "\x1b[CN", answerNo},
        {"Esc does not answer a question", Buttons::YesNo, "\x1b", std::nullopt},
        {"mashed game keys answer nothing", Buttons::YesNo, "zxczxc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(answerAfter(c.buttons, c.bytes), c.answer) << c.what;
}

TEST(BoxKeys, ActOnPressNotOnRelease) {
    EXPECT_EQ(answerAfter(Buttons::Ok, "\x1b[13;1:3u", true), std::nullopt);
    EXPECT_EQ(answerAfter(Buttons::Ok, "\x1b[13u", true), answerOk);
    EXPECT_EQ(answerAfter(Buttons::YesNo, "\x1b[121u", true), answerYes);
}

TEST(ScreenModel, DrawsOnlyWhatChanged) {
    ScreenModel model;
    model.show(win::Fmain);
    model.setCaption(win::Fmain, "menu");
    ASSERT_TRUE(model.changed());
    model.drawn();

    model.setCaption(win::Fmain, "menu");  // the menu rewrites its caption every tick
    model.show(win::Fmain);
    EXPECT_FALSE(model.changed());

    model.setCaption(win::Fren, "hidden");  // not shown: nothing to draw
    EXPECT_FALSE(model.changed());
    model.show(win::Fren);
    EXPECT_TRUE(model.changed());
    EXPECT_EQ(model.active(), win::Fren);
    model.drawn();

    model.setCaption(win::Fren, "changed");
    EXPECT_TRUE(model.changed());
}

TEST(ScreenModel, ActiveWindowIsTheOneShownLast) {
    ScreenModel model;
    EXPECT_EQ(model.active(), std::nullopt);
    model.show(win::Fmain);
    model.show(win::Fhae);
    model.show(win::Fmain);
    EXPECT_EQ(model.active(), win::Fmain);
    model.hide(win::Fmain);
    EXPECT_EQ(model.active(), win::Fhae);
    model.setCaption(win::Fhae, "old");
    model.close(win::Fhae);
    EXPECT_EQ(model.active(), std::nullopt);
    EXPECT_EQ(model.caption(win::Fhae), "") << "a window opened again starts with no caption";
}

TEST(ScreenModel, KeyHelpSaysWhatTheKeysDoWhereThePlayerIs) {
    struct Case {
        const char* where;
        WindowId window;
        Whereabouts whereabouts;
        std::optional<OpenBox> box;
        std::string help;
    };
    const Case cases[] = {
        {"menu on a game", win::Fmain, {8, 0}, std::nullopt, "Z：前　C：次　X：決定　8／33　Esc：終了"},
        {"menu on the collection", win::Fmain, {0, 0}, std::nullopt, "Z：前　C：次　X：終了　Esc：終了"},
        {"menu on a game with kept replays",
         win::Fmain,
         {8, 0, false, false, true},
         std::nullopt,
         "Z：前　C：次　X：決定　8／33　R：リプレイ　Esc：終了"},
        {"game 8, X only", win::Fren, {8, 8}, std::nullopt, "X：操作　Esc：メニューに戻る"},
        {"game 9, Z and C", win::Fren, {9, 9}, std::nullopt, "Z・C：操作　Esc：メニューに戻る"},
        {"game 22, Z X C not its Y", win::Felse, {22, 22}, std::nullopt, "Z・X・C：操作　Esc：メニューに戻る"},
        {"game 33, X", win::Fneo, {33, 33}, std::nullopt, "X：操作　Esc：メニューに戻る"},
        {"OK box", win::Fmain, {}, OpenBox{"t", std::nullopt, {Buttons::Ok, 0}}, "Enter・Esc・Ctrl-C：閉じる"},
        {"save question",
         win::Fmain,
         {},
         OpenBox{std::string(saveAndQuitQuestion), "終了？", {Buttons::YesNo, 0}},
         "Y：保存して終了　N：保存せずに終了"},
        {"quit question",
         win::Fmain,
         {},
         OpenBox{std::string(quitQuestion), "終了？", {Buttons::YesNo, 0}},
         "Y：保存して終了　N：メニューに戻る"},
        {"question after Ctrl-C",
         win::Fmain,
         {},
         OpenBox{std::string(saveAndQuitQuestion), "終了？", {Buttons::YesNo, 0}, 0, true},
         "Y か N で答えてください　Y：保存して終了　N：保存せずに終了"},
        {"replay at the menu",
         win::Fmain,
         {8, 0, false, true},
         std::nullopt,
         "リプレイ中　Esc・Ctrl-C：リプレイを終わる"},
        {"replay of game 8",
         win::Fren,
         {8, 8, false, true},
         std::nullopt,
         "リプレイ中 連DADADA(中央連打）　Esc・Ctrl-C：リプレイを終わる"},
        {"a replay's box closes itself",
         win::Fren,
         {8, 8, false, true},
         OpenBox{"結果　5回", "成績", {Buttons::Ok, 0}},
         "リプレイ中 連DADADA(中央連打）　自動で閉じます　Esc・Ctrl-C：リプレイを終わる"},
    };
    for (const Case& c : cases) {
        for (const bool releases : {true, false}) {
            ScreenModel model;
            model.setKeyReleases(releases);
            model.show(c.window);
            if (c.box) model.openBox(*c.box);
            if (releases) {
                EXPECT_EQ(keyHelp(model, c.whereabouts), c.help) << c.where;
            }
            // Shorter forms for narrower screens, the shortest whole on the narrowest one.
            const std::vector<std::string> forms = keyHelpForms(model, c.whereabouts);
            for (std::size_t at = 1; at < forms.size(); ++at)
                EXPECT_LT(widthOf(forms[at]), widthOf(forms[at - 1])) << c.where << ": " << forms[at];
            EXPECT_LE(widthOf(forms.back()), leastColumns) << c.where << ": " << forms.back();
        }
    }
}

TEST(ScreenModel, KeyHelpSaysWhenHeldKeysRepeat) {
    ScreenModel model;
    model.show(win::Fmain);
    EXPECT_NE(keyHelp(model, {}).find("長押し"), std::string::npos);
    model.setKeyReleases(true);
    EXPECT_EQ(keyHelp(model, {}).find("長押し"), std::string::npos);
}

}  // namespace
}  // namespace yubisaki::terminal
