// protocol_test.cpp: the headless program driven by scripts, as bots and other tests drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

using nlohmann::json;

class Protocol : public ::testing::Test {
protected:
    HeadlessRun run(const std::string& script, const std::string& extra = "") {
        return runHeadlessScript(script, records_, extra);
    }
    std::string recordsText() const { return fileText(records_); }

    TemporaryFolder folder_{"yubisaki-protocol"};
    std::string records_ = folder_.file("r.txt");
};

TEST_F(Protocol, StartsAMenuAndAGameAsTheExampleShows) {
    const auto result = run("key C\ntick\nkey X\n");
    const std::vector<json> expected = {
        {{"ev", "caption"}, {"win", "Fmain"}, {"text", "右[Z]  ゆびさき横丁  左[C]　　決定[X]"}},
        {{"ev", "timer"}, {"win", "Fmain"}, {"ms", 100}},
        {{"ev", "records"}, {"op", "created"}, {"path", records_}},
        {{"ev", "window"}, {"win", "Fmain"}, {"state", "shown"}},
        {{"ev", "caption"}, {"win", "Fmain"}, {"text", "右[Z]  HAEタタキ  左[C]　　決定[X]"}},
        {{"ev", "window"}, {"win", "Fmain"}, {"state", "hidden"}},
        {{"ev", "timer"}, {"win", "Fmain"}, {"ms", 0}},
        {{"ev", "timer"}, {"win", "Fhae"}, {"ms", 100}},
        {{"ev", "window"}, {"win", "Fhae"}, {"state", "shown"}},
        {{"ev", "box"},
         {"buttons", "ok"},
         {"title", nullptr},
         {"text", "出でくるハエをぶっつぶせ！操作方法は→[Zキー・Xキー・Cキー]"}},
        {{"ev", "exit"}},
    };
    EXPECT_EQ(result.events, expected);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Protocol, BadCommandsAreErrorsAndChangeNothing) {
    const auto result =
        run("\n# a comment\nfly\ntick 0\ntick x\nwait -5\nkey\nkey ZZ\npress LEFT\ndown ch:65\nyes\nno\n"
            "rand 0.5 1\nrand abc\nhold X 0\nstate extra\nwait 1\nwait 9223372036854775807\nstate\n");
    EXPECT_EQ(result.only("error").size(), 15u);
    const auto states = result.only("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["t"], 1);  // a wait past the clock's end is refused
    EXPECT_EQ(states[0]["MenuIndex"], 0);
    EXPECT_EQ(result.events.back()["ev"], "exit");
}

TEST_F(Protocol, ClockMovesOnlyWithTickAndWait) {
    const auto result = run("wait 250\nstate\ntick 3\nstate\nwait 0\nstate\n");
    const auto states = result.only("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["t"], 250);
    EXPECT_EQ(states[1]["t"], 500);
    EXPECT_EQ(states[2]["t"], 500);
    // The menu rewrites the same caption every tick: nothing is printed for it.
    EXPECT_EQ(result.only("caption").size(), 1u);
}

TEST_F(Protocol, YesNoBoxWaitsForItsAnswerAndAnswersStateAndSyncMeanwhile) {
    const auto result = run("key X\nstate\nsync here\ntick\nyes\nstate\n");
    std::vector<std::string> kinds;
    for (const auto& event : result.events) kinds.push_back(event["ev"]);
    const std::vector<std::string> expected = {"caption", "timer",  "records", "window",  "window",
                                               "timer",   "window", "timer",   "box",     "state",
                                               "sync",    "error",  "box",     "records", "exit"};
    EXPECT_EQ(kinds, expected);
    const auto boxes = result.only("box");
    EXPECT_EQ(boxes[0],
              (json{{"ev", "box"}, {"buttons", "yesno"}, {"title", "終了？"}, {"text", "ゲームを終了しますか？"}}));
    EXPECT_EQ(boxes[1]["title"], "スタッフ");
    EXPECT_EQ(boxes[1]["text"], "企画・製作　zenmai\r\n協力・編集　kobuna");
    EXPECT_EQ(result.only("sync")[0]["id"], "here");
    EXPECT_EQ(result.only("records")[1]["op"], "saved");
    EXPECT_EQ(result.status, 0);
}

TEST_F(Protocol, EndOfInputAnswersAnOpenQuestionNo) {
    const auto result = run("key X\n");
    EXPECT_EQ(result.only("box").size(), 1u);
    EXPECT_EQ(result.only("records").size(), 1u);  // created, never saved
    EXPECT_EQ(result.events.back()["ev"], "exit");
    EXPECT_EQ(result.status, 0);
}

TEST_F(Protocol, CloseBoxOnTheMenuAnsweredNoLeavesWithoutSaving) {
    {
        std::ofstream file(records_, std::ios::binary);
        for (int game = 1; game <= 33; ++game) file << game << "\r\n";
    }
    const std::string before = recordsText();
    const auto result = run("close\nno\n");
    EXPECT_EQ(result.only("records")[0]["op"], "loaded");
    EXPECT_EQ(result.boxTexts(), (std::vector<std::string>{"ゲームをセーブして終了しますか？",
                                                           "企画・製作　zenmai\r\n協力・編集　kobuna"}));
    EXPECT_EQ(result.events.back()["ev"], "exit");
    EXPECT_EQ(recordsText(), before);
}

TEST_F(Protocol, HeldKeyStepsTheMenuOnceAndAReleaseToAnOtherWindowDoesNothing) {
    const auto result = run("hold C 5\nstate\ndown C\nup C\nstate\n");
    const auto states = result.only("state");
    EXPECT_EQ(states[0]["MenuIndex"], 1);
    EXPECT_EQ(states[1]["MenuIndex"], 2);
}

TEST_F(Protocol, AKeystrokeThatOpensABoxLeavesTheRestOfItToTheBox) {
    // Game 32 is lost on the key press that says 25, which opens the end
    // message; a Z release reaching the menu then would step it to 31.
    const std::string play =
        "key Z\nkey Z\nkey X\ntick 31\n"
        "rand 0.5\ntick\nrand 0.9\nkey X\nrand 0.1\nkey Z\nrand 0.5\nkey C\n"
        "rand 0.9\nkey X\nrand 0.5\nkey Z\nkey Z\n";  // 24 on the count
    for (const char* lastKey : {"key Z", "hold Z 3"}) {
        SCOPED_TRACE(lastKey);
        const auto result = run(play + lastKey + "\nstate\n");
        const auto state = result.only("state").at(0);
        EXPECT_EQ(state["MenuIndex"], 32);
        EXPECT_EQ(state["GameNo"], 0);
        EXPECT_EQ(state["active"], "Fmain");
        EXPECT_EQ(result.boxTexts().size(), 3u);  // rules, end, result
        EXPECT_EQ(result.boxTexts().back(), "結果　完敗・・・。");
    }
}

TEST_F(Protocol, StateShowsTheCountdownAndTheWindows) {
    const auto result = run("key Z\nkey X\ntick 5\nstate\n");
    const auto state = result.only("state").at(0);
    EXPECT_EQ(state["active"], "Fneo");
    EXPECT_EQ(state["GameState"], 1);
    EXPECT_EQ(state["GameNo"], 33);
    EXPECT_EQ(state["TimeLeft"], "2.5");
    EXPECT_EQ(state["timers"]["Fneo"], 100);
    EXPECT_EQ(state["timers"]["Fmain"], 0);
    EXPECT_EQ(state["shown"], json::array({"Fneo"}));
    EXPECT_EQ(state["Records"].size(), 33u);
    EXPECT_EQ(state["Records"][14], "999");
    EXPECT_EQ(result.boxTexts().size(), 4u);
}

TEST_F(Protocol, ForcedDrawsAndSeedsMakeRunsRepeatable) {
    // Game 11 draws its first target at the start of play.
    std::string keys;
    for (int step = 0; step < 11; ++step) keys += "key C\n";
    const std::string play = keys + "tick\nkey X\ntick 31\nstate\ntick 200\nstate\n";
    const auto forced = run("rand 0.5\n" + play);
    EXPECT_EQ(forced.only("state")[0]["SubCount"], "23");
    const auto first = run(play, "--seed 42");
    const auto second = run(play, "--seed 42");
    EXPECT_EQ(first.events, second.events);
}

TEST_F(Protocol, DamagedRecordsFileIsReportedAndBackedUp) {
    std::ofstream(records_, std::ios::binary) << "1\r\n2\r\nthree\r\n";
    const auto result = run("");
    const auto records = result.only("records");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["op"], "failed");
    EXPECT_TRUE(records[0].contains("detail"));
    EXPECT_EQ(result.only("box").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(records_ + ".bak"));
}

TEST_F(Protocol, LineOverTheCapIsAnErrorThatQuotesOnlyItsStart) {
    const auto result = run("state\nkey " + std::string(1 << 20, 'x') + "\nsync after\n");
    const auto errors = result.only("error");
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors[0]["msg"];
    EXPECT_LT(message.size(), 200u);
    EXPECT_NE(message.find("key xxxx"), std::string::npos);
    ASSERT_EQ(result.only("sync").size(), 1u);  // reading goes on with the next line
    EXPECT_EQ(result.status, 0);
}

TEST_F(Protocol, TickAndWaitHaveLimitsOfHours) {
    const auto result =
        run("tick 100001\nwait 10800001\nwait 9223372036854775000\nstate\n"
            "wait 10800000\nstate\ntick 100000\nstate\n");
    EXPECT_EQ(result.only("error").size(), 3u);
    const auto states = result.only("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["t"], 0);
    EXPECT_EQ(states[1]["t"], 10800000);
    EXPECT_EQ(states[2]["t"], 10800000 + 100000 * 100);
}

TEST_F(Protocol, QueuedDrawsHaveALimitAndARefusedLineQueuesNothing) {
    // 30,000 values a line, so that each line stays under the line limit.
    const auto values = [](int count) {
        std::string line = "rand";
        for (int value = 0; value < count; ++value) line += " 0";
        return line + "\n";
    };
    // The fourth line would pass the limit; the fifth fills the queue to it exactly.
    const auto result =
        run(values(30'000) + values(30'000) + values(30'000) + values(30'000) + values(10'000) + "rand 0.5\n");
    const auto errors = result.only("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]["msg"], "rand: at most 100000 values may wait to be drawn");
    EXPECT_EQ(errors[1]["msg"], "rand: at most 100000 values may wait to be drawn");
}

TEST_F(Protocol, SyncIdsArePrintableAscii) {
    const auto result = run("sync \xe3\x81\x82\nsync \xff\nsync ok-1\n");
    EXPECT_EQ(result.only("error").size(), 2u);
    const auto syncs = result.only("sync");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0]["id"], "ok-1");
}

// What earlier games of a run leave, set at the menu before a game starts,
// as a replay's script sets it; at no other time, and only what there is.
TEST_F(Protocol, SetGivesTheStartStateAtTheMenuOnly) {
    const auto result =
        run("set FVS.FighterPos 3 -2\nset FVS.EnemyPencilType 4\nset Fneo.TopHalf true\nset Fneo.PitchWait 1.5\n"
            "set TickCount 12\nset DispText \"途中の 表示\"\nstate\n"
            "set FVS.FighterPos 3\nset FVS.FighterPos 3 99999\nset FVS.Nothing 1\nset Nothing 1\nset Fmain.Answer 1\n"
            "set TickCount x\nset DispText plain\nset\nset F\xe3\x81\x82 1\n"
            "key C\ntick\nkey X\ntick 31\nset TickCount 500\nstate\n");
    const auto states = result.only("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["FVS"]["FighterPos"], json::array({3, -2}));
    EXPECT_EQ(states[0]["FVS"]["EnemyPencilType"], 4);
    EXPECT_EQ(states[0]["Fneo"]["TopHalf"], true);
    EXPECT_EQ(states[0]["Fneo"]["PitchWait"], "1.5");
    EXPECT_EQ(states[0]["TickCount"], 12);
    EXPECT_EQ(states[0]["DispText"], "途中の 表示");
    std::vector<std::string> errors;
    for (const json& error : result.only("error")) errors.push_back(error["msg"]);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "set: not a value for FVS.FighterPos: 3",
                          "set: not a value for FVS.FighterPos: 3 99999",
                          "set: no such variable: FVS.Nothing",
                          "set: no such variable: Nothing",
                          "set: no such variable: Fmain.Answer",
                          "set: not a value for TickCount: x",
                          "set: not a value for DispText: plain",
                          "unknown command or wrong arguments: set",
                          "set: the name must be printable ASCII",
                          "set: only at the menu, between games",
                      }));
    EXPECT_EQ(states[1]["GameState"], 2);
    EXPECT_LT(states[1]["TickCount"], 500) << "nothing set while a game runs";
}

// What the program writes to standard error, and its status, for these options.
std::pair<std::string, int> optionsRun(const std::string& arguments) {
    const std::string command = std::string(YUBISAKI_BINARY) + " " + arguments + " </dev/null 2>&1 >/dev/null";
    FILE* output = ::popen(command.c_str(), "r");
    std::string text;
    for (int c; output && (c = std::fgetc(output)) != EOF;) text += static_cast<char>(c);
    const int status = output ? ::pclose(output) : -1;
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(Options, ErrorsShowControlCharactersEscaped) {
    const auto [text, status] = optionsRun("--ui \"$(printf '\\033]0;X\\007')\"");
    EXPECT_NE(status, 0);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_NE(text.find("\\x1b]0;X\\x07"), std::string::npos) << text;
}

// A replay file that asks for more than a script may is refused before
// anything is played, by every front end, in Japanese: no memory taken, no
// endless run.
TEST(Options, AReplayBeyondTheLimitsIsRefusedAtOnce) {
    const TemporaryFolder folder("yubisaki-replay-limits");
    const std::vector<std::pair<std::string, std::string>> files{
        {"tick 20000000", "回数は1から100000までの整数で書きます"},
        {"tick 2147483647", "回数は1から100000までの整数で書きます"},
        {"hold Z 2000000000", "押し続ける回数は1から100000までの整数で書きます"},
    };
    for (const auto& [line, reason] : files) {
        const std::string path = folder.file("replay.txt");
        std::ofstream(path, std::ios::binary) << "# game 1\n" << line << "\n";
        for (const char* ui : {"headless", "terminal"}) {
            SCOPED_TRACE(line + " --ui " + ui);
            const auto [text, status] =
                optionsRun(std::string("--ui ") + ui + " --records " + folder.file("r.txt") + " --replay " + path);
            EXPECT_EQ(status, 2);
            EXPECT_EQ(text,
                      "yubisaki: 再生ファイル " + path + " の2行目は再生できません（" + reason + "）: " + line + "\n");
        }
    }
}

TEST(Options, SeedOutOfRangeIsRefused) {
    for (const char* seed : {"18446744073709551616", "-1", "12abc"}) {
        SCOPED_TRACE(seed);
        const auto [text, status] = optionsRun(std::string("--ui headless --seed ") + seed);
        EXPECT_NE(status, 0);
        EXPECT_NE(text.find(seed), std::string::npos);
    }
    EXPECT_EQ(optionsRun("--ui headless --records /dev/null/r --seed 18446744073709551615").second, 0);
}

// What the program writes to standard output for these options.
std::string outputOf(const std::string& arguments) {
    const std::string command = std::string(YUBISAKI_BINARY) + " " + arguments + " </dev/null 2>/dev/null";
    FILE* output = ::popen(command.c_str(), "r");
    std::string text;
    for (int c; output && (c = std::fgetc(output)) != EOF;) text += static_cast<char>(c);
    if (output) ::pclose(output);
    return text;
}

std::vector<std::string> builtFrontEnds() {
    std::vector<std::string> names;
    std::istringstream list(YUBISAKI_FRONT_ENDS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

TEST(Options, TheHelpOffersTheFrontEndsOfThisBuildAndNoOther) {
    const std::string help = outputOf("--help");
    const auto from = help.find("画面:{");
    ASSERT_NE(from, std::string::npos) << help;
    const std::string offered = help.substr(from, help.find('}', from) - from);
    const std::vector<std::string> built = builtFrontEnds();
    for (const char* name : {"desktop", "terminal", "headless", "windows"}) {
        SCOPED_TRACE(name);
        const bool inBuild = std::find(built.begin(), built.end(), name) != built.end();
        EXPECT_EQ(offered.find(name) != std::string::npos, inBuild) << offered;
    }
    EXPECT_NE(offered.find("auto"), std::string::npos);
}

TEST(Options, AFrontEndThisBuildLacksIsRefusedNamingThoseItHas) {
    const std::vector<std::string> built = builtFrontEnds();
    for (const char* name : {"desktop", "terminal", "windows"}) {
        if (std::find(built.begin(), built.end(), name) != built.end()) continue;
        SCOPED_TRACE(name);
        const auto [text, status] = optionsRun(std::string("--ui ") + name);
        EXPECT_NE(status, 0);
        EXPECT_NE(text.find(std::string(name) + " という画面はありません"), std::string::npos) << text;
        for (const std::string& has : built) EXPECT_NE(text.find(has), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace yubisaki::testing
