// fhae_headless_test.cpp: a whole game 1 through the scripting protocol, with the draw forced.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

TEST(FhaeHeadless, Game1FromTheMenuToTheRecord) {
    const TemporaryFolder folder;
    const std::string records = folder.file("records.txt");
    // 0.1875 draws pattern 2, a fly on the left; the countdown takes 31
    // ticks, the first draw comes 4 ticks into play.
    const HeadlessRun run = runHeadlessScript(
        "key C\ntick\nkey X\nrand 0.1875\ntick 31\ntick 4\nkey Z\nkey X\nkey z\nstate\ntick 594\nstate\ntick\nstate\n",
        records);
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> fhaeCaptions;
    for (const auto& event : run.only("caption"))
        if (event["win"] == "Fhae") fhaeCaptions.push_back(event["text"]);
    ASSERT_GE(fhaeCaptions.size(), 35u);
    EXPECT_EQ(fhaeCaptions[0], "Ready?　3.0");
    EXPECT_EQ(fhaeCaptions[30], "Ready?　0.0");
    EXPECT_EQ(fhaeCaptions[31], "[ハエ・　　・　　]　ポイント 0　残り時間 59.5");
    EXPECT_EQ(fhaeCaptions[32], "[ハエ・　　・　　]　ポイント 1　残り時間 59.5");
    EXPECT_EQ(fhaeCaptions[33], "[ハエ・　　・　　]　ポイント 0　残り時間 59.5");
    EXPECT_EQ(fhaeCaptions[34], "[ハエ・　　・　　]　ポイント 1　残り時間 59.5");

    const auto states = run.only("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["Score"], "1");
    EXPECT_EQ(states[0]["SubCount"], "2");
    EXPECT_EQ(states[0]["DispText"], "[ハエ・　　・　　]");
    EXPECT_EQ(states[1]["GameState"], 2);
    EXPECT_EQ(states[1]["TimeLeft"], "0.1");
    EXPECT_EQ(states[2]["GameState"], 0);
    EXPECT_EQ(states[2]["GameNo"], 0);
    EXPECT_EQ(states[2]["Records"][0], "1");

    const std::vector<std::string> boxes{"出でくるハエをぶっつぶせ！操作方法は→[Zキー・Xキー・Cキー]",
                                         "そこまでーーーー！", "結果　1匹殺", "新記録樹立！！！"};
    EXPECT_EQ(run.boxTexts(), boxes);
    EXPECT_EQ(states[2]["shown"], nlohmann::json::array({"Fmain"}));
}

}  // namespace
}  // namespace yubisaki::testing
