// fhae.h: the window Fhae of the fly and mark games 1 to 7.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "games/fly/patterns.h"
#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

// Fhae: "hae" is a fly (蠅).
class Fhae : public GameWindow {
public:
    Fhae(Program& owner, WindowId id) : GameWindow(owner, id) {}

    void tick() override { T2_Timer(); }
    std::vector<std::string> widestCaptions(int gameNo) const override;
    void keyPress(int character) override { Form_KeyPress(character); }

    void T2_Timer();
    void Form_KeyPress(int character);

private:
    void KeyLoop();
    // The draw of the game being played, when its period has come round.
    void drawRule();
    void haeLoop();  // a fly pattern
    void maLoop();   // a circle ("maru", 丸) and cross pattern
    // The draw both games share: reseed, draw a pattern, show it, restart the count.
    template <std::size_t N>
    void drawPattern(const std::array<SlotPattern, N>& patterns);
    // The pattern SubCount names in the current game's table, if it names one.
    const SlotPattern* patternOnShow() const;
    void showPlayCaption();
};

}  // namespace yubisaki
