// fren.h: the window Fren of the rapid-hit games 8 to 14.
#pragma once

#include <string>
#include <vector>

#include "core/keys.h"
#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

// Fren: "ren" as in renda (連打), hitting a key again and again.
class Fren : public GameWindow {
public:
    Fren(Program& owner, WindowId id);  // registers the own variables below

    void tick() override { T3_Timer(); }
    void keyUp(int code, int shift) override { Form_KeyUp(code, shift); }
    void breakOff() override;
    std::vector<std::string> widestCaptions(int gameNo) const override;

    void T3_Timer();
    void Form_KeyUp(int keyCode, int shift);

    // The window's own variables: game 11 and game 14.
    Int16 PressCount = 0;
    Int16 Efficiency = 0;
    Int16 ExpectX = 0;

private:
    void KeyLoopR();  // the countdown and the game steps; "R" for Fren

    // Games 8, 9, 10 and 13 (ren_counters.cpp).
    void renDaDaDa();  // the caption: "renda" with the sound of the keys
    static std::vector<std::string> counterCaptions(int gameNo);
    void counterKey(GameKey key);

    // Game 11 (pit.cpp), after its title "PITたし連DA".
    void PIT();
    static std::vector<std::string> pitCaptions();
    void pitKey(GameKey key);
    void questionCheck();

    // Game 12 (hurry.cpp): "ase" from aseru (焦る), to hurry.
    void aseRen();
    static std::vector<std::string> hurryCaptions();
    void AseLoop();
    void aseKey(GameKey key);

    // Game 14 (office.cpp), after its title "OH!仕事".
    void OH();
    static std::vector<std::string> officeCaptions();
    void OHLoop();
    void officeKey(GameKey key);
    void settlement();
};

}  // namespace yubisaki
