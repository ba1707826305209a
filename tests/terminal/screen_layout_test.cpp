// screen_layout_test.cpp: cutting and wrapping by display width, bars and boxes on terminals of every size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/screen_layout.h"
#include "core/text.h"
#include "shell/game_table.h"

namespace yubisaki::terminal {
namespace {

TEST(ScreenLayout, CutsBetweenCharactersNeverThroughAWideOne) {
    struct Case {
        const char* text;
        int columns;
        const char* cut;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"残り時間 9.9", 4, "残り"},
        {"残り時間 9.9", 5, "残り"},  // the third wide character would need columns 5 and 6
        {"Ready?　3.0", 7, "Ready?"},
        {"ｍ｡", 1, ""},  // full-width m takes two, the half-width stop one
        {"｡ｍ", 1, "｡"},
        {"abc", 0, ""},
        {"abc", -3, ""},
    };
    for (const Case& c : cases) {
        const std::string cut = cutToWidth(c.text, c.columns);
        EXPECT_EQ(cut, c.cut) << c.text << " in " << c.columns;
        EXPECT_LE(widthOf(cut), std::max(c.columns, 0));
    }
}

TEST(ScreenLayout, NothingThatReachesTheTerminalCanStartASequence) {
    EXPECT_EQ(shownText("a\x1b[2Jb\tc\x7f"), "a [2Jb c ");
    EXPECT_EQ(shownText("\xc2\x9b"
                        "x"),
              " x");                                                               // the one-byte CSI of C1
    EXPECT_EQ(shownText("\xff\xe3\x81"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");  // broken UTF-8
    EXPECT_EQ(shownText("ゆびさき"), "ゆびさき");
}

TEST(ScreenLayout, WrapsByTheSharedRuleInDisplayColumns) {
    // → is of ambiguous width: two columns where the terminal draws it wide.
    const std::string rule = "操作方法は→[Zキー]...左の数字";
    EXPECT_EQ(wrapLines(rule, 16), (std::vector<std::string>{"操作方法は→", "[Zキー]...", "左の数字"}));
    EXPECT_EQ(wrapLines("あいうえおか→き", 13), (std::vector<std::string>{"あいうえおか→", "き"}));
    EXPECT_EQ(wrapLines("あいうえおか→き", 13, AmbiguousWidth::Wide),
              (std::vector<std::string>{"あいうえおか", "→き"}));
    // What reaches the terminal is what it shows: a control is a blank of its own.
    EXPECT_EQ(wrapLines("a\x1b[2Jb", 40), (std::vector<std::string>{"a [2Jb"}));
}

TEST(ScreenLayout, WrapsAtLineBreaksAndByWidth) {
    struct Case {
        const char* text;
        int columns;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"企画・製作　zenmai\r\n協力・編集　kobuna", 40, {"企画・製作　zenmai", "協力・編集　kobuna"}},
        {"a\nb\rc", 40, {"a", "b", "c"}},
        {"a\r\n\r\nb", 40, {"a", "", "b"}},
        {"ゆびさき横丁", 5, {"ゆび", "さき", "横丁"}},
        {"abcdef", 4, {"abcd", "ef"}},
        {"あ", 1, {"あ"}},  // wider than the line: a line of its own, never a hang
        {"", 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapLines(c.text, c.columns), c.lines) << c.text;
}

TEST(ScreenLayout, BarIsCentredAtLeast71WideAndCutWithAnEllipsis) {
    const std::string menu = "右[Z]  ゆびさき横丁  左[C]　　決定[X]";
    struct Case {
        int columns;
        int left;
        int width;
    };
    const Case cases[] = {{80, 4, 71}, {71, 0, 71}, {200, 64, 71}, {40, 0, 40}, {20, 0, 20}};
    for (const Case& c : cases) {
        const BarLayout bar = layoutBar(menu, c.columns);
        EXPECT_EQ(bar.left, c.left) << c.columns;
        EXPECT_EQ(bar.width, c.width) << c.columns;
        EXPECT_EQ(bar.closeColumn, c.left + c.width - 2) << "the close box keeps the right end";
        EXPECT_LT(bar.captionColumn + widthOf(bar.caption), bar.closeColumn) << c.columns;
    }
    EXPECT_EQ(layoutBar(menu, 80).caption, menu);
    EXPECT_EQ(layoutBar(menu, 20).caption, "右[Z]  ゆび…");  // 13 columns between the icon and the close box

    // A caption longer than the narrowest bar widens it, where there is room.
    const std::string longCaption(90, 'x');
    EXPECT_EQ(layoutBar(longCaption, 120).width, 97);
    EXPECT_EQ(layoutBar(longCaption, 120).caption, longCaption);
    EXPECT_EQ(layoutBar("", 3).width, 3);  // narrower than its frame: no crash
}

// The longest caption of each kind, as the games write them.
constexpr const char* baseball = "[　　　　　　　]投　現在1回の表、0死、カウント0-0投球まであと5.1";
constexpr const char* flies = "[　・〇・×0]　ポイント-1　残り時間 58.0";

TEST(ScreenLayout, CutCaptionsKeepTheChangingPartAndShowTheCut) {
    struct Case {
        const char* text;
        int columns;
        AmbiguousWidth ambiguous;
        const char* shown;
    };
    const Case cases[] = {
        {baseball, 64, AmbiguousWidth::Narrow, baseball},
        {baseball, 40, AmbiguousWidth::Narrow, "[　　　　　　　]投　現在1回の表、0死…5.1"},
        {flies, 33, AmbiguousWidth::Narrow, "[　・〇・×0]　ポイント-1　残…58.0"},
        {flies, 33, AmbiguousWidth::Wide, "[　・〇・×0]　ポイント-1　…58.0"},
        {"残り時間 9.9   現在 12", 13, AmbiguousWidth::Narrow, "残り時間 9…12"},
        {"残り時間 9.9   現在 12", 4, AmbiguousWidth::Narrow, "…12"},
        {"Ready?　3.0", 6, AmbiguousWidth::Narrow, "Re…3.0"},
        {"右[Z]  ゆびさき横丁  左[C]", 12, AmbiguousWidth::Narrow, "右[Z]  ゆび…"},
        {"abc", 0, AmbiguousWidth::Narrow, ""},
    };
    for (const Case& c : cases) {
        const std::string shown = cutCaption(c.text, c.columns, c.ambiguous);
        EXPECT_EQ(shown, c.shown) << c.text << " in " << c.columns;
        EXPECT_LE(widthOf(shown, c.ambiguous), std::max(c.columns, 0)) << c.text;
    }
}

// The menu's caption is a title: cut at its end, never taken for a count
// (titles 10, 31, 32 and 33 hold digits, "１ボタン編").
TEST(ScreenLayout, MenuTitlesAreCutAtTheirEndNeverDropped) {
    for (const AmbiguousWidth ambiguous : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide}) {
        for (int game = 1; game <= gameCount; ++game) {
            const std::string title(gameOf(game).catalogue.title);
            const std::string menu = "右[Z]  " + title + "  左[C]　　決定[X]";
            for (const int columns : {20, 40, 60}) {
                const std::string shown = layoutBar(menu, columns, ambiguous, CaptionKind::title).caption;
                if (shown == menu) continue;
                ASSERT_TRUE(shown.ends_with(ellipsis)) << game << " at " << columns;
                const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
                EXPECT_EQ(menu.substr(0, kept.size()), kept) << "the start stays, game " << game << " at " << columns;
                if (columns == 40) {
                    EXPECT_GE(widthOf(kept, ambiguous), std::min(widthOf("右[Z]  " + title, ambiguous), 28))
                        << "the title is in sight, game " << game;
                }
            }
        }
    }
}

TEST(ScreenLayout, EveryCaptionFitsItsBarInBothAmbiguousWidths) {
    for (const AmbiguousWidth ambiguous : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide, AmbiguousWidth::Unknown}) {
        for (const char* caption : {baseball, flies}) {
            EXPECT_EQ(layoutBar(caption, 80, ambiguous).caption, caption) << "whole at 80 columns";
            for (int columns = 0; columns <= 90; ++columns) {
                const BarLayout bar = layoutBar(caption, columns, ambiguous);
                ASSERT_LE(bar.left + bar.width, std::max(columns, 0));
                if (bar.closeColumn < 0) continue;
                ASSERT_LE(bar.captionColumn + widthOf(bar.caption, ambiguous), bar.closeColumn) << columns;
                ASSERT_EQ(bar.closeColumn + widthOf(closeMark, ambiguous) + 1, bar.left + bar.width)
                    << "the × stays inside the bar at " << columns;
            }
        }
    }
}

TEST(ScreenLayout, BarStaysPutWhileItsCaptionChangesWidth) {
    // Baseball's clock goes from "あと3.1" to "あと3" as each pitch starts.
    const auto first = placeBar("投球まであと3.1", 80, std::nullopt);
    EXPECT_EQ(placeBar("投球まであと3", 80, first), first);
    EXPECT_EQ(placeBar(baseball, 80, first), first) << "the widest caption fits the least bar";
    const std::string wider(80, 'x');
    EXPECT_NE(placeBar(wider, 120, first), first) << "only a caption wider than the bar moves it";
    EXPECT_NE(placeBar("a", 60, first), first) << "a narrower screen places it anew";
}

TEST(ScreenLayout, BoxHasTitleTextAndButtons) {
    const BoxLayout ok = layoutBox("そこまでーーーー！", std::string_view("終了"), Buttons::Ok, 80, 24);
    EXPECT_EQ(ok.title, "終了");
    EXPECT_FALSE(ok.question);
    ASSERT_EQ(ok.buttons.size(), 1u);
    EXPECT_EQ(ok.buttons[0].answer, answerOk);
    EXPECT_EQ(ok.lines, std::vector<std::string>{"そこまでーーーー！"});
    EXPECT_EQ(ok.left, (80 - ok.width) / 2);
    EXPECT_EQ(ok.height, 6);
    EXPECT_EQ(buttonAt(ok, ok.buttons[0].column, ok.buttonRow), answerOk);
    EXPECT_EQ(buttonAt(ok, ok.buttons[0].column, ok.buttonRow - 1), std::nullopt);

    const BoxLayout untitled = layoutBox("text", std::nullopt, Buttons::Ok, 80, 24);
    EXPECT_EQ(untitled.title, programTitle);

    const BoxLayout question = layoutBox("ゲームを終了しますか？", std::string_view("終了？"), Buttons::YesNo, 80, 24);
    EXPECT_TRUE(question.question);
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_EQ(question.buttons[0].answer, answerYes);
    EXPECT_EQ(question.buttons[1].answer, answerNo);
    EXPECT_EQ(buttonAt(question, question.buttons[1].column + 1, question.buttonRow), answerNo);
    EXPECT_GT(question.buttons[1].column, question.buttons[0].column + question.buttons[0].width);
}

TEST(ScreenLayout, BoxStaysBelowTheBarsWhereThereIsRoom) {
    EXPECT_EQ(layoutBox("a", std::nullopt, Buttons::Ok, 80, 24, 9).top, 9);
    EXPECT_EQ(layoutBox("a", std::nullopt, Buttons::Ok, 80, 24, 2).top, 9) << "centred when that is lower";
    EXPECT_EQ(layoutBox("a", std::nullopt, Buttons::Ok, 80, 8, 5).top, 2) << "never past the bottom";
}

TEST(ScreenLayout, BoxFitsEveryTerminalSize) {
    const std::string text = "とにかくＸキーを連DADADA!!\r\n二行目の説明がここに入ります。もっと長い説明の行です。";
    for (int columns = 0; columns <= 90; ++columns) {
        for (int rows = 0; rows <= 30; ++rows) {
            const BoxLayout box = layoutBox(text, std::nullopt, Buttons::YesNo, columns, rows, rows / 2);
            ASSERT_GE(box.left, 0);
            ASSERT_GE(box.top, 0);
            ASSERT_LE(box.left + box.width, columns) << columns << "x" << rows;
            ASSERT_LE(box.top + box.height, std::max(rows, 0)) << columns << "x" << rows;
            // A wide character on a one-column line still gets its line; drawing cuts it.
            for (const std::string& line : box.lines) ASSERT_LE(widthOf(line), std::max(columns - 6, 2));
            if (columns >= 20 && rows >= 6) {
                ASSERT_FALSE(box.lines.empty()) << columns << "x" << rows;
                ASSERT_LT(box.buttonRow, box.top + box.height - 1) << "buttons inside the frame";
                // Every button whole inside the frame, in its short form where the long one does not fit.
                for (const ButtonLayout& button : box.buttons) {
                    ASSERT_GT(button.column, box.left) << columns << "x" << rows;
                    ASSERT_LT(button.column + button.width, box.left + box.width) << columns << "x" << rows;
                }
                // At 26 the long form fits unless the box is narrowed off the last cell.
                if (columns != 26) {
                    ASSERT_EQ(box.buttons[0].label, columns > 26 ? "[はい(Y)]" : "[Y]") << columns << "x" << rows;
                }
            }
        }
    }
}

TEST(ScreenLayout, BoxLeavesTheLastCellOfTheScreenInBothWidths) {
    // The canvas never writes the bottom right cell, so a frame there would lose its corner.
    const std::string text = "出でくる〇を叩き壊せ！操作方法は→[Zキー・Xキー・Cキー]";
    for (const AmbiguousWidth ambiguous : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide}) {
        for (int columns = 2; columns <= 90; ++columns) {
            for (int rows = 1; rows <= 30; ++rows) {
                const BoxLayout box = layoutBox(text, std::nullopt, Buttons::Ok, columns, rows, rows / 2, ambiguous);
                const std::string where = std::to_string(columns) + "x" + std::to_string(rows) +
                                          (ambiguous == AmbiguousWidth::Wide ? " wide" : " narrow");
                ASSERT_FALSE(box.top + box.height == rows && box.left + box.width == columns) << where;
                ASSERT_GE(box.width, std::min(columns - 1, 12)) << where << ": only one column less";
            }
        }
    }
}

TEST(ScreenLayout, StackOfBarsWithHelpUnderIt) {
    EXPECT_EQ(layoutStack(1, 24).firstBarRow, 1);
    EXPECT_EQ(layoutStack(1, 24).helpRow, 3);
    EXPECT_EQ(layoutStack(2, 24).helpRow, layoutStack(2, 24).firstBarRow + 3);
    EXPECT_EQ(layoutStack(1, 6).firstBarRow, 1);
    EXPECT_EQ(layoutStack(1, 4).firstBarRow, 0);
    EXPECT_EQ(layoutStack(1, 2).helpRow, -1) << "no room for the help";
}

}  // namespace
}  // namespace yubisaki::terminal
