// felse.h: the window Felse of the number and order games 19 to 23.
#pragma once

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

class Felse : public GameWindow {
public:
    explicit Felse(Program& owner) : GameWindow(owner, WindowId::Felse) {}

    void tick() override { T5_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }
    void keyDown(int code, int shift) override { Form_KeyDown(code, shift); }
    std::vector<OwnVariable> ownVariables() const override;

    void T5_Timer();
    void Form_KeyPress(int character);
    void Form_KeyDown(int keyCode, int shift);

    // The window's own variables: the robot of games 21 and 22.
    Int16 RobotStep = 0;
    OneBased<Int16, 3> RobotOrder;

private:
    void KeyLoopE();
};

}  // namespace yubisaki
