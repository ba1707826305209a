// fneo.h: the window Fneo of the baseball game 33.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/game_window.h"
#include "shell/m1.h"

namespace yubisaki {

// Fneo: the baseball window.
class Fneo : public GameWindow {
public:
    Fneo(Program& owner, WindowId id);  // registers the own variables below

    // Every own variable is set to 0 each time the window opens.
    void Form_Load() override;
    void tick() override { T6_Timer(); }
    void keyPress(int character) override { Form_KeyPress(character); }
    std::vector<std::string> widestCaptions(int gameNo) const override;

    void T6_Timer();
    void Form_KeyPress(int character);

    // The game (fneo.cpp).
    void Setup();
    void now();  // the caption: the play as it stands now
    struct Standing {
        std::string_view track;
        Fixed4 inning;
        bool topHalf;
        Fixed4 outs, strikes, balls, pitchWait;
    };
    static std::string nowCaption(const Standing& standing);

    // Outs, runners and runs (innings.cpp). Each may end the game.
    void OutKekka();  // "kekka" (結果), the result: an out
    void Hit();
    void TwoBase();
    void ThreeBase();
    void HormRun();  // a home run; spelled so on purpose
    void Osidasi();  // "oshidashi" (押し出し), a walk forcing the runners on; spelled so on purpose

    // The pitch and the swing (pitching.cpp).
    void Throw();
    void SwingGo();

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

private:
    // False once ResultShow has ended the game: the callers then stop.
    bool playing() const { return m.GameState == 2; }

    // innings.cpp
    void runScores();             // one run for the batting side
    void runnerScores(int base);  // the runner on `base`, if any, comes home
    void ninthInningCheck();

    // pitching.cpp
    int draw(int count);    // random 1 to count, kept in RandVal
    void ballBackInHand();  // empty track, next pitch in 5 seconds, 100 ms ticks
    void calledOrMissedStrike();
    void calledBall();
    void batted();  // the result of a ball hit at BallPos
};

}  // namespace yubisaki
