// fmain.h: the title-bar menu, first and last window of the program.
#pragma once

#include <string>
#include <string_view>

#include "core/localized.h"
#include "shell/m1.h"
#include "shell/records.h"
#include "shell/window.h"

namespace yubisaki {

// The two quit questions, which front ends tell apart for their key help.
inline constexpr std::string_view quitQuestion = translatable("ゲームを終了しますか？");
inline constexpr std::string_view saveAndQuitQuestion = translatable("ゲームをセーブして終了しますか？");

// Fmain: the main window, the menu.
class Fmain : public Window {
public:
    explicit Fmain(Program& owner) : Window(owner, menuWindow) {}

    void Form_Load() override;
    bool Form_Unload() override;
    void tick() override { T1_Timer(); }
    void keyUp(int code, int shift) override { Form_KeyUp(code, shift); }

    void T1_Timer();
    void Form_KeyUp(int keyCode, int shift);

    // The records file as loaded, for the save at the end.
    RecordsFile& recordsFile() { return recordsFile_; }

private:
    void KeyLoop();  // TitleSet and the caption
    void showMenuCaption();
    void startGame();
    void quitPrompt();
    void showStaffMessage();
    bool saved();  // the records are in their file (a replay's need not be)

    std::string PromptText;
    Int16 Answer = 0;
    RecordsFile recordsFile_;
};

}  // namespace yubisaki
