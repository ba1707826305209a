// family_test.cpp: game families registered with the shell: their windows, names and own variables, played through Program.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "shell/game_window.h"
#include "shell/m1.h"
#include "support/scripted_platform.h"
#include "support/temporary_folder.h"
#include "support/window_names.h"

namespace yubisaki::testing {
namespace {

// A family of the test's own, which no part of the system knows: it counts
// its ticks and keys, runs the Ready countdown in state 1 and ends its game
// on the fifth tick of play, with the keys as its score.
class CounterWindow final : public GameWindow {
public:
    CounterWindow(Program& owner, WindowId id) : GameWindow(owner, id) {
        own("Ticks", Ticks);
        own("Keys", Keys);
        own("Lit", Lit);
        own("Last", Last);
        own("Best", Best);
    }
    void tick() override {
        ++Ticks;
        if (m.GameState == 1) {
            m.ReadyLoop();
            if (m.GameState == 1) m.TimeLeft -= Fixed4::tenths(1);
        } else if (m.GameState == 2) {
            caption("played " + std::to_string(++played_));
            if (played_ == 5) {
                m.Score = Keys;
                m.ResultShow();
            }
        }
    }
    void keyPress(int character) override {
        ++Keys;
        Last(1 + Keys % 3) = static_cast<Int16>(character);
        Lit(1) = !Lit(1);
    }

    Int16 Ticks = 0;
    Int16 Keys = 0;
    OneBased<bool, 2> Lit;
    OneBased<Int16, 3> Last;
    Fixed4 Best;

private:
    int played_ = 0;
};

std::vector<GameFamily> withCounter() {
    std::vector<GameFamily> families = gameFamilies();
    families.push_back({"Fcount", makeWindow<CounterWindow>});
    return families;
}

struct CounterProgram {
    CounterProgram() : program(platform, ProgramOptions{folder.file("r.txt"), withCounter()}) { program.start(); }
    TemporaryFolder folder{"yubisaki-family"};
    ScriptedPlatform platform;
    Program program;
    WindowId counter = program.windowNamed("Fcount").value();
    CounterWindow& window() { return dynamic_cast<CounterWindow&>(program.window(counter)); }
    M1& m() { return program.m1(); }
};

TEST(Families, AFamilyRegisteredInATestIsNumberedAfterTheOthersAndNamed) {
    CounterProgram c;
    EXPECT_EQ(c.counter, WindowId(gameFamilies().size() + 1));
    EXPECT_EQ(c.program.windowName(c.counter), "Fcount");
    EXPECT_EQ(c.program.windowCount(), gameFamilies().size() + 2);
    EXPECT_EQ(c.program.gameWindows().back(), c.counter);
    EXPECT_EQ(c.program.windowName(menuWindow), "Fmain");
    EXPECT_EQ(c.program.windowName(WindowId(99)), "");
    EXPECT_FALSE(c.program.windowNamed("Fnone"));
    for (const GameFamily& family : gameFamilies())
        EXPECT_EQ(c.program.windowNamed(family.window), standardWindow(family.window)) << family.window;
}

TEST(Families, ItsWindowIsPlayedThroughTheProgramAndClosedByResultShow) {
    CounterProgram c;
    // As the menu starts a game: the family window shown, the countdown on.
    c.program.hide(menuWindow);
    c.program.setTimer(menuWindow, 0);
    c.m().GameNo = 15;
    c.m().MenuIndex = 15;
    c.m().TimeLeft = 3;
    c.m().GameState = 1;
    c.program.show(c.counter);
    ASSERT_EQ(c.program.activeWindow(), c.counter);
    EXPECT_EQ(c.platform.timer(c.counter), 100) << "the frame's load handler starts its timer";
    EXPECT_EQ(c.platform.geometry[c.counter].width, windowGeometry.width);

    // Ready?... is shown in the window of game 15's own family, not this one.
    for (int tick = 0; tick < 31 && c.m().GameState == 1; ++tick) c.program.tick(c.counter);
    ASSERT_EQ(c.m().GameState, 2);
    c.program.keystroke(c.counter, *keyForCharacter('x'));
    c.program.keystroke(c.counter, *keyForCharacter('z'));
    c.program.tick(c.counter);
    EXPECT_EQ(c.platform.caption(c.counter), "played 1");
    EXPECT_EQ(c.window().Keys, 2);
    EXPECT_EQ(c.window().Last(3), 'z');

    c.platform.boxes.clear();
    for (int tick = 0; tick < 4; ++tick) c.program.tick(c.counter);
    EXPECT_EQ(c.window().Ticks, 36);
    ASSERT_GE(c.platform.boxes.size(), 2u);
    EXPECT_EQ(c.platform.boxes[0].text, "そこまでーーーー！");
    EXPECT_EQ(c.platform.boxes[1].text, "結果　2秒殺");
    // Closed with the other game windows, after them, and back to the menu.
    ASSERT_FALSE(c.platform.closed.empty());
    EXPECT_EQ(c.platform.closed.back(), c.counter);
    EXPECT_FALSE(c.program.isOpen(c.counter));
    EXPECT_EQ(c.program.activeWindow(), menuWindow);
    EXPECT_EQ(c.m().GameNo, 0);
    EXPECT_EQ(c.platform.timer(c.counter), 0);
    // Its own variables outlive it, as every game window's do.
    EXPECT_EQ(c.window().Keys, 2);
}

TEST(Families, ItsCloseBoxGoesBackToTheMenu) {
    CounterProgram c;
    c.program.show(c.counter);
    c.program.closeBox(c.counter);
    EXPECT_FALSE(c.program.isOpen(c.counter));
    EXPECT_EQ(c.program.activeWindow(), menuWindow);
    EXPECT_EQ(c.platform.timer(menuWindow), 100);
}

TEST(Families, OwnVariablesAreListedSetAndClearedByName) {
    CounterProgram c;
    Window& window = c.program.window(c.counter);
    c.window().Keys = 4;
    c.window().Lit(2) = true;
    c.window().Best = Fixed4::tenths(15);
    const auto listed = window.ownVariables();
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0].name, "Ticks");
    EXPECT_EQ(listed[1].value, OwnValue(4));
    EXPECT_EQ(listed[2].value, OwnValue(std::vector<bool>{false, true}));
    EXPECT_EQ(listed[3].value, OwnValue(std::vector<int>{0, 0, 0}));
    EXPECT_EQ(listed[4].value, OwnValue(Fixed4::tenths(15)));

    struct Case {
        const char* name;
        OwnValue value;
        bool taken;
    };
    const Case cases[] = {
        {"Keys", 32767, true},
        {"Keys", 32768, false},  // beyond the 16 bits of the variable
        {"Keys", -32769, false},
        {"Keys", true, false},
        {"Keys", Fixed4(3), false},
        {"Lit", std::vector<bool>{true, false}, true},
        {"Lit", std::vector<bool>{true}, false},
        {"Last", std::vector<int>{1, 2, 3}, true},
        {"Last", std::vector<int>{1, 2, 3, 4}, false},
        {"Last", std::vector<int>{1, 2, 40000}, false},
        {"Last", 5, false},
        {"Best", Fixed4::tenths(-7), true},
        {"Best", 2, false},
        {"Nothing", 1, false},
    };
    for (const Case& test : cases) {
        const auto before = window.ownVariables();
        EXPECT_EQ(window.setOwnVariable(test.name, test.value), test.taken) << test.name;
        // A refused value leaves every variable as it was; a taken one, all but its own.
        const auto after = window.ownVariables();
        for (std::size_t at = 0; at < before.size(); ++at) {
            if (test.taken && before[at].name == test.name) continue;
            EXPECT_EQ(after[at].value, before[at].value) << test.name << " touched " << before[at].name;
        }
    }
    EXPECT_EQ(c.window().Keys, 32767);
    EXPECT_EQ(c.window().Last(3), 3);
    EXPECT_EQ(c.window().Best, Fixed4::tenths(-7));

    window.clearOwnVariables();
    for (const OwnVariable& variable : window.ownVariables()) {
        const bool zero = std::visit(
            [](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::vector<int>> || std::is_same_v<T, std::vector<bool>>)
                    return std::all_of(value.begin(), value.end(), [](auto element) { return !element; });
                else
                    return value == T{};
            },
            variable.value);
        EXPECT_TRUE(zero) << variable.name;
    }
}

TEST(Families, ATableGameWithoutItsFamilyOrTwoWindowsOfOneNameAreRefused) {
    ScriptedPlatform platform;
    std::vector<GameFamily> missing = gameFamilies();
    missing.pop_back();  // the baseball window
    EXPECT_THROW(Program program(platform, ProgramOptions{"", missing}), std::logic_error);
    std::vector<GameFamily> twice = gameFamilies();
    twice.push_back(twice.front());
    EXPECT_THROW(Program program(platform, ProgramOptions{"", twice}), std::logic_error);
    std::vector<GameFamily> menu = gameFamilies();
    menu.push_back({"Fmain", makeWindow<CounterWindow>});
    EXPECT_THROW(Program program(platform, ProgramOptions{"", menu}), std::logic_error);
}

// The headless front end, in process, with the reaction games' family
// played by the test's window and the test's family beside the others.
std::vector<nlohmann::ordered_json> headlessRun(const std::string& script) {
    TemporaryFolder folder("yubisaki-family");
    FrontEndOptions options;
    options.program.recordsPath = folder.file("r.txt");
    options.program.families = withCounter();
    for (GameFamily& family : options.program.families)
        if (family.window == "Fsec") family.make = makeWindow<CounterWindow>;
    options.seed = 1;
    std::istringstream in(script);
    std::ostringstream out;
    runHeadless(options, in, out);
    std::vector<nlohmann::ordered_json> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::ordered_json::parse(line));
    return events;
}

TEST(Families, TheHeadlessProtocolShowsARegisteredWindowItsVariablesAndItsTimer) {
    std::string script;
    for (int step = 0; step < 15; ++step) script += "key C\n";
    script += "key X\ntick 31\nkey X\nstate\ntick 5\nstate\n";
    const auto events = headlessRun(script);
    std::vector<nlohmann::ordered_json> states;
    bool ready = false, closed = false;
    for (const auto& event : events) {
        if (event["ev"] == "state") states.push_back(event);
        if (event["ev"] == "caption" && event["win"] == "Fsec" && event["text"] == "Ready?　0.0") ready = true;
        if (event["ev"] == "window" && event["win"] == "Fsec" && event["state"] == "closed") closed = true;
    }
    EXPECT_TRUE(ready) << "the countdown of game 15 is shown in the window its family registered";
    EXPECT_TRUE(closed);
    ASSERT_EQ(states.size(), 2u);
    const auto& playing = states[0];
    EXPECT_EQ(playing["active"], "Fsec");
    EXPECT_EQ(playing["Fsec"],
              nlohmann::ordered_json::parse(R"({"Ticks":31,"Keys":1,"Lit":[true,false],"Last":[0,88,0],"Best":"0"})"));
    EXPECT_EQ(playing["Fcount"]["Ticks"], 0);
    EXPECT_EQ(playing["timers"]["Fsec"], 100);
    EXPECT_EQ(playing["timers"]["Fcount"], 0);
    EXPECT_EQ(playing["shown"], nlohmann::ordered_json::array({"Fsec"}));
    // The windows with variables of their own, in the order of the windows.
    std::vector<std::string> keys;
    for (const auto& [key, value] : playing.items()) keys.push_back(key);
    const auto at = [&keys](const std::string& name) {
        return std::find(keys.begin(), keys.end(), name) - keys.begin();
    };
    EXPECT_LT(at("Fren"), at("Fsec"));
    EXPECT_LT(at("Fsec"), at("Felse"));
    EXPECT_LT(at("Fneo"), at("Fcount"));
    EXPECT_LT(at("Fcount"), at("timers"));
    EXPECT_EQ(states[1]["shown"], nlohmann::ordered_json::array({"Fmain"}));
    EXPECT_EQ(states[1]["GameNo"], 0);
}

}  // namespace
}  // namespace yubisaki::testing
