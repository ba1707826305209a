// reaction_headless_test.cpp: a quick-draw game played end to end through the scripting protocol.
#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

TEST(ReactionHeadless, ChooseSlotFromMenuToRecord) {
    const TemporaryFolder folder("yubisaki-reaction");
    // Game 16: no signal in the starting tick, then the signal on the left;
    // one wrong key before the right one.
    std::string menuToSixteen;
    for (int step = 0; step < 16; ++step) menuToSixteen += "key C\n";
    const std::string played = menuToSixteen +
                               "key X\n"
                               "rand 0.5 0.005\n"
                               "tick 32\n"
                               "key C\n"
                               "tick 2\n"
                               "key Z\n"
                               "state\n"
                               "tick\n"
                               "state\n";
    const HeadlessRun run = runHeadlessScript(played, folder.file("records.Txt"));

    std::vector<std::string> fsecCaptions;
    for (const auto& event : run.only("caption"))
        if (event["win"] == "Fsec" && event["text"].get<std::string>().find("カウンター") != std::string::npos)
            fsecCaptions.push_back(event["text"]);
    EXPECT_EQ(fsecCaptions, (std::vector<std::string>{"[　・　・　] カウンター  0", "[！・？・？] カウンター  0",
                                                      "[！・？・？] カウンター  4", "[！・？・？] カウンター  5"}));
    const auto states = run.only("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["TimeLeft"], "0");
    EXPECT_EQ(states[0]["Score"], "5");
    EXPECT_EQ(states[0]["RandVal"], 1);
    EXPECT_EQ(states[1]["GameNo"], 0);
    EXPECT_EQ(states[1]["Score"], "0");
    EXPECT_EQ(states[1]["Records"][15], "5");
    const auto boxes = run.boxTexts();
    ASSERT_GE(boxes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(boxes.end() - 3, boxes.end()),
              (std::vector<std::string>{"そこまでーーーー！", "結果　5秒殺", "新記録樹立！！！"}));
}

}  // namespace
}  // namespace yubisaki::testing
