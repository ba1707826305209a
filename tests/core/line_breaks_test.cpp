// line_breaks_test.cpp: the Japanese line-breaking rule that every box and panel wraps its text with.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/line_breaks.h"
#include "core/text.h"

namespace yubisaki {
namespace {

// Terminal columns, near enough: ASCII one, the rest two.
int columns(char32_t code) { return code < 0x80 ? 1 : 2; }

std::vector<std::string> wrapped(std::string_view text, int width) { return wrapLines(text, width, columns); }

int widthOf(std::string_view text) {
    int width = 0;
    while (!text.empty()) {
        const Utf8Start start = utf8Start(text);
        width += columns(start.code);
        text.remove_prefix(std::max<std::size_t>(start.length, 1));
    }
    return width;
}

struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

TEST(LineBreaks, KeepToJapaneseRules) {
    const std::vector<Case> cases = {
        // 。 would start the second line: the character before it goes along.
        {"あいうえお。", 10, {"あいうえ", "お。"}},
        {"あいうえ」か", 8, {"あいう", "え」か"}},
        {"あいうっか", 6, {"あい", "うっか"}},  // a small kana never starts a line
        {"あい「うえ", 6, {"あい", "「うえ"}},  // an opening bracket never ends one
        {"結果　YouWin！！", 8, {"結果　", "YouWin！", "！"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},  // a word longer than a line is cut
        {"ゆびさき横丁", 5, {"ゆび", "さき", "横丁"}},
        {"あ", 1, {"あ"}},  // wider than the line: a line of its own, never a hang
        {"", 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST(LineBreaks, KeepKeyNamesWholeAndPreferTheEndOfAPhrase) {
    const std::vector<Case> cases = {
        // The key name goes whole to the next line, never "[X" and "キー]".
        {"操作方法は→[Zキー]...１つ数字を上げる、[Xキー]...２つ",
         44,
         {"操作方法は→[Zキー]...１つ数字を上げる、", "[Xキー]...２つ"}},
        {"操作方法は→[Zキー・Xキー・Cキー]", 21, {"操作方法は→", "[Zキー・Xキー・Cキー]"}},
        // After "..." rather than inside the word after it.
        {"操作方法は→[Zキー]...左の数字", 16, {"操作方法は→", "[Zキー]...", "左の数字"}},
        // After 、 rather than inside 選択, where that leaves the line full enough.
        {"[Zキー]...左の数字選択、[Cキー]...右の数字選択", 30, {"[Zキー]...左の数字選択、", "[Cキー]...右の数字選択"}},
        {"左の数字を選択する", 10, {"左の数字を", "選択する"}},
        // A phrase end that would leave the line short is not taken.
        {"あ、いうえおかきくけこさしすせそ", 20, {"あ、いうえおかきくけ", "こさしすせそ"}},
        // A key name wider than the line is cut where the line is full.
        {"[Zキー・Xキー・Cキー]", 10, {"[Zキー・X", "キー・Cキ", "ー]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST(LineBreaks, BreakAtTheTextsOwnLineBreaks) {
    const std::vector<Case> cases = {
        {"企画・製作　zenmai\r\n協力・編集　kobuna", 40, {"企画・製作　zenmai", "協力・編集　kobuna"}},
        {"a\nb\rc", 40, {"a", "b", "c"}},
        {"a\r\n\r\nb", 40, {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.text;
}

TEST(LineBreaks, LoseNothingAndFitWhateverTheWidth) {
    const std::string text =
        "25を言っちゃいけないんです。操作方法は→[Zキー]...１つ数字を上げる、[Xキー]...２つ数字を上げる、"
        "[Cキー]...３つ数字を上げる。\r\n「abc」 (x) \xff end";
    for (int width = 1; width <= 120; ++width) {
        std::string joined;
        for (const std::string& line : wrapped(text, width)) {
            EXPECT_TRUE(widthOf(line) <= width || widthOf(line) == 2) << line << " in " << width;
            joined += line;
        }
        std::string unbroken = text;
        unbroken.erase(unbroken.find("\r\n"), 2);
        EXPECT_EQ(joined, unbroken) << width;
    }
}

TEST(LineBreaks, MeasureByTheCallersWidths) {
    // Pixels of a proportional font: the narrow "i" lets more of a line fit.
    const auto pixels = [](char32_t code) { return code == U'i' ? 3 : 10; };
    EXPECT_EQ(wrapLines("iiiiii ab", 30, pixels), (std::vector<std::string>{"iiiiii ", "ab"}));
    EXPECT_EQ(wrapLines("aaaa", 30, pixels), (std::vector<std::string>{"aaa", "a"}));
}

}  // namespace
}  // namespace yubisaki
