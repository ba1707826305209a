// caption_fit_test.cpp: English captions take no more columns than the Japanese ones of the same
// window, so every bar laid out for the Japanese texts holds them whole.
#include <algorithm>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

#include "frontends/terminal/screen_layout.h"
#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

// A few seconds of each game, with every key, then its close box.
std::string playOf(int game) {
    std::string script;
    for (int step = 0; step < game; ++step) script += "key C\n";
    script += "key X\ntick 31\n";
    for (int round = 0; round < 6; ++round) script += "key Z\ntick 3\nkey X\ntick 3\nkey C\ntick 3\nhold X 3\ntick 5\n";
    return script + "close\n";
}

// The widest caption of each window, over every game.
std::map<std::string, int> widestCaptions(const std::string& language) {
    std::map<std::string, int> widest;
    TemporaryFolder folder;
    for (int game = 1; game <= 33; ++game) {
        const HeadlessRun run = runHeadlessScript(playOf(game), folder.file("r.txt"), "--seed 3 --lang " + language);
        for (const auto& caption : run.only("caption")) {
            int& width = widest[caption["win"].get<std::string>()];
            width = std::max(width, terminal::widthOf(caption["text"].get<std::string>()));
        }
    }
    return widest;
}

TEST(CaptionFit, EnglishCaptionsAreNoWiderThanTheJapaneseOfTheirWindow) {
    const auto japanese = widestCaptions("ja");
    const auto english = widestCaptions("en");
    ASSERT_EQ(japanese.size(), 7U);  // the menu and the six game windows
    for (const auto& [window, width] : english) {
        ASSERT_TRUE(japanese.contains(window)) << window;
        EXPECT_LE(width, japanese.at(window)) << window;
        std::cout << window << ": English " << width << ", Japanese " << japanese.at(window) << " columns\n";
    }
}

TEST(CaptionFit, EveryMenuTitleFitsTheNarrowestBarWhole) {
    std::string script;
    for (int step = 0; step <= 33; ++step) script += "key C\n";
    for (const char* language : {"ja", "en"}) {
        TemporaryFolder folder;
        const HeadlessRun run = runHeadlessScript(script, folder.file("r.txt"), std::string("--lang ") + language);
        for (const auto& caption : run.only("caption")) {
            const std::string text = caption["text"];
            EXPECT_EQ(terminal::layoutBar(text, terminal::narrowestBar).caption, text) << language;
        }
    }
}

}  // namespace
}  // namespace yubisaki::testing
