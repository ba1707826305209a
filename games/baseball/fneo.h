// fneo.h: the window Fneo of the baseball game 33.
#pragma once

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

class Fneo : public GameWindow {
public:
    explicit Fneo(Program& owner) : GameWindow(owner, WindowId::Fneo) {}

    // Every own variable is set to 0 each time the window opens.
    void Form_Load() override;
    void tick() override { T6_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }
    std::vector<OwnVariable> ownVariables() const override;

    void T6_Timer();
    void Form_KeyPress(int character);

    Int16 Inning = 0;
    bool TopHalf = false;
    Int16 Outs = 0;
    Int16 Strikes = 0;
    Int16 Balls = 0;
    OneBased<bool, 3> Bases;
    Int16 PitchType = 0;
    Int16 SwingType = 0;
    Int16 BallPos = 0;
    Fixed4 PitchWait;
    Int16 ComRead = 0;
    Int16 ComTiming = 0;
};

}  // namespace yubisaki
