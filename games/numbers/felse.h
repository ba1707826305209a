// felse.h: the window Felse of the number and order games 19 to 23.
#pragma once

#include <string>
#include <vector>

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

// Felse: "else", the games that fit no other window.
class Felse : public GameWindow {
public:
    Felse(Program& owner, WindowId id);  // registers the own variables below

    void tick() override { T5_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }
    void keyDown(int code, int shift) override { Form_KeyDown(code, shift); }
    void breakOff() override;
    std::vector<std::string> widestCaptions(int gameNo) const override;

    void T5_Timer();
    void Form_KeyPress(int character);
    void Form_KeyDown(int keyCode, int shift);

    // Games 19 and 20 (number_choice.cpp).
    void numberTick();
    void Keisan();  // "keisan" (計算), calculation: the caption
    static std::vector<std::string> numberCaptions(int gameNo);
    void NumberChange();
    // Games 21 and 22 (robots.cpp).
    void robotTick();
    void ABCman();  // the robot of letters
    static std::vector<std::string> robotCaptions(int gameNo);
    // Game 23 (kansei.cpp).
    void launchTick();
    void Kansei();  // after the game's title "KAN制っ！"
    static std::vector<std::string> launchCaptions();

    // The window's own variables: the robot of games 21 and 22.
    Int16 RobotStep = 0;
    OneBased<Int16, 3> RobotOrder;

private:
    void KeyLoopE();  // the countdown; "E" for Felse
    // A key of games 19 to 22: slot 1 to 3 (Z, X, C).
    void answer(int slot);
    void strike(int slot);
};

// The mark that TimeLeft carries while game 23 is in flight.
inline constexpr int flightMark = 5656;

}  // namespace yubisaki
