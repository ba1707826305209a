// fsec.h: the window Fsec of the reaction and timing games 15 to 18.
#pragma once

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

class Fsec : public GameWindow {
public:
    explicit Fsec(Program& owner) : GameWindow(owner, WindowId::Fsec) {}

    void tick() override { T4_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }

    void T4_Timer();
    void Form_KeyPress(int character);

private:
    void KeyLoopT();
};

}  // namespace yubisaki
