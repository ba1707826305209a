// test_program.h: a fresh Program on a scripted platform, with the steps a player takes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/program.h"
#include "support/scripted_platform.h"
#include "support/temporary_folder.h"
#include "support/window_names.h"

namespace yubisaki::testing {

// Forced draw that gives the whole number `value` from a draw of `count`
// numbers starting at `lowest` (the middle of its interval).
double drawFor(int value, int count, int lowest);

class TestProgram {
public:
    // With no records text, the records file does not exist at start.
    explicit TestProgram(std::optional<std::string> recordsFile = std::nullopt);
    ~TestProgram();
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    // X on game `game` of the menu: the family window opens and shows its rules.
    void startGame(int game);
    // Ticks until the countdown has started play (the tick that shows 0.0).
    void runCountdown();
    // startGame and runCountdown.
    void startPlaying(int game);

    // Ticks of the window whose timer runs (the first, if several do).
    void tick(int count = 1);
    // A whole keystroke on the active window: key down, key press, key up;
    // like a player's, the rest of it goes to a box that it opened.
    void key(char character);
    // A key held through `repeats` auto-repeats (down and press each), then released.
    void hold(char character, int repeats);
    void keyDown(int code, int shift = 0);
    void keyPress(int character);
    void keyUp(int code, int shift = 0);
    void closeBox();  // of the active window

    std::optional<WindowId> activeWindow() const { return program.activeWindow(); }
    const std::string& caption(WindowId window) const { return platform.caption(window); }
    std::vector<std::string> boxTexts() const;
    std::string recordsFileText() const;
    template <typename W>
    W& window(WindowId id) {
        return dynamic_cast<W&>(program.window(id));
    }

    TemporaryFolder temporary;
    const std::filesystem::path& folder;
    std::string recordsPath;
    ScriptedPlatform platform;
    Program program;
    M1& m;
};

}  // namespace yubisaki::testing
