// fhae.h: the window Fhae of the fly and mark games 1 to 7.
#pragma once

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

class Fhae : public GameWindow {
public:
    explicit Fhae(Program& owner) : GameWindow(owner, WindowId::Fhae) {}

    void tick() override { T2_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }

    void T2_Timer();
    void Form_KeyPress(int character);

private:
    void KeyLoop();
};

}  // namespace yubisaki
