// ren_counters.cpp: the counting games 8, 9, 10 and 13: every X, or keys in a fixed cycle.
#include <array>
#include <span>

#include "core/localized.h"
#include "core/text.h"
#include "games/rapid/fren.h"
#include "games/widest_figures.h"

namespace yubisaki {

namespace {

// The keys of games 9 and 10 in the order they are due; SubCount is the
// place of the key due next.
constexpr std::array<GameKey, 2> leftRightCycle{GameKey::Z, GameKey::C};
constexpr std::array<GameKey, 3> threeButtonCycle{GameKey::Z, GameKey::X, GameKey::C};

}  // namespace

namespace {
std::string counterCaption(Fixed4 timeLeft, Fixed4 score) {
    return localized("残り時間 ") + timeLeft.oneDecimal() + localized("   現在 ") + plainText(score);
}
}  // namespace

void Fren::renDaDaDa() { caption(counterCaption(m.TimeLeft, m.Score)); }

std::vector<std::string> Fren::counterCaptions(int gameNo) {
    // Ten seconds of keys, or sixty in game 13.
    return {counterCaption(widestClock(2), widestCount(gameNo == 13 ? 4 : 3))};
}

void Fren::counterKey(GameKey key) {
    if (m.GameNo == 8 || m.GameNo == 13) {
        if (key != GameKey::X) return;  // Z and C do not even redraw
        m.Score += 1;
        renDaDaDa();
        return;
    }
    using Cycle = std::span<const GameKey>;
    const Cycle cycle = m.GameNo == 9 ? Cycle(leftRightCycle) : Cycle(threeButtonCycle);
    for (std::size_t place = 0; place < cycle.size(); ++place) {
        if (cycle[place] != key) continue;
        // A key out of turn neither counts nor puts the cycle back to its start.
        if (m.SubCount == static_cast<std::int64_t>(place)) {
            m.Score += 1;
            m.SubCount = static_cast<std::int64_t>((place + 1) % cycle.size());
        }
        renDaDaDa();
        return;
    }
}

}  // namespace yubisaki
