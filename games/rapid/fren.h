// fren.h: the window Fren of the rapid-hit games 8 to 14.
#pragma once

#include <string_view>

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

class Fren : public GameWindow {
public:
    explicit Fren(Program& owner) : GameWindow(owner, WindowId::Fren) {}

    void tick() override { T3_Timer(); }
    void keyUp(int code, int shift) override { Form_KeyUp(code, shift); }
    void breakOff() override;
    std::vector<OwnVariable> ownVariables() const override;

    void T3_Timer();
    void Form_KeyUp(int keyCode, int shift);

    // The window's own variables: game 11 and game 14.
    Int16 PressCount = 0;
    Int16 Efficiency = 0;
    Int16 ExpectX = 0;

private:
    void KeyLoopR();

    // Games 8, 9, 10 and 13 (ren_counters.cpp).
    void renDaDaDa();
    void counterKey(std::string_view letter);

    // Game 11 (pit.cpp).
    void PIT();
    void pitKey(std::string_view letter);
    void questionCheck();

    // Game 12 (hurry.cpp).
    void aseRen();
    void AseLoop();
    void aseKey(std::string_view letter);

    // Game 14 (office.cpp).
    void OH();
    void OHLoop();
    void officeKey(std::string_view letter);
    void settlement();
};

}  // namespace yubisaki
