// history_test.cpp: the history file read through torn and damaged lines, appended by two processes at once, compacted.
#include "shell/history.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temporary_folder.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

HistoryEntry finishedEntry(int game, int result, bool record = false, std::string replay = "tick\n") {
    HistoryEntry entry;
    entry.when = "2025-06-01T10:00:00";
    entry.game = game;
    entry.result = result;
    entry.record = record;
    entry.replay = std::move(replay);
    return entry;
}

std::string lineOf(const HistoryEntry& entry) { return formatHistoryLine(entry) + "\n"; }

TEST(HistoryLine, ReadsBackWhatItWrites) {
    HistoryEntry entry = finishedEntry(14, 0, true, "up c\ntick 5\n");
    entry.result = *Fixed4::parse("-12.5");
    entry.recordBefore = 999;
    const History read = parseHistory(lineOf(entry));
    ASSERT_EQ(read.entries.size(), 1u);
    const HistoryEntry& back = read.entries[0];
    EXPECT_EQ(back.number, 1);
    EXPECT_EQ(back.when, entry.when);
    EXPECT_EQ(back.game, 14);
    EXPECT_EQ(back.result, entry.result);
    EXPECT_TRUE(back.record);
    EXPECT_EQ(back.recordBefore, Fixed4(999));
    EXPECT_EQ(back.replay, entry.replay);
    EXPECT_TRUE(back.hasReplay);
    EXPECT_FALSE(back.brokenOff);
}

TEST(HistoryLine, ABrokenOffGameHasNoResult) {
    HistoryEntry entry = finishedEntry(3, 0);
    entry.brokenOff = true;
    const std::string line = formatHistoryLine(entry);
    EXPECT_EQ(line.find("\"result\""), std::string::npos);
    const History read = parseHistory(line);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_TRUE(read.entries[0].brokenOff);
    EXPECT_FALSE(read.entries[0].record);
}

struct ReaderCase {
    const char* name;
    std::string text;
    std::vector<int> games;  // the games of the entries read, in order
    int skipped;
};

std::string good(int game) { return lineOf(finishedEntry(game, game)); }

TEST(HistoryReader, SkipsWhatIsTornOrDamagedAndReadsTheRest) {
    const std::string whole = formatHistoryLine(finishedEntry(5, 5));
    const std::vector<ReaderCase> cases{
        {"empty file", "", {}, 0},
        {"blank lines only", "\n  \n\r\n", {}, 0},
        {"two good lines", good(1) + good(2), {1, 2}, 0},
        {"last line torn", good(1) + good(2) + whole.substr(0, whole.size() / 2), {1, 2}, 1},
        {"last line whole but its line end lost", good(1) + whole, {1, 5}, 0},
        {"torn line in the middle", good(1) + whole.substr(0, 30) + "\n" + good(2), {1, 2}, 1},
        {"not JSON", "hello\n" + good(7), {7}, 1},
        {"JSON but no object", "[1,2,3]\n42\n" + good(7), {7}, 2},
        {"no game",
         R"({"v":1,"when":"x","result":"1","record":false,"before":"0"})"
         "\n",
         {},
         1},
        {"game out of range",
         R"({"v":1,"when":"x","game":34,"result":"1","record":false,"before":"0"})"
         "\n"
         R"({"v":1,"when":"x","game":0,"result":"1","record":false,"before":"0"})"
         "\n",
         {},
         2},
        {"result no number",
         R"({"v":1,"when":"x","game":3,"result":"abc","record":false,"before":"0"})"
         "\n",
         {},
         1},
        {"result a JSON number",
         R"({"v":1,"when":"x","game":3,"result":1,"record":false,"before":"0"})"
         "\n",
         {},
         1},
        {"record no Boolean",
         R"({"v":1,"when":"x","game":3,"result":"1","record":"yes","before":"0"})"
         "\n",
         {},
         1},
        {"replay no text",
         R"({"v":1,"when":"x","game":3,"result":"1","record":true,"before":"0","replay":7})"
         "\n",
         {},
         1},
        {"another version",
         R"({"v":2,"when":"x","game":3,"result":"1","record":true,"before":"0"})"
         "\n",
         {},
         1},
        {"CR LF line ends", good(4).substr(0, good(4).size() - 1) + "\r\n" + good(6), {4, 6}, 0},
        {"bytes that are no text", std::string("\0\xff\xfe{\"v\":1\n", 10) + good(9), {9}, 1},
        {"two lines run together", whole + whole + "\n" + good(8), {8}, 1},
    };
    for (const ReaderCase& c : cases) {
        const History read = parseHistory(c.text);
        std::vector<int> games;
        for (const HistoryEntry& entry : read.entries) games.push_back(entry.game);
        EXPECT_EQ(games, c.games) << c.name;
        EXPECT_EQ(read.skippedLines, c.skipped) << c.name;
        for (std::size_t at = 0; at < read.entries.size(); ++at)
            EXPECT_EQ(read.entries[at].number, static_cast<int>(at) + 1) << c.name << ": numbered among the readable";
    }
}

TEST(HistoryReader, AFileCutAnywhereGivesOnlyItsWholeLines) {
    std::string text;
    std::vector<std::size_t> lineEnds;
    for (int game = 1; game <= 4; ++game) {
        text += lineOf(finishedEntry(game, game * 10, game == 2, "up c\ntick 5\nup x\ntick 40\n"));
        lineEnds.push_back(text.size());
    }
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const History read = parseHistory(std::string_view(text).substr(0, cut));
        std::size_t whole = 0;
        while (whole < lineEnds.size() && lineEnds[whole] - 1 <= cut) ++whole;  // its line end may be gone
        ASSERT_EQ(read.entries.size(), whole) << "cut at " << cut;
        for (std::size_t at = 0; at < whole; ++at) {
            EXPECT_EQ(read.entries[at].game, static_cast<int>(at) + 1);
            EXPECT_EQ(read.entries[at].result, Fixed4(static_cast<int>(at + 1) * 10));
        }
        const std::size_t consumed = whole == 0 ? 0 : std::min(lineEnds[whole - 1], cut);
        EXPECT_EQ(read.skippedLines, cut > consumed ? 1 : 0) << "cut at " << cut << ": the torn rest, if any";
    }
}

TEST(HistoryReader, HugeFilesAndHugeLines) {
    std::string many;
    for (int game = 0; game < 100000; ++game) many += good(game % 33 + 1);
    const History read = parseHistory(many, false);
    EXPECT_EQ(read.entries.size(), 100000u);
    EXPECT_EQ(read.skippedLines, 0);

    const std::string huge = std::string(longestHistoryLine + 1, 'x') + "\n" + good(2);
    const History past = parseHistory(huge);
    ASSERT_EQ(past.entries.size(), 1u);
    EXPECT_EQ(past.skippedLines, 1);
}

TEST(HistoryReader, AMissingFileIsAnEmptyHistoryAndAnUnreadableOneSaysWhy) {
    ScriptedPlatform platform;
    TemporaryFolder folder;
    const History missing = readHistory(platform, folder.file("none.jsonl"));
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_FALSE(missing.error);
    std::ofstream(folder.file("h.jsonl")) << good(1);
    platform.failFiles.read = "disk on fire";
    const History unreadable = readHistory(platform, folder.file("h.jsonl"));
    EXPECT_EQ(unreadable.error, FileError("disk on fire"));
}

TEST(HistoryPath, LiesBesideTheRecordsFile) {
    EXPECT_EQ(historyPathFor("/home/a/games/ゆびさき帳 .Txt"), "/home/a/games/ゆびさき履歴.jsonl");
    EXPECT_EQ(historyPathFor("r.txt"), "ゆびさき履歴.jsonl");
}

TEST(HistoryAppend, ATornLastLineStaysAloneAndTheNewLineIsRead) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    const std::string whole = formatHistoryLine(finishedEntry(1, 1));
    std::ofstream(path, std::ios::binary) << good(3) << whole.substr(0, 20);
    ScriptedPlatform platform;
    const FileAppend appended = platform.appendLine(path, formatHistoryLine(finishedEntry(2, 2)));
    ASSERT_FALSE(appended.error) << *appended.error;
    EXPECT_EQ(appended.size, fileText(path).size());
    const History read = parseHistory(fileText(path));
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].game, 3);
    EXPECT_EQ(read.entries[1].game, 2);
    EXPECT_EQ(read.skippedLines, 1);
}

TEST(HistoryAppend, IntoAFolderThatIsNotThereFailsAndSaysWhy) {
    ScriptedPlatform platform;
    TemporaryFolder folder;
    const FileAppend appended = platform.appendLine(folder.file("no/such/h.jsonl"), "x");
    EXPECT_TRUE(appended.error);
}

// The reason reaches the player's box: in Japanese first, the system's words after it.
TEST(HistoryAppend, AFailureSaysWhyInJapanese) {
    struct Case {
        const char* what;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"no folder", "no/such/h.jsonl", "フォルダーがありません（"},
        {"a folder in the file's place", "folder", "通常のファイルではありません（"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        TemporaryFolder folder;
        std::filesystem::create_directory(folder.file("folder"));
        const FileAppend appended = platform.appendLine(folder.file(c.path), "x");
        ASSERT_TRUE(appended.error);
        EXPECT_EQ(appended.error->rfind(c.reason, 0), 0u) << *appended.error;
    }
}

// Two copies append while a third compacts, over and over: every line survives.
TEST(HistoryAppend, TwoProcessesAppendingAndOneCompactingLoseNoLine) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    constexpr int perWriter = 300;
    const std::string longReplay(2000, 't');
    const auto writer = [&](int id) {
        Platform& files = *new WindowlessPlatform;  // the child ends with _exit
        for (int n = 0; n < perWriter; ++n) {
            HistoryEntry entry = finishedEntry(id, n, false, longReplay);
            entry.when = std::to_string(id) + ":" + std::to_string(n);
            if (files.appendLine(path, formatHistoryLine(entry)).error) _exit(1);
        }
        _exit(0);
    };
    const auto compactor = [&] {
        Platform& files = *new WindowlessPlatform;
        for (int n = 0; n < 60; ++n)
            if (files.rewriteFile(path, historyFileLimit, [](std::string_view text) { return compactHistory(text); }))
                _exit(1);
        _exit(0);
    };
    std::vector<pid_t> children;
    for (int id = 1; id <= 2; ++id) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) writer(id);
        children.push_back(child);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) compactor();
    children.push_back(child);
    for (pid_t each : children) {
        int status = 0;
        ASSERT_EQ(waitpid(each, &status, 0), each);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const History read = parseHistory(fileText(path));
    EXPECT_EQ(read.skippedLines, 0);
    std::set<std::string> seen;
    for (const HistoryEntry& entry : read.entries) seen.insert(entry.when);
    EXPECT_EQ(read.entries.size(), 2u * perWriter);
    EXPECT_EQ(seen.size(), 2u * perWriter) << "every line once";
}

TEST(HistoryCompaction, KeepsEveryResultAndTheReplaysOfRecordsAndOfTheLastGames) {
    std::string text;
    for (int n = 1; n <= 30; ++n) text += lineOf(finishedEntry(1, n, n == 3 || n == 10, "game1 " + std::to_string(n)));
    for (int n = 1; n <= 5; ++n) text += lineOf(finishedEntry(2, n, false, "game2"));
    HistoryEntry broken = finishedEntry(1, 0, false, "broken");
    broken.brokenOff = true;
    text += lineOf(broken);  // counts among game 1's last games
    text += "torn{\n";
    const auto compacted = compactHistory(text);
    ASSERT_TRUE(compacted.has_value());
    const History read = parseHistory(*compacted);
    EXPECT_EQ(read.skippedLines, 0) << "damage is not carried over";
    ASSERT_EQ(read.entries.size(), 36u) << "every result is kept";
    std::vector<int> kept;
    for (const HistoryEntry& entry : read.entries) {
        EXPECT_EQ(entry.hasReplay, !entry.replay.empty());
        if (entry.game == 1 && !entry.brokenOff && entry.hasReplay) kept.push_back(entry.result.floor());
        if (entry.game == 2) {
            EXPECT_TRUE(entry.hasReplay) << "only five games of game 2";
        }
    }
    std::vector<int> expected{3, 10};
    for (int n = 12; n <= 30; ++n) expected.push_back(n);  // 19 finished and the broken-off one are its last 20
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(read.entries.back().hasReplay);
    EXPECT_EQ(read.entries[2].replay, "game1 3");
    EXPECT_FALSE(compactHistory(*compacted).has_value()) << "nothing more to drop";
}

TEST(HistoryKeeping, AGameThatEndsIsKeptWithItsResultAndRecord) {
    TestProgram t;
    t.startPlaying(8);
    for (int hit = 0; hit < 7; ++hit) t.key('X');
    t.tick(200);
    ASSERT_EQ(t.activeWindow(), win::Fmain);
    const History history = parseHistory(fileText(historyPathFor(t.recordsPath)));
    ASSERT_EQ(history.entries.size(), 1u);
    const HistoryEntry& entry = history.entries[0];
    EXPECT_EQ(entry.game, 8);
    EXPECT_EQ(entry.result, Fixed4(7));
    EXPECT_TRUE(entry.record);
    EXPECT_EQ(entry.recordBefore, Fixed4(0));
    EXPECT_EQ(entry.when.size(), 19u);
    EXPECT_NE(entry.replay.find("up x"), std::string::npos);
}

TEST(HistoryKeeping, AGameBrokenOffIsKeptAsBrokenOff) {
    TestProgram t;
    t.startPlaying(1);
    t.tick(3);
    t.closeBox();
    const History history = parseHistory(fileText(historyPathFor(t.recordsPath)));
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_TRUE(history.entries[0].brokenOff);
    EXPECT_NE(history.entries[0].replay.find("close"), std::string::npos);
}

TEST(HistoryKeeping, AFailedAppendIsToldOnceAndPlayGoesOn) {
    TestProgram t;
    t.platform.failFiles.append = "read-only disk";
    for (int game = 0; game < 2; ++game) {
        t.startPlaying(8);
        t.tick(200);
        ASSERT_EQ(t.activeWindow(), win::Fmain);
    }
    int told = 0;
    for (const Box& box : t.platform.boxes)
        if (box.title == "履歴") {
            ++told;
            EXPECT_NE(box.text.find("read-only disk"), std::string::npos);
        }
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace yubisaki::testing
