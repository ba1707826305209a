// keystroke_test.cpp: the keystroke rule: once a box has opened, the rest of the keystroke is the box's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/program.h"
#include "games/game_windows.h"
#include "support/scripted_platform.h"
#include "support/window_names.h"

namespace yubisaki::testing {
namespace {

constexpr int keyB = 'B';  // its key down opens a box
constexpr int keyS = 'S';  // its key down shows Fren
const Key x{'X', 0, 'x'};
const Key z{'Z', 0, 'z'};
const Key b{keyB, 0, 'b'};
const Key s{keyS, 0, 's'};

// Writes down every key event it gets; B opens a box, and so does a tick;
// S shows Fren.
class KeyWindow final : public Window {
public:
    KeyWindow(Program& owner, WindowId id, std::vector<std::string>& log) : Window(owner, id), log_(log) {}
    void Form_Load() override { setTimer(100); }
    bool Form_Unload() override { return true; }
    void tick() override { messageBox("tick"); }
    void keyDown(int code, int) override {
        write("down", code);
        if (code == keyB) messageBox("key");
        if (code == keyS) program.show(win::Fren);
    }
    void keyPress(int character) override { write("press", character); }
    void keyUp(int code, int) override { write("up", code); }

private:
    void write(const char* event, int key) {
        const std::string where = id() == win::Fhae ? "" : std::string(program.windowName(id())) + " ";
        log_.push_back(where + event + " " + static_cast<char>(key));
    }
    std::vector<std::string>& log_;
};

// The families of the games, each played in a KeyWindow.
std::vector<GameFamily> keyWindows(std::vector<std::string>& log) {
    std::vector<GameFamily> families;
    for (const GameFamily& family : gameFamilies())
        families.push_back({family.window, [&log](Program& owner, WindowId id) {
                                return std::make_unique<KeyWindow>(owner, id, log);
                            }});
    return families;
}

struct KeyProgram {
    KeyProgram() : program(platform, ProgramOptions{"", keyWindows(log)}) {
        program.show(win::Fhae);  // the menu stays unloaded: no records file
    }
    std::vector<std::string> log;
    ScriptedPlatform platform;
    Program program;
};

struct Step {
    enum Kind { Down, Repeat, Up, TickBox, DownInBox } kind;
    Key key{};
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> reached;  // what the window got, in order
};

TEST(Keystroke, TheRestOfAKeystrokeBelongsToTheBoxThatOpenedDuringIt) {
    using S = Step;
    const Case cases[] = {
        {"a whole keystroke with repeats reaches the window",
         {{S::Down, x}, {S::Repeat, x}, {S::Repeat, x}, {S::Up, x}},
         {"down X", "press x", "down X", "press x", "down X", "press x", "up X"}},
        {"the key down that opens a box loses its character, repeats and release",
         {{S::Down, b}, {S::Repeat, b}, {S::Up, b}},
         {"down B"}},
        {"a key held when a box opens loses its repeats and release, and is the window's when pressed again",
         {{S::Down, x}, {S::TickBox}, {S::Repeat, x}, {S::Up, x}, {S::Down, x}, {S::Up, x}},
         {"down X", "press x", "down X", "press x", "up X"}},
        {"a key that went down while a box was open is not released in the window",
         {{S::DownInBox, x}, {S::Repeat, x}, {S::Up, x}},
         {}},
        {"a key pressed after the box is the window's, the held one stays the box's",
         {{S::Down, z}, {S::TickBox}, {S::Down, x}, {S::Up, x}, {S::Up, z}},
         {"down Z", "press z", "down X", "press x", "up X"}},
        {"a release is delivered once", {{S::Down, x}, {S::Up, x}, {S::Up, x}}, {"down X", "press x", "up X"}},
    };
    for (const Case& c : cases) {
        KeyProgram k;
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case S::Down:
                    k.program.keyGoesDown(win::Fhae, step.key);
                    break;
                case S::Repeat:
                    k.program.keyGoesDown(win::Fhae, step.key, true);
                    break;
                case S::Up:
                    k.program.keyGoesUp(win::Fhae, step.key);
                    break;
                case S::TickBox:
                    k.program.tick(win::Fhae);
                    break;
                case S::DownInBox:
                    k.platform.onBox = [&](const Box&) { k.program.keyGoesDown(win::Fhae, step.key); };
                    k.program.tick(win::Fhae);
                    k.platform.onBox = nullptr;
                    break;
            }
        }
        EXPECT_EQ(k.log, c.reached) << c.name;
    }
}

TEST(Keystroke, AWholeKeystrokeGoesDownOnItsWindowAndIsReleasedOnTheOneActiveByThen) {
    KeyProgram k;
    k.program.keystroke(win::Fhae, x, 2);
    k.program.keystroke(win::Fhae, s, 2);  // its first key down shows Fren
    k.program.keystroke(win::Fren, b, 3);  // its key down opens a box
    k.program.keystroke(win::Fren, z);
    EXPECT_EQ(k.log, (std::vector<std::string>{"down X", "press x", "down X", "press x", "up X", "down S", "press s",
                                               "down S", "press s", "Fren up S", "Fren down B", "Fren down Z",
                                               "Fren press z", "Fren up Z"}));
}

TEST(Keystroke, SingleEventsPassTheRuleBy) {
    KeyProgram k;
    k.program.keyGoesDown(win::Fhae, b);  // opens a box, which takes B
    k.program.keyUp(win::Fhae, keyB, 0);
    k.program.keyPress(win::Fhae, 'b');
    EXPECT_EQ(k.log, (std::vector<std::string>{"down B", "up B", "press b"}));
    EXPECT_FALSE(k.program.keyHeld(keyB));
}

}  // namespace
}  // namespace yubisaki::testing
