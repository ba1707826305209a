// fmain.cpp: menu caption, C/Z/X on key up, starting a game, the quit prompts.
#include "shell/fmain.h"

#include "core/localized.h"
#include "core/keys.h"
#include "shell/catalogue.h"
#include "shell/game_window.h"
#include "shell/m1.h"
#include "shell/program.h"
#include "shell/records.h"

namespace yubisaki {

namespace {
constexpr int lastPosition = catalogueSize - 1;
}  // namespace

void Fmain::Form_Load() {
    m.TitleSet();
    showMenuCaption();
    setTimer(100);
    program.setGeometry(id(), windowGeometry);
    if (const auto& replayed = program.options().replayRecords)
        m.Records = *replayed;  // a replay's records come with it and never reach the file
    else
        recordsFile_ = loadOrCreateRecords(program);
}

void Fmain::T1_Timer() { KeyLoop(); }

void Fmain::KeyLoop() {
    m.TitleSet();
    showMenuCaption();
}

void Fmain::showMenuCaption() {
    caption(localized("右[Z]  ") + localized(m.DispText) + localized("  左[C]　　決定[X]"));
}

void Fmain::Form_KeyUp(int keyCode, int /*shift*/) {
    // The key code is read as a character code, so F11, F9 and keypad 3
    // (the codes of z, x and c) act as Z, X and C.
    const auto key = gameKeyOf(keyCode);
    if (key == GameKey::C) {
        ++m.MenuIndex;
        if (m.MenuIndex > lastPosition) m.MenuIndex = 0;
    } else if (key == GameKey::Z) {
        --m.MenuIndex;
        if (m.MenuIndex < 0) m.MenuIndex = lastPosition;
    } else if (key == GameKey::X) {
        if (m.MenuIndex == 0)
            quitPrompt();
        else
            startGame();
    }
}

void Fmain::startGame() {
    program.gameStarts();
    program.hide(id());
    setTimer(0);
    m.TimeLeft = 3;
    m.GameNo = m.MenuIndex;
    program.show(program.familyWindow(m.GameNo));
    m.GameState = 1;
    const CatalogueEntry& entry = catalogueEntry(m.GameNo);
    for (int rule = 0; rule < entry.ruleCount; ++rule)
        messageBox(localized(entry.rules[static_cast<std::size_t>(rule)]));
}

void Fmain::quitPrompt() {
    program.hide(id());
    setTimer(0);
    m.TimeLeft = 3;
    m.GameNo = 0;
    program.show(id());
    m.TimeLeft = 0;
    setTimer(100);
    PromptText = quitQuestion;
    Answer = static_cast<Int16>(question(localized(PromptText), localized("終了？")));
    if (Answer != answerYes) return;
    showStaffMessage();
    // A save that fails keeps the program at the menu, so no record is lost.
    if (saved()) program.endProgram();
}

bool Fmain::Form_Unload() {
    PromptText = saveAndQuitQuestion;
    Answer = static_cast<Int16>(question(localized(PromptText), localized("終了？")));
    showStaffMessage();
    if (Answer != answerYes) return true;  // closes without saving
    if (!saved()) return false;
    program.endProgram();
    return true;
}

bool Fmain::saved() { return program.replaying() || saveRecords(program, recordsFile_); }

void Fmain::showStaffMessage() {
    messageBox(localized("企画・製作　zenmai") + "\r\n" + localized("協力・編集　kobuna"), localized("スタッフ"));
}

}  // namespace yubisaki
