// widest_captions_test.cpp: the captions a game's bar is sized for are as wide as any it shows in play.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text.h"
#include "shell/catalogue.h"
#include "shell/game_table.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

// Near enough to a font's measure: ASCII one, the rest (Japanese, full-width) two.
int widthOf(std::string_view text) {
    int width = 0;
    while (!text.empty()) {
        const Utf8Start start = utf8Start(text);
        width += start.code < 0x80 ? 1 : 2;
        text.remove_prefix(std::max<std::size_t>(start.length, 1));
    }
    return width;
}

int widest(const std::vector<std::string>& captions) {
    int most = 0;
    for (const std::string& caption : captions) most = std::max(most, widthOf(caption));
    return most;
}

// Plays the game with keys mashed at random until it ends (or long enough),
// and returns every caption its window showed.
std::vector<std::string> playedCaptions(int game, unsigned seed) {
    TestProgram test;
    test.platform.forceRandom({});
    test.startPlaying(game);
    const WindowId window = test.program.familyWindow(game);
    std::mt19937 keys(seed);
    for (int tick = 0; tick < 3000 && test.activeWindow() == window; ++tick) {
        const int presses = static_cast<int>(keys() % 4);
        for (int press = 0; press < presses && test.activeWindow() == window; ++press) test.key("zxc"[keys() % 3]);
        if (test.activeWindow() == window) test.tick();
    }
    std::vector<std::string> shown;
    for (const CaptionChange& change : test.platform.captionHistory)
        if (change.window == window && !change.text.starts_with("Ready?")) shown.push_back(change.text);
    return shown;
}

TEST(WidestCaptions, EveryGameNamesCaptionsAsWideAsAnyItShows) {
    for (int game = 1; game <= gameCount; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        TestProgram test;
        const std::vector<std::string> sized =
            test.program.window(test.program.familyWindow(game)).widestCaptions(game);
        ASSERT_FALSE(sized.empty());
        for (const unsigned seed : {1u, 2u, 3u}) {
            const std::vector<std::string> shown = playedCaptions(game, seed);
            ASSERT_FALSE(shown.empty()) << "a game shows captions in play";
            for (const std::string& caption : shown)
                EXPECT_LE(widthOf(caption), widest(sized)) << caption << " (seed " << seed << ")";
        }
    }
}

TEST(WidestCaptions, TheMenuAndNoGameNameNone) {
    TestProgram test;
    EXPECT_TRUE(test.program.window(test.program.familyWindow(1)).widestCaptions(8).empty()) << "game 8 is not Fhae's";
    EXPECT_TRUE(test.program.window(test.program.familyWindow(33)).widestCaptions(0).empty());
}

}  // namespace
}  // namespace yubisaki::testing
