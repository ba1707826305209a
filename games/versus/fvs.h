// fvs.h: the window FVS of the versus games 24 to 32.
#pragma once

#include <string>
#include <vector>

#include "core/keys.h"
#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

// FVS: "VS", versus: the player against the computer.
class FVS : public GameWindow {
public:
    FVS(Program& owner, WindowId id);  // registers the own variables below

    void tick() override { T7_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }
    void breakOff() override;
    std::vector<std::string> widestCaptions(int gameNo) const override;

    void T7_Timer();
    void Form_KeyPress(int character);

    // The window's own variables; they live as long as the program.
    OneBased<Int16, 3> Reels;
    OneBased<Int16, 2> FighterPos;
    OneBased<Int16, 2> PunchPower;
    OneBased<Int16, 2> PencilFace;
    Int16 EnemyPencilType = 0;
    OneBased<Int16, 2> JankenHand;

private:
    void KeyLoopVS();  // the countdown and the game steps; "VS" for FVS
    void runStep();
    void endRules();

    // 24, slot.cpp
    void Surotto();  // "surotto" (スロット), the slot machine
    static std::vector<std::string> slotCaptions();
    void stopReel();
    void settleSlot();

    // 25, speed.cpp; "com" names the computer's turn here and below
    void Speedcom();
    static std::vector<std::string> speedCaptions();
    void playCard(int card);

    // 26, pon.cpp
    void Poncom();  // "pon" (ポン), the one call of this mahjong
    void discardTile(int tile);
    void drawPonCaption();
    static std::vector<std::string> ponCaptions();

    // 27, fighting.cpp
    void Kakutoucom();  // "kakutou" (格闘), fighting
    static std::vector<std::string> fightingCaptions();
    void fighterKey(GameKey key);

    // 28 to 30, pencil.cpp
    void Pencilmine();  // the player's ("mine") pencil
    static std::vector<std::string> pencilCaptions();
    void Pencilcom();
    void throwPencil();

    // 31, janken.cpp
    void Zyankencom();  // "janken" (じゃんけん); the spelling with Z is kept on purpose
    static std::vector<std::string> jankenCaptions();
    void showHand(int hand);

    // 32, not25.cpp
    void TwentyFivecom();
    static std::vector<std::string> not25Captions();
    void sayMore(int count);
};

}  // namespace yubisaki
