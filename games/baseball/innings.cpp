// innings.cpp: outs, half-inning changes, runner moves, runs and the end of the baseball game.
#include "games/baseball/fneo.h"

#include <string>

#include "core/localized.h"

namespace yubisaki {

void Fneo::runScores() {
    if (TopHalf)
        m.TimeLeft += 1;
    else
        m.Score += 1;
}

void Fneo::runnerScores(int base) {
    if (!Bases(base)) return;
    Bases(base) = false;
    runScores();
}

// In the ninth either half ends the game once the player leads.
void Fneo::ninthInningCheck() {
    if (Inning == 9 && m.Score > m.TimeLeft) m.ResultShow();
}

void Fneo::OutKekka() {
    messageBox(localized("アウト！！"));
    ++Outs;
    Strikes = 0;
    Balls = 0;
    if (Outs < 3) return;
    messageBox(localized("チェンジ！！"));
    if (TopHalf) {
        TopHalf = false;
        // The home side need not bat when it already leads.
        if (Inning == 9 && m.Score > m.TimeLeft) {
            m.ResultShow();
            return;
        }
    } else {
        ++Inning;
        TopHalf = true;
    }
    Outs = 0;
    PitchType = 1;
    SwingType = 1;
    for (int base = 1; base <= 3; ++base) Bases(base) = false;
    messageBox(localized("現在　you ") + m.Score.text() + "-" + m.TimeLeft.text() + " com", localized("途中経過"));
    if (Inning == 10) m.ResultShow();
}

void Fneo::Hit() {
    messageBox(localized("ヒット！！"));
    runnerScores(3);
    if (Bases(2)) {
        Bases(2) = false;
        Bases(3) = true;
    }
    if (Bases(1)) {
        Bases(1) = false;
        Bases(2) = true;
    }
    Bases(1) = true;
    ninthInningCheck();
}

void Fneo::TwoBase() {
    messageBox(localized("ツーベース！！"));
    runnerScores(3);
    runnerScores(2);
    if (Bases(1)) {
        Bases(1) = false;
        Bases(3) = true;
    }
    Bases(2) = true;
    ninthInningCheck();
}

void Fneo::ThreeBase() {
    messageBox(localized("スリーベース！！"));
    for (int base = 1; base <= 3; ++base) runnerScores(base);
    Bases(3) = true;
    ninthInningCheck();
}

void Fneo::HormRun() {
    messageBox(localized("ホームラン！！"));
    for (int base = 1; base <= 3; ++base) runnerScores(base);
    runScores();  // the batter
    ninthInningCheck();
}

// Filling the first empty base moves every forced runner up by one.
void Fneo::Osidasi() {
    bool placed = false;
    for (int base = 1; base <= 3 && !placed; ++base) {
        if (!Bases(base)) {
            Bases(base) = true;
            placed = true;
        }
    }
    if (!placed) runScores();  // bases loaded: the runner on third is forced home
    ninthInningCheck();
}

}  // namespace yubisaki
