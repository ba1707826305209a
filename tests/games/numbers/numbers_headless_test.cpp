// numbers_headless_test.cpp: a robot game and a launch played end to end through the scripting protocol.
#include <algorithm>

#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

std::string menuTo(int game) {
    std::string keys;
    for (int step = 0; step < game; ++step) keys += "key C\n";
    return keys + "tick\nkey X\n";  // the menu shows the title before X
}

std::vector<std::string> felseCaptions(const HeadlessRun& run) {
    std::vector<std::string> texts;
    for (const auto& event : run.only("caption"))
        if (event["win"] == "Felse") texts.push_back(event["text"]);
    return texts;
}

TEST(NumbersHeadless, RobotGameFromMenuToRecord) {
    // Arrangement 6 first, then arrangement 1 for every robot after it.
    std::string script = menuTo(22) + "rand 0.9 0.1 0.1 0.1 0.1 0.1\ntick 31\ntick\nkey C\nkey X\nkey Z\n";
    for (int robot = 2; robot <= 5; ++robot) script += "key Z\nkey X\nkey C\n";
    script += "state\ntick\nstate\n";
    const TemporaryFolder folder("yubisaki-robots");
    const HeadlessRun run = runHeadlessScript(script, folder.file("records.Txt"));

    const auto captions = felseCaptions(run);
    const auto shows = [&](const std::string& text) {
        return std::find(captions.begin(), captions.end(), text) != captions.end();
    };
    EXPECT_TRUE(shows("ZYXロボ　タイム 1　ノルマ 5"));
    EXPECT_TRUE(shows("[Ｘ・Ｙ・Ｚ]　タイム 2　ノルマ 5"));
    EXPECT_TRUE(shows("[Ｘ・Ｙ・　]　タイム 2　ノルマ 5"));
    EXPECT_TRUE(shows("[Ｘ・　・　]　タイム 2　ノルマ 5"));
    EXPECT_TRUE(shows("[　・　・Ｘ]　タイム 2　ノルマ 0"));
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.back(), "[Ｚ・Ｙ・Ｘ]　タイム 3　ノルマ 0");

    const auto states = run.only("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["TimeLeft"], "0");
    EXPECT_EQ(states[0]["Score"], "2");
    EXPECT_EQ(states[0]["Felse"]["RobotStep"], 1);
    EXPECT_EQ(states[0]["Felse"]["RobotOrder"], nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(states[1]["Felse"]["RobotStep"], 0);
    EXPECT_EQ(states[1]["GameNo"], 0);
    EXPECT_EQ(states[1]["Records"][21], "3");
    const auto boxes = run.boxTexts();
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(boxes.end() - 3, boxes.end()),
              (std::vector<std::string>{"そこまでーーーー！", "結果　3年代物", "新記録樹立！！！"}));
}

TEST(NumbersHeadless, LaunchWithHeldXGoesOverTheEdge) {
    const std::string script = menuTo(23) + "tick 31\nhold X 21\ntick 49\nstate\ntick 104\nstate\n";
    const TemporaryFolder folder("yubisaki-launch");
    const HeadlessRun run = runHeadlessScript(script, folder.file("records.Txt"));

    const auto states = run.only("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["TimeLeft"], "5656");
    EXPECT_EQ(states[0]["SubCount"], "104");
    EXPECT_EQ(states[1]["GameState"], 0);
    EXPECT_EQ(felseCaptions(run).back(), "ガケップチまであと-3m ");
    const auto boxes = run.boxTexts();
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(boxes.end() - 3, boxes.end()),
        (std::vector<std::string>{"そこまでーーーー！", "結果　おらは死んじまっただー", "現在の最高記録は999です｡"}));
}

}  // namespace
}  // namespace yubisaki::testing
