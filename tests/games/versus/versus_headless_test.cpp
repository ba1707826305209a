// versus_headless_test.cpp: whole versus games played through the scripting protocol.
#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

class VersusHeadless : public ::testing::Test {
protected:
    std::string recordsPath() const { return folder.file("records.txt"); }

    TemporaryFolder folder{"yubisaki-versus"};
};

std::vector<std::string> captionsOf(const HeadlessRun& run, const std::string& window) {
    std::vector<std::string> texts;
    for (const auto& event : run.only("caption"))
        if (event["win"] == window) texts.push_back(event["text"].get<std::string>());
    return texts;
}

// From the menu's first position, Z steps down to game `game`, X starts it and the countdown runs.
std::string startGame(int game) {
    std::string script;
    for (int position = 34; position > game; --position) script += "key Z\n";
    return script + "key X\ntick 31\n";
}

TEST_F(VersusHeadless, SlotWonWithThreeSevens) {
    const std::string script = startGame(24) +
                               "rand 0.7 0.7 0.7\ntick 5\nkey X\n"
                               "rand 0.1 0.75 0.4\ntick 5\nkey X\n"
                               "rand 0.2 0.3 0.72\ntick 5\nkey X\n"
                               "tick\nstate\n";
    const HeadlessRun run = runHeadlessScript(script, recordsPath());
    EXPECT_EQ(run.status, 0);
    // A caption event comes only when the text changes.
    const auto captions = captionsOf(run, "FVS");
    ASSERT_EQ(captions.size(), 37u);
    EXPECT_EQ(std::vector<std::string>(captions.begin() + 30, captions.end()),
              (std::vector<std::string>{"Ready?　0.0", "[０・０・０]", "[７・７・７]", "[７・７・４]",
                                        "[７・７・４]　なんと！リーチ！！", "[７・７・７]　なんと！リーチ！！",
                                        "[７・７・７]"}));
    const auto boxes = run.only("box");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0]["text"], "Ｘキーでスロットを止め、数字をそろえろ！！");
    EXPECT_EQ(boxes[1]["text"], "そこまでーーーー！");
    EXPECT_EQ(boxes[2]["text"], "結果　7でフィーバー！！");
    EXPECT_EQ(boxes[2]["title"], "成績");
    EXPECT_EQ(boxes[3]["text"], "今回の記録をセーブしました。");
    const auto state = run.only("state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["FVS"]["Reels"], nlohmann::json::parse("[0,0,0]"));
    EXPECT_EQ(state[0]["Records"][23], "7");
    EXPECT_EQ(state[0]["GameState"], 0);
    EXPECT_EQ(state[0]["active"], "Fmain");
}

TEST_F(VersusHeadless, Not25LostBySayingTwentyFive) {
    const std::string script = startGame(32) +
                               "rand 0.5\ntick\n"   // opening: 2
                               "rand 0.9\nkey X\n"  // 4, the computer 3: 7
                               "rand 0.1\nkey Z\n"  // 8, the computer 1: 9
                               "rand 0.5\nkey C\n"  // 12, the computer 2: 14
                               "rand 0.9\nkey X\n"  // 16, the computer 3: 19
                               "rand 0.5\nkey Z\n"  // 20, the computer 2: 22
                               "key Z\n"            // 23, the computer 1: 24
                               "key Z\n"            // 25: lost
                               "state\n";
    const HeadlessRun run = runHeadlessScript(script, recordsPath());
    EXPECT_EQ(run.status, 0);
    const auto captions = captionsOf(run, "FVS");
    const std::vector<std::string> counts(captions.begin() + 31, captions.end());
    std::vector<std::string> expected;
    for (int count : {2, 7, 9, 14, 19, 22, 24, 25})
        expected.push_back("現在カウント " + std::to_string(count) + "　あなたの番です。");
    EXPECT_EQ(counts, expected);
    const auto texts = run.boxTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"そこまでーーーー！", "結果　完敗・・・。"}));
    const auto state = run.only("state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["Records"][31], "0");
    EXPECT_EQ(state[0]["GameNo"], 0);
}

}  // namespace
}  // namespace yubisaki::testing
