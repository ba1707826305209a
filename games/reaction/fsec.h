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

    // The steps of play, one per game (quick_draw.cpp, kagekidan.cpp).
    void Normalmikiri();
    void Chooesmikiri();
    void Kamikakusi();
    void Kagekidan();

private:
    void KeyLoopT();
    // Games 16 and 17 share their steps; only the captions differ.
    void chooseSlotStep();
    void showQuickDrawCaption();
    // The keys of games 15 to 17: slot 1 to 3 (Z, X, C).
    void quickDrawKey(int slot);
    // The X key of game 18.
    void kagekidanX();
};

}  // namespace yubisaki
