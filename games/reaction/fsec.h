// fsec.h: the window Fsec of the reaction and timing games 15 to 18.
#pragma once

#include <string>
#include <vector>

#include "core/keys.h"
#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

// Fsec: "sec" for the seconds these games measure.
class Fsec : public GameWindow {
public:
    Fsec(Program& owner, WindowId id) : GameWindow(owner, id) {}

    void tick() override { T4_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }
    std::vector<std::string> widestCaptions(int gameNo) const override;

    void T4_Timer();
    void Form_KeyPress(int character);

    // The steps of play, one per game (quick_draw.cpp, kagekidan.cpp).
    void Normalmikiri();  // game 15: "mikiri" (見切り), judging the moment
    void Chooesmikiri();  // game 16: "choose" and mikiri; "Chooes" is spelled so on purpose
    void Kamikakusi();    // game 17: "kamikakushi" (神隠し), spirited away; spelled so on purpose
    void Kagekidan();     // game 18: "kagekidan" (歌劇団), an opera troupe, after its title

private:
    void KeyLoopT();  // the countdown; "T" for timing
    // Games 16 and 17 share their steps; only the captions differ.
    void chooseSlotStep();
    void showQuickDrawCaption();
    static std::vector<std::string> quickDrawCaptions(int gameNo);
    static std::vector<std::string> kagekidanCaptions();
    // The keys of games 15 to 17.
    void quickDrawKey(GameKey key);
    // The X key of game 18.
    void kagekidanX();
};

}  // namespace yubisaki
