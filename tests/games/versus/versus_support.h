// versus_support.h: forced draws, the window's own variables and the end boxes, for the versus tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "games/versus/fvs.h"
#include "support/test_program.h"

namespace yubisaki::testing {

// Forces the next draws of whole numbers from `lowest` to lowest + count - 1.
inline void forceWhole(TestProgram& t, int count, int lowest, const std::vector<int>& values) {
    for (int value : values) t.platform.forceRandom({drawFor(value, count, lowest)});
}

inline FVS& fvs(TestProgram& t) { return t.window<FVS>(win::FVS); }

inline std::vector<int> listed(const auto& values) { return {values.begin(), values.end()}; }

// The last caption the versus window showed, also once the end of the game has closed it.
inline std::string lastCaption(const TestProgram& t) {
    for (auto change = t.platform.captionHistory.rbegin(); change != t.platform.captionHistory.rend(); ++change)
        if (change->window == win::FVS) return change->text;
    return {};
}

// The boxes from the end message on: end, result and record message.
inline std::vector<std::string> endBoxes(const TestProgram& t) {
    const auto texts = t.boxTexts();
    const auto end = std::find(texts.begin(), texts.end(), "そこまでーーーー！");
    return {end, texts.end()};
}

// The game is over and the menu is back.
inline void expectBackAtTheMenu(const TestProgram& t) {
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.m.GameNo, 0);
    EXPECT_FALSE(t.program.isOpen(win::FVS));
    EXPECT_TRUE(t.platform.isShown(win::Fmain));
}

}  // namespace yubisaki::testing
