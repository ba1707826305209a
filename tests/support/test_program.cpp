// test_program.cpp: the player's steps on a scripted platform.
#include "games/game_windows.h"
#include "support/test_program.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/keys.h"

namespace yubisaki::testing {

double drawFor(int value, int count, int lowest) { return (value - lowest + 0.5) / count; }

TestProgram::TestProgram(std::optional<std::string> recordsFile)
    : temporary("yubisaki-test"),
      folder(temporary.path()),
      recordsPath((folder / "ゆびさき帳 .Txt").string()),
      program(platform, ProgramOptions{recordsPath, gameFamilies()}),
      m(program.m1()) {
    if (recordsFile) std::ofstream(recordsPath, std::ios::binary) << *recordsFile;
    program.start();
}

TestProgram::~TestProgram() = default;

void TestProgram::startGame(int game) {
    m.MenuIndex = static_cast<Int16>(game);
    keyUp('X');
}

void TestProgram::runCountdown() {
    for (int ticks = 0; ticks < 40 && m.GameState == 1; ++ticks) tick();
    ASSERT_EQ(m.GameState, 2) << "the countdown did not start play";
}

void TestProgram::startPlaying(int game) {
    startGame(game);
    runCountdown();
}

void TestProgram::tick(int count) {
    for (int done = 0; done < count; ++done) {
        for (WindowId window : program.windows()) {
            if (program.timerInterval(window) > 0) {
                program.tick(window);
                break;
            }
        }
    }
}

void TestProgram::key(char character) { hold(character, 1); }

void TestProgram::hold(char character, int repeats) {
    const auto key = keyForCharacter(character);
    ASSERT_TRUE(key.has_value());
    const auto window = activeWindow();
    ASSERT_TRUE(window.has_value());
    program.keystroke(*window, *key, repeats);
}

void TestProgram::keyDown(int code, int shift) {
    if (const auto window = activeWindow()) program.keyDown(*window, code, shift);
}

void TestProgram::keyPress(int character) {
    if (const auto window = activeWindow()) program.keyPress(*window, character);
}

void TestProgram::keyUp(int code, int shift) {
    if (const auto window = activeWindow()) program.keyUp(*window, code, shift);
}

void TestProgram::closeBox() {
    if (const auto window = activeWindow()) program.closeBox(*window);
}

std::vector<std::string> TestProgram::boxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : platform.boxes) texts.push_back(box.text);
    return texts;
}

std::string TestProgram::recordsFileText() const { return fileText(recordsPath); }

}  // namespace yubisaki::testing
