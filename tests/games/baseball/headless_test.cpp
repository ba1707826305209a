// headless_test.cpp: baseball end to end through the scripting protocol, draws forced with rand.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

// A records file of its own for one run, in a folder of its own (its
// history goes beside it), gone with the test.
std::string recordsIn(const TemporaryFolder& folder) { return folder.file("records.txt"); }

// The menu's Z goes from the collection to game 33; X starts it, and the
// countdown takes thirty ticks.
const std::string startBaseball = "key Z\nkey X\ntick 30\n";

// Builds the ticks of a game pitch by pitch: the first pitch leaves 51 ticks
// into play, every later one 50 ticks after the last call; a pitch not
// swung at then takes seven more steps.
class Innings {
public:
    // The player throws a strike; the computer reads a ball and never swings.
    void computerStrikesOut(int pitches) {
        for (int pitch = 0; pitch < pitches; ++pitch) script_ += "rand 0 0.3 0\n" + untilThrown() + "tick 7\n";
    }
    // The computer throws a strike that the player lets go by.
    void playerStrikesOut(int pitches) {
        for (int pitch = 0; pitch < pitches; ++pitch) script_ += "rand 0.05\n" + untilThrown() + "tick 7\n";
    }
    // Swing 2 chosen with X, the ball met at the batter: a home run.
    void playerHomers() { script_ += "key X\nrand 0.05\n" + untilThrown() + "tick 6\nrand 0.5\nkey X\n"; }
    void add(const std::string& commands) { script_ += commands; }
    const std::string& script() const { return script_; }

private:
    std::string untilThrown() {
        const std::string ticks = first_ ? "tick 51\n" : "tick 50\n";
        first_ = false;
        return ticks;
    }
    std::string script_ = startBaseball;
    bool first_ = true;
};

std::vector<std::string> threeStrikeOuts() {
    std::vector<std::string> boxes;
    for (int batter = 0; batter < 3; ++batter)
        boxes.insert(boxes.end(), {"ストラ～～～イク！！", "ストラ～～～イク！！", "ストラ～～～イク！！", "三振！！",
                                   "アウト！！"});
    return boxes;
}

std::vector<std::string> after(std::vector<std::string> boxes, std::initializer_list<std::string> more) {
    boxes.insert(boxes.end(), more);
    return boxes;
}

std::vector<std::string> gameBoxes(const HeadlessRun& run) {
    auto boxes = run.boxTexts();
    EXPECT_GE(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "本格的野球ゲーム");
    boxes.erase(boxes.begin(), boxes.begin() + std::min<std::ptrdiff_t>(4, std::ssize(boxes)));
    return boxes;
}

TEST(BaseballHeadless, OnePitchWithItsIntervalsOnTheVirtualClock) {
    const auto run =
        runHeadlessScript(startBaseball + "state\nrand 0 0.3 0\ntick 51\nstate\ntick 7\nstate\ntick\nstate\n",
                          recordsIn(TemporaryFolder("yubisaki-baseball-pitch")));
    const auto states = run.only("state");
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0]["t"], 3000);
    EXPECT_EQ(states[0]["Fneo"]["PitchWait"], "5.1");
    EXPECT_EQ(states[1]["t"], 8100);
    EXPECT_EQ(states[1]["Fneo"]["BallPos"], 7);
    EXPECT_EQ(states[1]["Fneo"]["ComRead"], 2);
    EXPECT_EQ(states[1]["timers"]["Fneo"], 70);
    EXPECT_EQ(states[1]["DispText"], "[　　　　　　○]投");
    EXPECT_EQ(states[2]["t"], 8100 + 7 * 70);
    EXPECT_EQ(states[2]["Fneo"]["Strikes"], 1);
    EXPECT_EQ(states[2]["timers"]["Fneo"], 100);
    EXPECT_EQ(states[3]["t"], 8100 + 7 * 70 + 100);
    EXPECT_EQ(states[3]["Fneo"]["PitchWait"], "4.9");

    std::vector<int> intervals;
    for (const auto& timer : run.only("timer"))
        if (timer["win"] == "Fneo") intervals.push_back(timer["ms"].get<int>());
    EXPECT_EQ(intervals, (std::vector<int>{100, 70, 100}));
    EXPECT_EQ(gameBoxes(run), std::vector<std::string>{"ストラ～～～イク！！"});

    std::vector<std::string> captions;
    for (const auto& caption : run.only("caption"))
        if (caption["win"] == "Fneo") captions.push_back(caption["text"].get<std::string>());
    ASSERT_GE(captions.size(), 31u);
    EXPECT_EQ(captions[0], "Ready?　2.9");
    EXPECT_EQ(captions[29], "Ready?　0.0");
    EXPECT_EQ(captions[30], "[　　　　　　　]投　現在1回の表、0死、カウント0-0投球まであと5.1");
    EXPECT_EQ(captions.back(), "[　　　　　　　]投　現在1回の表、0死、カウント1-0投球まであと4.9");
}

TEST(BaseballHeadless, NineInningsOfStrikeOutsEndInADraw) {
    Innings game;
    for (int inning = 1; inning <= 9; ++inning) {
        game.computerStrikesOut(9);
        game.playerStrikesOut(9);
    }
    game.add("state\n");
    const auto run = runHeadlessScript(game.script(), recordsIn(TemporaryFolder("yubisaki-baseball-draw")));

    std::vector<std::string> expected;
    for (int half = 1; half <= 18; ++half) {
        const auto outs = threeStrikeOuts();
        expected.insert(expected.end(), outs.begin(), outs.end());
        expected.insert(expected.end(), {"チェンジ！！", "現在　you 0-0 com"});
    }
    expected = after(expected, {"そこまでーーーー！", "結果　Draw！"});
    EXPECT_EQ(gameBoxes(run), expected);

    const auto state = run.only("state").back();
    EXPECT_EQ(state["GameState"], 0);
    EXPECT_EQ(state["Fneo"]["Inning"], 10);
    EXPECT_EQ(state["timers"]["Fneo"], 0);
    EXPECT_EQ(state["shown"], nlohmann::json::array({"Fmain"}));
    EXPECT_EQ(state["Records"][32], "0");
}

TEST(BaseballHeadless, AHomeRunWinsAfterTheTopOfTheNinthAndIsSaved) {
    Innings game;
    game.computerStrikesOut(9);
    game.playerHomers();
    game.playerStrikesOut(9);
    for (int inning = 2; inning <= 8; ++inning) {
        game.computerStrikesOut(9);
        game.playerStrikesOut(9);
    }
    game.computerStrikesOut(9);
    game.add("key C\nkey X\nyes\n");  // back on the menu: quit and save
    const TemporaryFolder folder("yubisaki-baseball-win");
    const std::string records = recordsIn(folder);
    const auto run = runHeadlessScript(game.script(), records);

    const auto boxes = gameBoxes(run);
    const std::vector<std::string> ending{"三振！！",
                                          "アウト！！",
                                          "チェンジ！！",
                                          "そこまでーーーー！",
                                          "結果　YouWin！！",
                                          "今回の記録をセーブしました。",
                                          "ゲームを終了しますか？"};
    ASSERT_GE(boxes.size(), ending.size() + 1);
    EXPECT_EQ(std::vector<std::string>(boxes.end() - static_cast<std::ptrdiff_t>(ending.size()) - 1, boxes.end() - 1),
              ending);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "ホームラン！！"), 1);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "現在　you 1-0 com"), 15);

    std::istringstream text(fileText(records));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[32], "1\r");
    EXPECT_EQ(run.only("exit").size(), 1u);
}

}  // namespace
}  // namespace yubisaki::testing
