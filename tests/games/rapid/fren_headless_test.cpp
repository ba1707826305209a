// fren_headless_test.cpp: game 11 through the scripting protocol: a right count, then a wrong one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int done = 0; done < times; ++done) text += line;
    return text;
}

TEST(FrenHeadless, Game11SolvedOnceThenMissed) {
    const TemporaryFolder folder;
    const std::string records = folder.file("records.txt");
    // 0.03125 draws the first target 15; 0.96875 draws 30, so the second
    // target is 1 + 30.
    const std::string script = repeated("key C\n", 11) + "tick\nkey X\nrand 0.03125 0.96875\ntick 31\n" +
                               repeated("key X\n", 15) + "tick 49\nstate\ntick\nkey X\ntick 49\nstate\n";
    const HeadlessRun run = runHeadlessScript(script, records);
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> frenCaptions;
    for (const auto& event : run.only("caption"))
        if (event["win"] == "Fren") frenCaptions.push_back(event["text"]);
    ASSERT_GE(frenCaptions.size(), 33u);
    EXPECT_EQ(frenCaptions[30], "Ready?　0.0");
    EXPECT_EQ(frenCaptions[31], "15回、連打せよ！　残り時間 4.9");

    const auto states = run.only("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["SubCount"], "31");
    EXPECT_EQ(states[0]["Score"], "1");
    EXPECT_EQ(states[0]["LoopIdx2"], 1);
    EXPECT_EQ(states[0]["TimeLeft"], "5");
    EXPECT_EQ(states[0]["Fren"]["PressCount"], 0);
    EXPECT_EQ(states[1]["GameState"], 0);
    EXPECT_EQ(states[1]["Records"][10], "1");

    bool secondQuestionShown = false;
    for (const auto& text : frenCaptions) secondQuestionShown |= text == "31回、連打せよ！　残り時間 5.0";
    EXPECT_TRUE(secondQuestionShown);

    const std::vector<std::string> boxes{"Ｘキーを条件どうりに連DADADA!!", "正解！！次の問題にもチャレンジ！！",
                                         "そこまでーーーー！", "結果　1回", "新記録樹立！！！"};
    EXPECT_EQ(run.boxTexts(), boxes);
}

}  // namespace
}  // namespace yubisaki::testing
