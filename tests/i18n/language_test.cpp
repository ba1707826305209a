// language_test.cpp: the program in English, as a player who reads no Japanese meets it, and the
// headless texts that stay Japanese whatever the system's language.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "core/localized.h"
#include "core/text.h"
#include "shell/replay.h"
#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

// Kana, kanji and the full-width forms: what a reader of English cannot read.
bool hasJapanese(std::string_view text) {
    while (!text.empty()) {
        const Utf8Start start = utf8Start(text);
        if (start.kind != Utf8Start::Kind::character) return true;  // not even sound UTF-8
        const char32_t code = start.code;
        if ((code >= 0x3000 && code <= 0x30ff) || (code >= 0x4e00 && code <= 0x9fff) ||
            (code >= 0xff01 && code <= 0xff9f))
            return true;
        text.remove_prefix(start.length);
    }
    return false;
}

// Game 1 from the menu to its end: 60 seconds of ticks, a few strikes.
const std::string flyGame = "key C\nkey X\ntick 31\nrand 0.3\ntick 5\nkey Z\nkey X\ntick 600\nclose\nno\n";

std::string lastCaption(const HeadlessRun& run) {
    const auto captions = run.only("caption");
    return captions.empty() ? "" : captions.back()["text"].get<std::string>();
}

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        setenv(name, value, 1);
    }
    ~EnvironmentVariable() {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

TEST(English, AGameOfFlySwattingReadsInEnglishFromRulesToRecord) {
    TemporaryFolder folder;
    const HeadlessRun run = runHeadlessScript(flyGame, folder.file("r.txt"), "--lang en --seed 1");
    const auto boxes = run.boxTexts();
    ASSERT_GE(boxes.size(), 4U);
    EXPECT_EQ(boxes[0].rfind("Swat every fly", 0), 0U) << boxes[0];
    for (const std::string& text : boxes) EXPECT_FALSE(hasJapanese(text)) << text;
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Time's uuuup!"), boxes.end());
    bool result = false;
    for (const std::string& text : boxes)
        result = result || std::regex_match(text, std::regex("Result: -?\\d+ flies swatted"));
    EXPECT_TRUE(result);
    for (const auto& caption : run.only("caption")) {
        const std::string text = caption["text"];
        EXPECT_FALSE(hasJapanese(text)) << text;
    }
}

TEST(English, TheRecordsFileIsTheSameInEitherLanguage) {
    TemporaryFolder english;
    TemporaryFolder japanese;
    runHeadlessScript(flyGame + "key Z\nkey X\nyes\n", english.file("r.txt"), "--lang en --seed 1");
    runHeadlessScript(flyGame + "key Z\nkey X\nyes\n", japanese.file("r.txt"), "--lang ja --seed 1");
    const std::string records = fileText(english.file("r.txt"));
    EXPECT_FALSE(records.empty());
    EXPECT_EQ(records, fileText(japanese.file("r.txt")));
}

TEST(English, ARecordsFileThatCannotBeUsedIsToldInEnglish) {
    struct Case {
        std::string contents;
        const char* start;
    };
    const Case cases[] = {
        {"12\r\nnot a number\r\n", "The records file was damaged.\r\n"},
        {std::string(70000, '1'), "The records file was damaged.\r\n"},
    };
    for (const Case& one : cases) {
        TemporaryFolder folder;
        const std::string records = folder.file("r.txt");
        std::ofstream(records, std::ios::binary) << one.contents;
        const auto boxes = runHeadlessScript("", records, "--lang en").boxTexts();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].rfind(one.start, 0), 0U) << boxes[0];
        EXPECT_NE(boxes[0].find(records + ".bak"), std::string::npos) << boxes[0];
        EXPECT_FALSE(hasJapanese(boxes[0])) << boxes[0];
    }
    // A folder where the file should be: told with the reason in English too.
    TemporaryFolder unreadable;
    std::filesystem::create_directory(unreadable.file("r.txt"));
    const auto told = runHeadlessScript("", unreadable.file("r.txt"), "--lang en").boxTexts();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0],
              "The records file could not be read.\r\n" + unreadable.file("r.txt") +
                  "\r\nReason: not a plain file\r\nStarting with the default records. Nothing is saved to this file.");
    // Japanese as it always was.
    TemporaryFolder folder;
    std::ofstream(folder.file("r.txt"), std::ios::binary) << "12\r\nnot a number\r\n";
    const auto boxes = runHeadlessScript("", folder.file("r.txt")).boxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "記録ファイルが壊れていました。\r\n" + folder.file("r.txt") +
                            "\r\n読めた記録1件を使い、残りは初期値にします。\r\n元のファイルは " +
                            folder.file("r.txt") + ".bak に残しました。");
}

TEST(English, AReplayThatCannotBePlayedIsToldInEnglish) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    const std::string bad = folder.file("bad.txt");
    std::ofstream(bad, std::ios::binary) << "key X\nfrobnicate\n";
    {
        const ScopedLanguage english("en");
        EXPECT_EQ(findReplay(records, bad).problem, "The replay file " + bad +
                                                        ", line 2 cannot be played (an unknown command, or the wrong "
                                                        "number of arguments): frobnicate");
        EXPECT_EQ(findReplay(records, folder.file("none.txt")).problem,
                  "No such replay file: " + folder.file("none.txt"));
        EXPECT_EQ(findReplay(records, "99").problem, "The history has no game 99 (it goes up to 0).");
    }
    EXPECT_EQ(findReplay(records, bad).problem,
              "再生ファイル " + bad + " の2行目は再生できません（知らない命令か、引数の数が合いません）: frobnicate");
}

TEST(English, HeadlessStaysJapaneseOnAnEnglishSystemUnlessAsked) {
    const EnvironmentVariable lang("LANG", "en_US.UTF-8");
    const EnvironmentVariable language("LANGUAGE", "en");
    TemporaryFolder folder;
    EXPECT_EQ(lastCaption(runHeadlessScript("", folder.file("r.txt"))), "右[Z]  ゆびさき横丁  左[C]　　決定[X]");
    EXPECT_EQ(lastCaption(runHeadlessScript("", folder.file("r.txt"), "--lang en")),
              "< [Z]  Yubisaki Alley  [C] >   Play [X]");
    EXPECT_EQ(lastCaption(runHeadlessScript("", folder.file("r.txt"), "--lang=ja")),
              "右[Z]  ゆびさき横丁  左[C]　　決定[X]");
}

TEST(English, ALanguageWithoutACatalogIsRefused) {
    TemporaryFolder folder;
    const HeadlessRun run = runHeadlessScript("", folder.file("r.txt"), "--lang xx");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.events.empty());
}

}  // namespace
}  // namespace yubisaki::testing
