// fvs.cpp: the tick, the end rules and the keys of the versus games.
#include "games/versus/fvs.h"

#include "core/keys.h"

namespace yubisaki {

FVS::FVS(Program& owner, WindowId id) : GameWindow(owner, id) {
    own("Reels", Reels);
    own("FighterPos", FighterPos);
    own("PunchPower", PunchPower);
    own("PencilFace", PencilFace);
    own("EnemyPencilType", EnemyPencilType);
    own("JankenHand", JankenHand);
}

void FVS::KeyLoopVS() {
    const Int16 state = m.GameState;  // read once: no game step in the tick that starts play
    if (state == 1) {
        m.ReadyLoop();
    } else if (state == 2) {
        runStep();
    }
}

void FVS::runStep() {
    switch (m.GameNo) {
        case 24:
            Surotto();
            break;
        case 25:
            Speedcom();
            break;
        case 26:
            drawPonCaption();
            break;
        case 27:
            Kakutoucom();
            break;
        case 28:
        case 29:
        case 30:
            Pencilmine();
            break;
        case 31:
            Zyankencom();
            break;
        case 32:
            if (m.TimeLeft == 25) TwentyFivecom();  // the computer's opening
            break;
        default:
            break;
    }
}

std::vector<std::string> FVS::widestCaptions(int gameNo) const {
    switch (gameNo) {
        case 24:
            return slotCaptions();
        case 25:
            return speedCaptions();
        case 26:
            return ponCaptions();
        case 27:
            return fightingCaptions();
        case 28:
        case 29:
        case 30:
            return pencilCaptions();
        case 31:
            return jankenCaptions();
        case 32:
            return not25Captions();
        default:
            return {};
    }
}

void FVS::T7_Timer() {
    ++m.TickCount;
    KeyLoopVS();
    if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
    endRules();
}

void FVS::endRules() {
    // Each rule reads GameState afresh: ResultShow sets it to 0, so at most one ends the game.
    if (m.GameState == 2 && m.TimeLeft <= 0) {
        if (m.GameNo == 26 || m.GameNo == 32) return;  // these two end themselves, never from the tick
        if (m.GameNo == 24) settleSlot();
        m.ResultShow();
    }
    if (m.GameState == 2 && m.GameNo == 25 && m.Score == 0) m.ResultShow();
    if (m.GameState == 2 && m.GameNo == 27 && m.Score < 0) {
        // A lost fight starts the next one from the corners with no power.
        FighterPos.fill(0);
        PunchPower.fill(0);
        m.ResultShow();
    }
    if (m.GameState == 2 && m.GameNo >= 28 && m.GameNo <= 31 && m.Score <= 0) m.ResultShow();
}

void FVS::Form_KeyPress(int character) {
    if (m.GameState != 2) return;
    const auto key = gameKeyOf(character);
    if (!key) return;
    switch (m.GameNo) {
        case 24:
            if (key == GameKey::X) stopReel();
            break;
        case 25:
            playCard(slotOf(*key));
            break;
        case 26:
            discardTile(slotOf(*key));
            break;
        case 27:
            fighterKey(*key);
            break;
        case 28:
        case 29:
        case 30:
            if (key == GameKey::X) throwPencil();
            break;
        case 31:
            showHand(slotOf(*key));
            break;
        case 32:
            sayMore(slotOf(*key));
            break;
        default:
            break;
    }
}

void FVS::breakOff() {
    // The slot's own end clears the reels; a broken-off slot game must too,
    // or old equal digits could win the next one without a spin.
    if (m.GameNo == 24) Reels.fill(0);
}

}  // namespace yubisaki
