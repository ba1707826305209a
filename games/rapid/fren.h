// fren.h: the window Fren of the rapid-hit games 8 to 14.
#pragma once

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

class Fren : public GameWindow {
public:
    explicit Fren(Program& owner) : GameWindow(owner, WindowId::Fren) {}

    void tick() override { T3_Timer(); }
    void keyUp(int code, int shift) override { Form_KeyUp(code, shift); }
    std::vector<OwnVariable> ownVariables() const override;

    void T3_Timer();
    void Form_KeyUp(int keyCode, int shift);

    // The window's own variables: game 11 and game 14.
    Int16 PressCount = 0;
    Int16 Efficiency = 0;
    Int16 ExpectX = 0;

private:
    void KeyLoopR();
};

}  // namespace yubisaki
