// script_test.cpp: one table of script lines, read by the headless protocol and by replays alike.
#include "shell/script.h"

#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "shell/replay.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

using Json = nlohmann::json;

struct GrammarCase {
    std::string line;
    std::string protocolError;  // what the protocol prints of the line alone; empty: nothing
    std::string replayReason;   // why a replay cannot have the line; empty: it is a step of one
};

const std::string notInAReplay = "再生では使えない命令です";
const std::string ticksReason = "回数は1から100000までの整数で書きます";
const std::string holdReason = "押し続ける回数は1から100000までの整数で書きます";

const std::vector<GrammarCase> grammarCases{
    {"", "", ""},
    {" \t\r", "", ""},
    {"# start-tick-count 3", "", ""},
    {"#tick 0", "", ""},
    {"tick", "", ""},
    {"tick\r", "", ""},
    {"tick 100000", "", ""},
    {"  tick\t2  ", "", ""},
    {"tick 0", "tick: N must be a whole number of at least 1", ticksReason},
    {"tick -3", "tick: N must be a whole number of at least 1", ticksReason},
    {"tick +3", "tick: N must be a whole number of at least 1", ticksReason},
    {"tick x", "tick: N must be a whole number of at least 1", ticksReason},
    {"tick 99999999999", "tick: N must be a whole number of at least 1", ticksReason},
    {"tick 100001", "tick: N must be at most 100000", ticksReason},
    {"tick 20000000", "tick: N must be at most 100000", ticksReason},
    {"tick 2147483647", "tick: N must be at most 100000", ticksReason},
    {"tick 1 2", "unknown command or wrong arguments: tick", "知らない命令か、引数の数が合いません"},
    {"wait 0", "", notInAReplay},
    {"wait 10800000", "", notInAReplay},
    {"wait -5", "wait: MS must be a whole number of at least 0", "待つ時間は0から10800000ミリ秒までの整数で書きます"},
    {"wait 10800001", "wait: MS must be at most 10800000", "待つ時間は0から10800000ミリ秒までの整数で書きます"},
    {"wait", "unknown command or wrong arguments: wait", "知らない命令か、引数の数が合いません"},
    {"key z", "", ""},
    {"key ZZ", "unknown key: ZZ", "知らないキーの名前です"},
    {"key", "unknown command or wrong arguments: key", "知らない命令か、引数の数が合いません"},
    {"hold Z 100000", "", ""},
    {"hold Z 2000000000", "hold: N must be at most 100000", holdReason},
    {"hold Z 0", "hold: N must be a whole number of at least 1", holdReason},
    {"hold ZZ 0", "hold: N must be a whole number of at least 1", holdReason},  // the count is told first
    {"hold ZZ 1", "unknown key: ZZ", "知らないキーの名前です"},
    {"down LEFT", "", ""},
    {"up vk:13", "", ""},
    {"press ch:12354", "", ""},
    {"press LEFT", "press: the key types no character", "文字を打たないキーです"},
    {"down ch:65", "down: the key has no key code", "キーコードのないキーです"},
    {"up ch:65", "up: the key has no key code", "キーコードのないキーです"},
    {"close", "", ""},
    {"yes", "yes: no message box is open", ""},
    {"no", "no: no message box is open", ""},
    {"yes please", "unknown command or wrong arguments: yes", "知らない命令か、引数の数が合いません"},
    {"rand 0 0.5 0.999999", "", ""},
    {"rand 5e-1 .25", "", ""},
    {"rand 0.5 1", "rand: every value must be a number with 0 <= r < 1: 1", "乱数は0以上1未満の数で書きます"},
    {"rand abc", "rand: every value must be a number with 0 <= r < 1: abc", "乱数は0以上1未満の数で書きます"},
    {"rand 0.5x", "rand: every value must be a number with 0 <= r < 1: 0.5x", "乱数は0以上1未満の数で書きます"},
    {"rand +0.5 0. -0 9E-1", "", ""},
    {"rand 0x0.8", "rand: every value must be a number with 0 <= r < 1: 0x0.8", "乱数は0以上1未満の数で書きます"},
    {"rand inf", "rand: every value must be a number with 0 <= r < 1: inf", "乱数は0以上1未満の数で書きます"},
    {"rand nan", "rand: every value must be a number with 0 <= r < 1: nan", "乱数は0以上1未満の数で書きます"},
    {"rand 1e", "rand: every value must be a number with 0 <= r < 1: 1e", "乱数は0以上1未満の数で書きます"},
    {"rand .", "rand: every value must be a number with 0 <= r < 1: .", "乱数は0以上1未満の数で書きます"},
    {"rand 0.5.1", "rand: every value must be a number with 0 <= r < 1: 0.5.1", "乱数は0以上1未満の数で書きます"},
    {"rand 0,5", "rand: every value must be a number with 0 <= r < 1: 0,5", "乱数は0以上1未満の数で書きます"},
    {"rand", "unknown command or wrong arguments: rand", "知らない命令か、引数の数が合いません"},
    {"sync", "", notInAReplay},
    {"sync ok-1", "", notInAReplay},
    {"sync \xe3\x81\x82", "sync: ID must be printable ASCII", "同期の名前には半角の英数字と記号しか使えません"},
    {"state", "", notInAReplay},
    {"state extra", "unknown command or wrong arguments: state", "知らない命令か、引数の数が合いません"},
    {"board", "", notInAReplay},
    {"fly away", "unknown command or wrong arguments: fly", "知らない命令か、引数の数が合いません"},
    {"TICK", "unknown command or wrong arguments: TICK", "知らない命令か、引数の数が合いません"},
    {"key " + std::string(scriptLineLimit, 'x'),
     "line longer than 65536 bytes, skipped: key " + std::string(60, 'x') + "...", "行が長すぎます（65536バイトまで）"},
};

std::vector<std::string> protocolErrors(const std::string& script) {
    TemporaryFolder folder("yubisaki-grammar");
    FrontEndOptions options;
    options.program = ProgramOptions{folder.file("r.txt"), gameFamilies()};
    options.seed = 1;
    std::istringstream in(script);
    std::ostringstream out;
    runHeadless(options, in, out);
    std::vector<std::string> errors;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const Json event = Json::parse(line);
        if (event["ev"] == "error") errors.push_back(event["msg"]);
    }
    return errors;
}

// The line alone, piped into the protocol after its start-up.
TEST(ScriptGrammar, TheProtocolTellsEachFaultyLineAndTakesTheRest) {
    for (const GrammarCase& row : grammarCases) {
        const auto errors = protocolErrors(row.line + "\n");
        const auto expected = row.protocolError.empty() ? std::vector<std::string>{} : std::vector{row.protocolError};
        EXPECT_EQ(errors, expected) << row.line.substr(0, 40);
    }
}

// The same line in a replay file: refused with its number and reason before
// anything is played, and told by the driver if it is handed one anyway.
TEST(ScriptGrammar, AReplayRefusesWhatIsNoStepOfOne) {
    for (const GrammarCase& row : grammarCases) {
        const ReplayFile file = parseReplayFile("# game 8\n" + row.line + "\ntick\n");
        ScriptedPlatform platform;
        Program program(platform, ProgramOptions{"", gameFamilies()});
        program.start();
        std::int64_t now = 0;
        ReplayDriver driver(program, file.script, [&] { return now; });
        while (auto due = driver.advance()) now = *due;
        if (row.replayReason.empty()) {
            EXPECT_FALSE(file.fault) << row.line << ": " << file.fault->reason;
            EXPECT_EQ(driver.faults(), std::vector<std::string>{}) << row.line;
            continue;
        }
        ASSERT_TRUE(file.fault) << row.line.substr(0, 40);
        EXPECT_EQ(file.fault->line, 2);
        EXPECT_EQ(file.fault->reason, row.replayReason) << row.line.substr(0, 40);
        ASSERT_EQ(driver.faults().size(), 1u) << row.line.substr(0, 40);
        EXPECT_EQ(driver.faults()[0].substr(0, 3), "2: ");
    }
}

// One queue of forced draws, for the protocol's rand and for replays: taken
// before the platform's generator, and refused whole when it would overflow.
TEST(ForcedDraws, ComeFirstAndARefusedBatchQueuesNothing) {
    TestProgram t;
    EXPECT_TRUE(t.program.forceDraws(std::vector<double>(forcedDrawLimit - 1, 0.55)));
    EXPECT_FALSE(t.program.forceDraws({0.15, 0.25}));
    EXPECT_TRUE(t.program.forceDraws({0.05}));
    EXPECT_EQ(t.program.forcedDrawsLeft(), forcedDrawLimit);
    EXPECT_EQ(t.program.drawWhole(10, 1), 6);
    EXPECT_EQ(t.platform.draws, 0);
}

TEST(ScriptGrammar, CommandsCarryTheirArguments) {
    const auto command = [](std::string_view line) { return std::get<ScriptCommand>(parseScriptLine(line)); };
    EXPECT_EQ(command("tick").count, 1);
    EXPECT_EQ(command("tick 007").count, 7);
    EXPECT_EQ(command("wait 250").milliseconds, 250);
    const ScriptCommand hold = command("hold Z 3");
    EXPECT_EQ(hold.verb, Verb::Hold);
    EXPECT_EQ(hold.count, 3);
    EXPECT_EQ(hold.key.code, 90);
    EXPECT_EQ(hold.key.shift, 1);
    EXPECT_EQ(hold.key.character, 'Z');
    EXPECT_EQ(command("rand 0 0.5 .25 1e-1").draws, (std::vector<double>{0.0, 0.5, 0.25, 0.1}));
    EXPECT_EQ(command("sync a-1").id, "a-1");
    EXPECT_FALSE(command("sync").id);
}

// A quoted line shows no control character to the terminal that prints the
// message, and is not cut inside a character.
TEST(ScriptGrammar, AReplayFaultQuotesItsLineSafely) {
    // The 64th byte falls inside あ.
    const std::string line = "key \x1b[2J" + std::string(55, 'a') + "あいう";
    const ReplayFile file = parseReplayFile(line + "\n");
    ASSERT_TRUE(file.fault);
    EXPECT_EQ(file.fault->text, "key ?[2J" + std::string(55, 'a') + "...");
}

TEST(ScriptGrammar, LinesAreReadTheSameFromAStreamAndFromAText) {
    const std::string text = "tick\n\nkey z\r\n" + std::string(scriptLineLimit + 1, 'y') + "\n" +
                             std::string(scriptLineLimit, 'x') + "\nlast";
    std::istringstream stream(text);
    std::size_t at = 0;
    for (;;) {
        std::string fromStream;
        std::string_view fromText;
        const LineRead streamRead = readScriptLine(*stream.rdbuf(), fromStream);
        const LineRead textRead = nextScriptLine(text, at, fromText);
        ASSERT_EQ(streamRead, textRead);
        if (streamRead == LineRead::End) break;
        EXPECT_EQ(fromStream, fromText);
    }
    EXPECT_EQ(at, text.size());
}

}  // namespace
}  // namespace yubisaki::testing
