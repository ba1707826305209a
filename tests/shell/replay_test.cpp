// replay_test.cpp: games played on the test platform and through the protocol, replayed headlessly, caption by caption.
#include "shell/replay.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <ranges>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "shell/catalogue.h"
#include "shell/history.h"
#include "shell/records.h"
#include "support/headless_run.h"
#include "support/temporary_folder.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

using Json = nlohmann::json;

// What a player sees of a game: the captions of the game windows and the
// boxes, less the menu's own prompts, which no game shows.
using Seen = std::vector<std::string>;

bool menuBox(const std::string& title) {
    return title == "終了？" || title == "スタッフ" || title == "記録ファイル" || title == "履歴";
}

Seen seenOf(const std::vector<Json>& events) {
    Seen seen;
    for (const Json& event : events) {
        const std::string kind = event.value("ev", "");
        if (kind == "caption" && event["win"] != "Fmain")
            seen.push_back(event["win"].get<std::string>() + " " + event["text"].get<std::string>());
        if (kind == "box" && !(event["title"].is_string() && menuBox(event["title"])))
            seen.push_back("box " + event["text"].get<std::string>());
    }
    return seen;
}

std::vector<Json> eventsOf(const std::string& output) {
    std::vector<Json> events;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) events.push_back(Json::parse(line));
    return events;
}

FrontEndOptions headlessOptions(const std::string& recordsPath) {
    FrontEndOptions options;
    options.program = ProgramOptions{recordsPath, gameFamilies()};
    options.seed = 42;
    return options;
}

// The script through the protocol, as `yubisaki --ui headless` reads it.
std::vector<Json> throughProtocol(const std::string& script, FrontEndOptions options) {
    std::istringstream in(script);
    std::ostringstream out;
    runHeadless(options, in, out);
    return eventsOf(out.str());
}

// A kept game through the shell's replay driver, as `yubisaki --replay N --ui headless` plays it.
std::vector<Json> throughDriver(const HistoryEntry& entry) {
    const ReplayFile file = parseReplayFile(replayFileText(entry));
    FrontEndOptions options = headlessOptions("");
    options.program.replayRecords = replayRecords(file.game, file.recordBefore);
    std::ostringstream out;
    runHeadlessReplay(options, file.script, out);
    return eventsOf(out.str());
}

// A kept game's file as a plain script, on records as they were then.
std::vector<Json> throughProtocol(const HistoryEntry& entry) {
    TemporaryFolder folder("yubisaki-replayed");
    const std::string records = folder.file("r.txt");
    std::ofstream(records, std::ios::binary) << formatRecords(replayRecords(entry.game, entry.recordBefore));
    return throughProtocol(replayFileText(entry), headlessOptions(records));
}

// Whether a plain script starts where the game did: the menu showed a title, and no count was left.
bool startsFresh(const HistoryEntry& entry) {
    const ReplayStart start = parseReplayFile(replayFileText(entry)).start;
    if (start.tickCount != 0) return false;
    for (int position = 0; position < catalogueSize; ++position)
        if (catalogueEntry(position).title == start.dispText) return true;
    return false;
}

// Every kept game, replayed one after another, shows what the run showed.
// Returns how many were also compared as plain scripts.
int expectReplaysShow(const History& history, const Seen& played, const std::string& name) {
    int plain = 0;
    Seen driven;
    for (const HistoryEntry& entry : history.entries) {
        const Seen replayed = seenOf(throughDriver(entry));
        driven.insert(driven.end(), replayed.begin(), replayed.end());
        if (!startsFresh(entry)) continue;
        ++plain;
        EXPECT_EQ(seenOf(throughProtocol(entry)), replayed)
            << name << ", game " << entry.number << ": the plain script shows what the driver does";
    }
    EXPECT_LE(driven.size(), played.size()) << name;
    for (std::size_t at = 0; at < std::min(driven.size(), played.size()); ++at) {
        EXPECT_EQ(driven[at], played[at]) << name << ": what was seen " << at;
        if (driven[at] != played[at]) return plain;
    }
    // What is left is a game the script did not finish, which is not kept.
    for (std::size_t at = driven.size(); at < played.size(); ++at)
        EXPECT_NE(played[at].rfind("box 結果", 0), 0u) << name << ": a finished game was not kept: " << played[at];
    return plain;
}

// The corpus plays all 33 games through the protocol, with every kind of
// key command, waits and forced draws.
TEST(Replay, EveryGameOfTheCorpusIsReplayedCaptionForCaption) {
    const std::filesystem::path corpus = YUBISAKI_CORPUS;
    int scripts = 0;
    int kept = 0;
    int plain = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        if (file.path().extension() != ".txt") continue;
        ++scripts;
        TemporaryFolder folder("yubisaki-replay");
        const std::string records = folder.file("r.txt");
        const Seen played = seenOf(throughProtocol(fileText(file.path()), headlessOptions(records)));
        const History history = parseHistory(fileText(historyPathFor(records)));
        EXPECT_EQ(history.skippedLines, 0);
        kept += static_cast<int>(history.entries.size());
        plain += expectReplaysShow(history, played, file.path().filename().string());
    }
    EXPECT_GE(scripts, 33);
    EXPECT_GE(kept, 33);
    EXPECT_GT(plain, 0);
}

// The test platform's captions, as the protocol prints them: a caption set
// to the text it already shows is no change.
Seen seenOn(const ScriptedPlatform& platform, std::size_t captionsFrom, std::size_t boxesFrom) {
    Seen seen;
    PerWindow<std::string> shown;
    for (std::size_t at = captionsFrom; at < platform.captionHistory.size(); ++at) {
        const CaptionChange& change = platform.captionHistory[at];
        if (change.window == win::Fmain || shown[change.window] == change.text) continue;
        shown[change.window] = change.text;
        seen.push_back(std::string(standardName(change.window)) + " " + change.text);
    }
    Seen boxes;
    for (std::size_t at = boxesFrom; at < platform.boxes.size(); ++at)
        if (!(platform.boxes[at].title && menuBox(*platform.boxes[at].title)))
            boxes.push_back("box " + platform.boxes[at].text);
    seen.insert(seen.end(), boxes.begin(), boxes.end());
    return seen;
}

struct PlayedGame {
    const char* name;
    int game;
    std::function<void(TestProgram&)> play;
};

void hits(TestProgram& t, const std::string& keys, int ticksBetween) {
    for (char key : keys) {
        t.key(key);
        t.tick(ticksBetween);
    }
}

// Played with whole keystrokes, held keys and single events, as the front
// ends hand them over, then replayed through the protocol: captions and
// boxes compared in their own order (the test platform keeps the two apart).
TEST(Replay, GamesOfEveryFamilyPlayedOnTheTestPlatformAreReplayedExactly) {
    const std::vector<PlayedGame> games{
        {"fly", 2,
         [](TestProgram& t) {
             hits(t, "ZXCZXCCXZ", 7);
             t.tick(700);
         }},
        {"mark", 6,
         [](TestProgram& t) {
             hits(t, "XXZC", 13);
             t.tick(700);
         }},
        {"rapid", 10,
         [](TestProgram& t) {
             hits(t, "ZXCZXCZXC", 1);
             t.hold('X', 5);
             t.tick(150);
         }},
        {"office", 14,
         [](TestProgram& t) {
             hits(t, "ZXZXCCC", 2);
             t.tick(400);
         }},
        {"reaction", 16,
         [](TestProgram& t) {
             for (int n = 0; n < 60 && t.m.GameState == 2; ++n) hits(t, "ZXC", 3);
             t.tick(100);
         }},
        {"timing", 18,
         [](TestProgram& t) {
             t.tick(299);
             t.key('X');
             t.tick(50);
         }},
        {"numbers", 20,
         [](TestProgram& t) {
             hits(t, "ZCXZZCX", 4);
             t.tick(400);
         }},
        {"charge", 23,
         [](TestProgram& t) {
             t.keyDown('X');
             t.tick(12);
             t.keyUp('X');
             t.tick(200);
         }},
        {"slot", 24,
         [](TestProgram& t) {
             hits(t, "XXX", 6);
             t.tick(100);
         }},
        {"pon", 26,
         [](TestProgram& t) {
             for (int n = 0; n < 80 && t.m.GameState == 2; ++n) hits(t, "ZXC", 2);
             t.tick(50);
         }},
        {"fight", 27,
         [](TestProgram& t) {
             for (int n = 0; n < 300 && t.m.GameState == 2; ++n) hits(t, "XXZC", 1);
             t.tick(50);
         }},
        {"janken", 31,
         [](TestProgram& t) {
             for (int n = 0; n < 200 && t.m.GameState == 2; ++n) hits(t, "ZXC", 3);
             t.tick(50);
         }},
        {"baseball", 33,
         [](TestProgram& t) {
             for (int n = 0; n < 3000 && t.m.GameNo == 33; ++n) {
                 t.key('X');
                 t.tick(3);
             }
         }},
        {"broken off", 12,
         [](TestProgram& t) {
             hits(t, "ZXC", 2);
             t.closeBox();
         }},
    };
    for (const PlayedGame& played : games) {
        TestProgram t;
        // A game played before, in the same run, changes nothing of the next one's replay.
        t.startPlaying(8);
        t.key('X');
        t.tick(150);
        const std::size_t captionsFrom = t.platform.captionHistory.size();
        const std::size_t boxesFrom = t.platform.boxes.size();
        t.startPlaying(played.game);
        played.play(t);
        ASSERT_EQ(t.activeWindow(), win::Fmain) << played.name << ": the game did not end";
        const History history = parseHistory(fileText(historyPathFor(t.recordsPath)));
        ASSERT_EQ(history.entries.size(), 2u) << played.name;
        const HistoryEntry& entry = history.entries[1];
        EXPECT_EQ(entry.game, played.game);
        const Seen onPlatform = seenOn(t.platform, captionsFrom, boxesFrom);
        const std::vector<Json> replayed = throughDriver(entry);
        std::vector<Json> captions, boxes;
        for (const Json& event : replayed) (event["ev"] == "box" ? boxes : captions).push_back(event);
        Seen seen = seenOf(captions);
        const Seen seenBoxes = seenOf(boxes);
        seen.insert(seen.end(), seenBoxes.begin(), seenBoxes.end());
        EXPECT_EQ(seen, onPlatform) << played.name;
        if (startsFresh(entry)) {
            EXPECT_EQ(seenOf(throughProtocol(entry)), seenOf(replayed)) << played.name;
        }
        EXPECT_TRUE(std::ranges::none_of(replayed, [](const Json& e) { return e["ev"] == "error"; })) << played.name;
    }
}

// Plays the game that is running as a restless player would, with keys and
// pauses drawn from `dice`, to its end; or, when `breakOff`, closes it a
// while into play.
void playOut(TestProgram& t, std::mt19937& dice, bool breakOff) {
    const int game = t.m.GameNo;
    const int closeAfter = breakOff ? std::uniform_int_distribution(5, 120)(dice) : -1;
    std::uniform_int_distribution<int> pause(0, 4);
    for (int step = 0; t.m.GameNo == game && t.program.isOpen(t.program.familyWindow(game)); ++step) {
        if (step == closeAfter || step == 4000) return t.closeBox();
        switch (std::uniform_int_distribution(0, 9)(dice)) {
            case 0:
                t.key('Z');
                break;
            case 1:
            case 2:
            case 3:
                t.key('X');
                break;
            case 4:
                t.key('C');
                break;
            case 5:
                t.hold('X', std::uniform_int_distribution(2, 6)(dice));
                break;
            default:
                break;
        }
        t.tick(pause(dice));
        if (t.m.GameState == 1) t.tick();
    }
}

// What the player saw of the last game of `t`, since `captionsFrom` and
// `boxesFrom`, against its replay: through the driver (--replay) and as a
// script piped to the protocol, each in its own order of captions and boxes.
void expectTheLastGameReplayed(TestProgram& t, std::size_t captionsFrom, std::size_t boxesFrom,
                               const std::string& name) {
    const History history = parseHistory(fileText(historyPathFor(t.recordsPath)));
    ASSERT_FALSE(history.entries.empty()) << name;
    const HistoryEntry& entry = history.entries.back();
    const Seen onPlatform = seenOn(t.platform, captionsFrom, boxesFrom);
    const auto apart = [](const std::vector<Json>& events) {
        std::vector<Json> captions, boxes;
        for (const Json& event : events) (event["ev"] == "box" ? boxes : captions).push_back(event);
        Seen seen = seenOf(captions);
        const Seen seenBoxes = seenOf(boxes);
        seen.insert(seen.end(), seenBoxes.begin(), seenBoxes.end());
        return seen;
    };
    const std::vector<Json> driven = throughDriver(entry);
    EXPECT_EQ(apart(driven), onPlatform) << name << ": through --replay";
    const std::vector<Json> piped = throughProtocol(entry);
    EXPECT_EQ(apart(piped), onPlatform) << name << ": piped into the protocol";
    for (const auto* events : {&driven, &piped})
        for (const Json& event : *events) EXPECT_NE(event["ev"], "error") << name << ": " << event.dump();
}

// A game window's own variables survive from one game to the next: every
// game, played right after each game of its window (finished, and broken
// off), is replayed exactly, whatever that game left.
TEST(Replay, EveryGameIsReplayedExactlyAfterEachGameOfItsWindow) {
    std::mt19937 dice(2027);
    for (int game = 1; game <= gameCount; ++game) {
        for (int before = 1; before <= gameCount; ++before) {
            if (familyOf(before) != familyOf(game)) continue;
            for (const bool brokenOff : {false, true}) {
                const std::string name = "game " + std::to_string(game) + " after game " + std::to_string(before) +
                                         (brokenOff ? " broken off" : "");
                TestProgram t;
                t.startPlaying(before);
                playOut(t, dice, brokenOff);
                ASSERT_EQ(t.activeWindow(), win::Fmain) << name;
                const std::size_t captionsFrom = t.platform.captionHistory.size();
                const std::size_t boxesFrom = t.platform.boxes.size();
                t.startPlaying(game);
                playOut(t, dice, false);
                ASSERT_EQ(t.activeWindow(), win::Fmain) << name;
                expectTheLastGameReplayed(t, captionsFrom, boxesFrom, name);
                if (::testing::Test::HasFailure()) return;  // one case tells it; the rest would repeat it
            }
        }
    }
}

// Sessions of games of any window one after another, each replayed on its own.
TEST(Replay, EveryGameOfARandomSessionIsReplayedExactly) {
    std::mt19937 dice(33);
    for (int session = 0; session < 6; ++session) {
        TestProgram t;
        for (int played = 0; played < 25; ++played) {
            const int game = std::uniform_int_distribution(1, gameCount)(dice);
            const std::string name = "session " + std::to_string(session) + ", game " + std::to_string(played + 1) +
                                     " (" + std::to_string(game) + ")";
            const std::size_t captionsFrom = t.platform.captionHistory.size();
            const std::size_t boxesFrom = t.platform.boxes.size();
            t.startPlaying(game);
            playOut(t, dice, std::uniform_int_distribution(0, 5)(dice) == 0);
            ASSERT_EQ(t.activeWindow(), win::Fmain) << name;
            expectTheLastGameReplayed(t, captionsFrom, boxesFrom, name);
            if (::testing::Test::HasFailure()) return;
            t.tick(std::uniform_int_distribution(0, 3)(dice));  // the menu, shown a while or not at all
        }
    }
}

// The program itself: a fight after a fight broken off (which leaves the
// fighters' places and powers), kept, then played back by `--replay 2` and
// by its `--replay-script 2` piped to `--ui headless`: both show the second
// fight as it was played.
TEST(Replay, TheProgramReplaysAFightAfterAFightByNumberAndPiped) {
    TemporaryFolder folder("yubisaki-fights");
    const std::string records = folder.file("r.txt");
    std::string rounds;
    for (int round = 0; round < 40; ++round) rounds += round % 3 ? "key X\ntick 2\n" : "key C\ntick\nkey Z\n";
    std::string toTheFight;
    for (int step = 0; step < 27; ++step) toTheFight += "key C\n";
    const std::string brokenOff = "key X\ntick 31\n" + rounds + "close\n";
    const std::string toItsEnd = "key X\ntick 31\n" + rounds + rounds + "wait 400000\n";
    const HeadlessRun played = runHeadlessScript(toTheFight + "tick\n" + brokenOff + toItsEnd, records, "--seed 5");
    const History history = parseHistory(fileText(historyPathFor(records)));
    ASSERT_EQ(history.entries.size(), 2u);
    const HistoryEntry& second = history.entries[1];
    ASSERT_EQ(second.game, 27);
    ASSERT_NE(second.replay.find("set FVS."), std::string::npos) << "the first fight left its fighters\n"
                                                                 << second.replay;

    const HeadlessRun byNumber = runHeadlessScript("", records, "--replay 2");
    const FoundReplay found = findReplay(records, "2");  // what --replay-script 2 prints
    ASSERT_TRUE(found.replay) << found.problem;
    const std::string pipedRecords = folder.file("then.txt");
    std::ofstream(pipedRecords, std::ios::binary) << formatRecords(replayRecords(27, second.recordBefore));
    const HeadlessRun piped = runHeadlessScript(found.replay->script, pipedRecords);

    const Seen replayed = seenOf(byNumber.events);
    ASSERT_FALSE(replayed.empty());
    EXPECT_EQ(seenOf(piped.events), replayed);
    const Seen all = seenOf(played.events);
    // The second fight, from its rules box on.
    const auto secondStart =
        std::find(std::find(all.begin(), all.end(), replayed.front()) + 1, all.end(), replayed.front());
    EXPECT_EQ(Seen(secondStart, all.end()), replayed);
    for (const HeadlessRun* run : {&byNumber, &piped}) EXPECT_TRUE(run->only("error").empty());
}

TEST(Replay, ReplayingChangesNeitherRecordsNorHistory) {
    TestProgram t;
    t.startPlaying(8);
    t.key('X');
    t.tick(150);
    const std::string records = t.recordsFileText();
    const std::string history = fileText(historyPathFor(t.recordsPath));
    const HistoryEntry entry = parseHistory(history).entries.at(0);
    FrontEndOptions options = headlessOptions(t.recordsPath);
    options.program.replayRecords = replayRecords(entry.game, entry.recordBefore);
    // The replay, then the quit prompt answered Yes, which saves in a game that is no replay.
    const std::vector<Json> events = throughProtocol(replayFileText(entry) + "up x\nyes\n", options);
    EXPECT_TRUE(std::ranges::none_of(events, [](const Json& e) { return e["ev"] == "records"; }));
    EXPECT_EQ(events.back()["ev"], "exit");
    EXPECT_EQ(t.recordsFileText(), records);
    EXPECT_EQ(fileText(historyPathFor(t.recordsPath)), history);
}

TEST(Replay, TheRecordCheckIsAgainstTheRecordOfTheTimeOfPlay) {
    TestProgram t("0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n5\r\n");  // game 8's record 5, the rest defaults
    t.startPlaying(8);
    t.key('X');
    t.tick(150);
    const HistoryEntry entry = parseHistory(fileText(historyPathFor(t.recordsPath))).entries.at(0);
    EXPECT_EQ(entry.recordBefore, Fixed4(5));
    const Seen replayed = seenOf(throughDriver(entry));
    EXPECT_NE(std::ranges::find(replayed, "box 現在の最高記録は5です｡"), replayed.end());
}

// In process, as a program that checks games sent to it plays them: the
// game comes out as it was played, down to its script.
TEST(PlayReplay, GivesTheGameAsItWasPlayed) {
    TestProgram t;
    t.startPlaying(8);
    hits(t, "XXXZXX", 2);
    t.tick(150);
    const HistoryEntry entry = parseHistory(fileText(historyPathFor(t.recordsPath))).entries.at(0);
    const PlayedReplay played = playReplay(replayFileText(entry), gameFamilies());
    EXPECT_EQ(played.problem, "");
    ASSERT_EQ(played.games.size(), 1u);
    const HistoryEntry& game = played.games[0];
    EXPECT_EQ(game.game, 8);
    EXPECT_EQ(game.result, entry.result);
    EXPECT_EQ(game.record, entry.record);
    EXPECT_EQ(game.replay, entry.replay);
    const std::vector<Json> events = eventsOf(played.events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["ev"], "exit");
    EXPECT_EQ(seenOf(events), seenOf(throughDriver(entry)));

    const PlayedReplay refused = playReplay(replayFileText(entry) + "tick 2147483647\n", gameFamilies());
    EXPECT_NE(refused.problem.find("行目は再生できません（回数は1から100000までの整数で書きます）: tick 2147483647"),
              std::string::npos)
        << refused.problem;
    EXPECT_EQ(refused.events, "");
    EXPECT_TRUE(refused.games.empty());
}

// The driver at real speed on a clock of its own: ticks an interval apart,
// the keys between them, no time counted in boxes.
TEST(ReplayDriver, PlaysAtTheSpeedOfTheTimers) {
    TestProgram source;
    source.startPlaying(8);
    for (int hit = 0; hit < 4; ++hit) {
        source.key('X');
        source.tick();
    }
    source.tick(150);
    const HistoryEntry entry = parseHistory(fileText(historyPathFor(source.recordsPath))).entries.at(0);

    ScriptedPlatform platform;
    ProgramOptions options{"", gameFamilies()};
    options.replayRecords = replayRecords(entry.game, entry.recordBefore);
    Program program(platform, options);
    program.start();
    std::int64_t now = 1000;
    // Each box is read for two seconds.
    platform.onBox = [&](const Box&) { now += 2000; };
    ReplayDriver driver(program, entry.replay, [&] { return now; });
    std::vector<std::int64_t> waits;
    std::int64_t boxTime = 0;
    while (auto due = driver.advance()) {
        ASSERT_GT(*due, now) << "advance returns only when nothing more is due";
        waits.push_back(*due - now);
        now = *due;
    }
    boxTime = static_cast<std::int64_t>(platform.boxes.size()) * 2000;
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.faults().empty());
    EXPECT_EQ(seenOn(platform, 0, 0), seenOn(source.platform, 0, 0));
    // Ten seconds of play and three of countdown at 100 ms a tick, less a
    // few ticks lost to boxes, plus the menu's half second.
    const std::int64_t played = now - 1000 - boxTime;
    EXPECT_GE(played, 12500);
    EXPECT_LE(played, 14000);
    for (std::int64_t wait : waits) EXPECT_LE(wait, 100);
}

TEST(ReplayDriver, LinesThatAreNoStepAreTold) {
    ScriptedPlatform platform;
    Program program(platform, ProgramOptions{"", gameFamilies()});
    program.start();
    std::int64_t now = 0;
    ReplayDriver driver(program, "# a comment\n\ntick\nfly away\ntick zero\nrand 2\npress vk:13\nup c\n",
                        [&] { return now; });
    while (auto due = driver.advance()) now = *due;
    EXPECT_EQ(driver.faults(),
              (std::vector<std::string>{"4: fly away", "5: tick zero", "6: rand 2", "7: press vk:13"}));
    EXPECT_EQ(program.m1().MenuIndex, 1);
}

// A script handed to the driver unchecked cannot make it keep more than a
// hundred faults, nor queue draws past the limit; what is a step still plays.
TEST(ReplayDriver, FaultsAndQueuedDrawsStayBounded) {
    ScriptedPlatform platform;
    Program program(platform, ProgramOptions{"", gameFamilies()});
    program.start();
    std::string script;
    for (int line = 0; line < 1000; ++line) script += "fly away\n";
    std::string draws = "rand";
    for (int value = 0; value < 30'000; ++value) draws += " 0";
    for (int line = 0; line < 4; ++line) script += draws + "\n";
    script += "up c\n";
    std::int64_t now = 0;
    ReplayDriver driver(program, script, [&] { return now; });
    while (auto due = driver.advance()) now = *due;
    ASSERT_EQ(driver.faults().size(), ReplayDriver::faultsKept + 1);
    EXPECT_EQ(driver.faults()[0], "1: fly away");
    EXPECT_EQ(driver.faults().back(), "and more lines, not told");
    EXPECT_EQ(program.forcedDrawsLeft(), 90'000u);
    EXPECT_EQ(program.m1().MenuIndex, 1);
}

// Ticks in a row go out in commands a script may hold, the draws of the
// last one before the last command: the file reads back without a fault.
TEST(ReplayRecorder, WritesLongRunsOfTicksWithinTheLimitOfACommand) {
    ReplayRecorder recorder;
    recorder.begin(0, ReplayStart{});
    for (int tick = 0; tick < 2 * scriptTickLimit + 7; ++tick) recorder.tick();
    recorder.draw(0.5);
    recorder.keyUp('X', 0);
    const std::string script = recorder.finish();
    EXPECT_NE(script.find("\ntick 100000\ntick 100000\nrand 0.5\ntick 7\nup x\n"), std::string::npos) << script;
    EXPECT_FALSE(parseReplayFile(script).fault);
}

// As `--replay-script N > FILE` writes it on Windows, whose standard output
// ends lines with CR LF: the same game, from the same title.
TEST(ReplayFile, WithWindowsLineEndsSaysTheSame) {
    const std::string text =
        "# game 14 x\r\n# record-before 3\r\n# start-disp-text HAEタタキ\r\n"
        "# start-tick-count 7\r\nup x\r\ntick 2\r\n";
    const ReplayFile file = parseReplayFile(text);
    EXPECT_FALSE(file.fault);
    EXPECT_EQ(file.game, 14);
    EXPECT_EQ(file.recordBefore, Fixed4(3));
    EXPECT_EQ(file.start, (ReplayStart{"HAEタタキ", 7}));
}

// A file written before the `set` lines said what earlier games left in
// comments: the lines they stand for go in before its X, so that --replay
// and a pipe play it alike.
TEST(ReplayFile, StartCommentsOfAnOlderFileBecomeTheSetLinesTheyStandFor) {
    const ReplayFile older = parseReplayFile(
        "# game 14 x\n# start-disp-text 途中 の表示\n# start-tick-count 7\nup c\ntick 5\nup x\ntick 2\n");
    EXPECT_FALSE(older.fault);
    EXPECT_EQ(older.start, (ReplayStart{"途中 の表示", 7}));
    EXPECT_NE(older.script.find("tick 5\nset DispText \"途中 の表示\"\nset TickCount 7\nup x\ntick 2\n"),
              std::string::npos)
        << older.script;
    const ReplayFile fresh = parseReplayFile("# start-disp-text HAEタタキ\n# start-tick-count 0\nup c\ntick 5\nup x\n");
    EXPECT_EQ(fresh.script.find("set "), std::string::npos) << "a title the menu shows needs no line";
    const std::string newer = "# game 27 x\nup x\nset FVS.FighterPos 1 2\nset TickCount 3\nup x\n";
    const ReplayFile withLines = parseReplayFile(newer);
    EXPECT_EQ(withLines.script, newer);
    EXPECT_EQ(withLines.start, (ReplayStart{"ゆびさき横丁", 3, {"FVS.FighterPos 1 2"}}));
    EXPECT_TRUE(parseReplayFile("set Nothing 1\nup x\n").fault);
}

TEST(ReplayFile, SaysItsGameAndRecordAndIsAScript) {
    HistoryEntry entry;
    entry.number = 7;
    entry.game = 15;
    entry.when = "2025-06-01T10:00:00";
    entry.result = *Fixed4::parse("0.3");
    entry.record = true;
    entry.recordBefore = 999;
    entry.replay = "up c\n";
    const std::string text = replayFileText(entry);
    EXPECT_EQ(text,
              "# yubisaki replay 7\n# game 15 三KIRI\n# played 2025-06-01T10:00:00\n# record-before 999\n"
              "# result 0.3 record\nup c\n");
    const ReplayFile file = parseReplayFile(text);
    EXPECT_EQ(file.game, 15);
    EXPECT_EQ(file.recordBefore, Fixed4(999));
    EXPECT_EQ(file.script, text);
    const auto records = replayRecords(file.game, file.recordBefore);
    EXPECT_EQ(records(15), Fixed4(999));
    EXPECT_EQ(records(1), Fixed4(0));
}

}  // namespace
}  // namespace yubisaki::testing
