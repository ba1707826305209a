// history_test.cpp: the history file read through torn and damaged lines, appended by two processes at once, compacted.
#include "shell/history.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_lock.h"
#include "shell/board.h"
#include "shell/records.h"
#include "support/stopped_lock_holder.h"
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
        {"version null",
         R"({"v":null})"
         "\n" +
             good(8),
         {8},
         1},
        {"version a text",
         R"({"v":"1"})"
         "\n" +
             good(8),
         {8},
         1},
        {"broken no Boolean",
         R"({"v":1,"when":"x","game":3,"broken":"yes","before":"0"})"
         "\n",
         {},
         1},
        {"game a text",
         R"({"v":1,"when":"x","game":"3","result":"1","record":false,"before":"0"})"
         "\n",
         {},
         1},
        {"game past 32 bits",
         R"({"v":1,"when":"x","game":4294967304,"result":"1","record":false,"before":"0"})"
         "\n"
         R"({"v":1,"when":"x","game":-4294967288,"result":"1","record":false,"before":"0"})"
         "\n"
         R"({"v":4294967297,"when":"x","game":3,"result":"1","record":false,"before":"0"})"
         "\n",
         {},
         3},
        {"game a fraction",
         R"({"v":1,"when":"x","game":3.0,"result":"1","record":false,"before":"0"})"
         "\n",
         {},
         1},
        {"when no text",
         R"({"v":1,"when":7,"game":3,"result":"1","record":false,"before":"0"})"
         "\n",
         {},
         1},
        {"before missing",
         R"({"v":1,"when":"x","game":3,"result":"1","record":false})"
         "\n",
         {},
         1},
        {"nested where nothing nests",
         R"({"v":1,"when":"x","game":3,"result":"1","record":false,"before":"0","extra":[1]})"
         "\n"
         R"({"v":1,"when":"x","game":3,"result":"1","record":false,"before":"0","extra":{}})"
         "\n"
         R"({"v":{"v":1},"when":"x","game":3,"result":"1","record":false,"before":"0"})"
         "\n",
         {},
         3},
        {"members of other names are passed over",
         R"({"v":1,"when":"x","game":3,"result":"1","record":false,"before":"0","new":null,"n":1.5})"
         "\n",
         {3},
         0},
        {"deeply nested", std::string(1u << 20, '[') + "\n" + std::string(100000, '{') + "\n" + good(8), {8}, 2},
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

// Lines as the file reader hands them over, whatever the size of its reads.
TEST(FileLines, EveryLineOnceAndAnOverlongOnePassedOver) {
    constexpr std::size_t longest = 100;
    const std::string fits(longest, 'a');
    const std::string over(longest + 1, 'b');
    // Lines that run across the reader's 64 KiB reads, at every place near a boundary.
    std::string across;
    std::vector<std::string> acrossLines;
    while (across.size() < (64u << 10) + 300) {
        acrossLines.push_back(
            std::string(37 + acrossLines.size() % 60, static_cast<char>('c' + acrossLines.size() % 20)));
        across += acrossLines.back() + "\n";
    }
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // "!" marks a line passed over as too long
        std::size_t longest = 100;
    };
    const std::vector<Case> cases{
        {"empty", "", {}},
        {"no line end at the end", "one\ntwo", {"one", "two"}},
        {"blank lines and CR", "\n\r\nx\n", {"", "\r", "x"}},
        {"as long as taken", fits + "\n" + fits, {fits, fits}},
        {"one longer", "x\n" + over + "\ny\n", {"x", "!", "y"}},
        {"longer at the end", "x\n" + over, {"x", "!"}},
        {"across reads", across, acrossLines},
        {"overlong across reads", std::string((64u << 10) - 10, 'x') + "\nz\n", {"!", "z"}, 1000},
        {"overlong from the second read on", std::string((64u << 10) + 1500, 'x') + "\nz\n", {"!", "z"}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string path = folder.file("lines");
        std::ofstream(path, std::ios::binary) << c.text;
        ScriptedPlatform platform;
        std::vector<std::string> seen;
        const FileLines read = platform.readLines(path, c.longest, [&](std::string_view line, bool tooLong) {
            seen.push_back(tooLong ? "!" : std::string(line));
        });
        EXPECT_FALSE(read.error);
        EXPECT_EQ(seen, c.lines);
    }
    ScriptedPlatform platform;
    const FileLines missing = platform.readLines("/no/such/file", 10, [](std::string_view, bool) {});
    EXPECT_TRUE(missing.missing);
}

// Past any size a whole read could take: a damaged line far longer than
// any line, then games that are all read, and the board counts them.
TEST(HistoryReader, AHugeDamagedLineIsSkippedAndWhatFollowsIsRead) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    {
        std::ofstream out(historyPathFor(records), std::ios::binary);
        const std::string block(1u << 20, 'x');
        for (int mebibyte = 0; mebibyte < 72; ++mebibyte) out << block;
        out << "\n" << good(4) << good(5) << good(4);
    }
    ScriptedPlatform platform;
    const History read = readHistory(platform, historyPathFor(records));
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.skippedLines, 1);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[2].game, 4);
    EXPECT_EQ(read.entries[2].number, 3);
    const Board board = loadBoard(platform, records, defaultRecords());
    EXPECT_EQ(board.skippedLines, 1);
    EXPECT_EQ(board.games[3].played, 2);
    EXPECT_EQ(board.games[4].played, 1);
}

// Years of play: half a million games, each counted on the board, the last ones in order.
TEST(HistoryReader, TheBoardOfHalfAMillionGamesCountsEveryOne) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    constexpr int games = 500'000;
    {
        std::ofstream out(historyPathFor(records), std::ios::binary);
        for (int n = 0; n < games; ++n) out << lineOf(finishedEntry(n % gameCount + 1, n % 1000, false, ""));
    }
    ScriptedPlatform platform;
    const Board board = loadBoard(platform, records, defaultRecords());
    EXPECT_EQ(board.skippedLines, 0);
    EXPECT_FALSE(board.historyError);
    int played = 0;
    for (const BoardGame& game : board.games) played += game.played;
    EXPECT_EQ(played, games);
    EXPECT_EQ(board.games[0].played, (games + gameCount - 1) / gameCount);
    const BoardGame& last = board.games[(games - 1) % gameCount];
    ASSERT_FALSE(last.results.empty());
    EXPECT_EQ(last.results.back().number, games);
    EXPECT_EQ(last.results.back().value, Fixed4((games - 1) % 1000));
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

// A disk that takes only part of a line (a file size limit stands in for a
// full disk: the kernel writes up to it and says how much): the append says
// what the file holds afterwards, the whole line or nothing of it.
TEST(HistoryAppend, ALineTheDiskTookPartOfIsNotKeptAndSaysSo) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    const std::string before = good(1) + formatHistoryLine(finishedEntry(3, 3)).substr(0, 20);  // torn last line
    const std::string line = formatHistoryLine(finishedEntry(2, 2));
    const std::size_t whole = 1 + line.size() + 1;  // a line end for the torn one, the line, its line end
    for (const std::size_t room : {std::size_t{0}, std::size_t{1}, whole / 2, whole - 1, whole}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(whole) + " bytes");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{before.size() + room, before.size() + room};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            WindowlessPlatform files;
            _exit(files.appendLine(path, line).error ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3);
        const bool kept = WEXITSTATUS(status) == 0;
        EXPECT_EQ(kept, room == whole);
        EXPECT_EQ(fileText(path), kept ? before + "\n" + line + "\n" : before) << "the file as the append said";
    }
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

// A copy stopped with the appends' lock held costs the next append a few
// seconds and the line, told as a failure; the file is left as it was.
TEST(HistoryAppend, ALockHeldByAStoppedCopyFailsTheAppendInAFewSeconds) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    std::ofstream(path, std::ios::binary) << good(1);
    StoppedLockHolder holder(path + ".lock");
    ASSERT_TRUE(holder.holding());
    WindowlessPlatform files;
    const FileAppend appended = files.appendLine(path, formatHistoryLine(finishedEntry(2, 2)));
    EXPECT_EQ(appended.error, FileError(lockNotFree));
    EXPECT_EQ(fileText(path), good(1));
    holder.letGo();
    EXPECT_FALSE(files.appendLine(path, formatHistoryLine(finishedEntry(2, 2))).error);
    EXPECT_EQ(fileText(path), good(1) + good(2));
}

TEST(HistoryKeeping, AnAppendHeldUpByAStoppedCopyIsToldAndPlayGoesOn) {
    TestProgram t;
    StoppedLockHolder holder(historyPathFor(t.recordsPath) + ".lock");
    ASSERT_TRUE(holder.holding());
    t.startPlaying(8);
    t.tick(200);
    ASSERT_EQ(t.activeWindow(), win::Fmain);
    std::vector<std::string> told;
    for (const Box& box : t.platform.boxes)
        if (box.title == "履歴") told.push_back(box.text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(lockNotFree), std::string::npos);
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
            if (compactHistoryFile(files, path).error) _exit(1);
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
    std::vector<std::int64_t> kept;
    for (const HistoryEntry& entry : read.entries) {
        EXPECT_EQ(entry.hasReplay, !entry.replay.empty());
        if (entry.game == 1 && !entry.brokenOff && entry.hasReplay) kept.push_back(entry.result.floor());
        if (entry.game == 2) {
            EXPECT_TRUE(entry.hasReplay) << "only five games of game 2";
        }
    }
    std::vector<std::int64_t> expected{3, 10};
    for (int n = 12; n <= 30; ++n) expected.push_back(n);  // 19 finished and the broken-off one are its last 20
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(read.entries.back().hasReplay);
    EXPECT_EQ(read.entries[2].replay, "game1 3");
    EXPECT_FALSE(compactHistory(*compacted).has_value()) << "nothing more to drop";
}

// Lines of another writer's hand, which compaction must copy as they are.
std::string handWritten(int game, int result) {
    return R"({ "v": 1, "when": "w", "game": )" + std::to_string(game) + R"(, "result": ")" + std::to_string(result) +
           R"(", "record": false, "before": "0", "note": "é" })" + "\r\n";
}

TEST(HistoryCompactionOfTheFile, RewritesOnlyWhenItDropsAShareAndCopiesKeptLinesAsTheyAre) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    // Old replays, then results without replays and twenty recent games of game 1.
    const auto history = [](int oldReplays, std::size_t resultsBytes) {
        std::string text;
        for (int n = 0; n < oldReplays; ++n) text += lineOf(finishedEntry(1, n, false, std::string(10000, 'o')));
        for (int n = 0; text.size() < resultsBytes; ++n) text += handWritten(2 + n % 30, n);
        for (int n = 0; n < replaysKeptPerGame; ++n) text += lineOf(finishedEntry(1, n, false, "recent"));
        return text;
    };
    WindowlessPlatform files;
    {
        SCOPED_TRACE("a few old replays in a long file");
        const std::string text = history(3, 3u << 20);
        std::ofstream(path, std::ios::binary) << text;
        const CompactionOutcome outcome = compactHistoryFile(files, path);
        EXPECT_FALSE(outcome.error);
        EXPECT_FALSE(outcome.rewritten);
        EXPECT_EQ(outcome.droppable, 30000u);
        EXPECT_EQ(outcome.size, text.size());
        EXPECT_EQ(fileText(path), text) << "not rewritten for what it would drop";
    }
    {
        SCOPED_TRACE("old replays a quarter of the file");
        const std::string text = history(100, 2u << 20);
        std::ofstream(path, std::ios::binary) << text;
        const CompactionOutcome outcome = compactHistoryFile(files, path);
        EXPECT_FALSE(outcome.error);
        EXPECT_TRUE(outcome.rewritten);
        const std::string after = fileText(path);
        EXPECT_EQ(after.size(), text.size() - 100 * 10000 - 100 * std::string(R"(,"replay":"")").size());
        const std::size_t results = text.find(handWritten(2, 0));
        EXPECT_NE(after.find(text.substr(results)), std::string::npos) << "the kept lines byte for byte";
        const History read = parseHistory(after);
        EXPECT_EQ(read.skippedLines, 0);
        EXPECT_EQ(read.entries.size(), parseHistory(text).entries.size());
        EXPECT_FALSE(compactHistoryFile(files, path).rewritten) << "nothing more to drop";
    }
}

// A game kept in a long history with little to drop adds its line and rewrites nothing.
TEST(HistoryCompactionOfTheFile, AGameKeptRewritesALongHistoryOnlyWhenThatPays) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    std::string text = lineOf(finishedEntry(1, 0, false, std::string(5000, 'o')));
    for (int n = 0; text.size() < 3u << 20; ++n) text += handWritten(2 + n % 30, n);
    std::ofstream(path, std::ios::binary) << text;
    WindowlessPlatform files;
    const HistoryEntry game = finishedEntry(1, 9, false, "new");
    for (int round = 0; round < replaysKeptPerGame + 1; ++round) {
        HistoryKeeper keeper(path);
        ASSERT_FALSE(keeper.keep(files, game));
        keeper.settle();
        text += lineOf(game);
    }
    EXPECT_EQ(fileText(path), text) << "only appended to";
}

TEST(HistoryCompactionOfTheFile, AFileOfAnySizeIsCompactedInAFewBytesALine) {
    TemporaryFolder folder;
    const std::string path = folder.file("h.jsonl");
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(longestHistoryLine + 10, 'x') << "\n";  // damaged and too long to be read
        for (int n = 0; n < 90; ++n) out << lineOf(finishedEntry(3, n, false, std::string(1u << 20, 'r')));
    }
    ASSERT_GT(std::filesystem::file_size(path), 64u << 20);
    WindowlessPlatform files;
    const CompactionOutcome outcome = compactHistoryFile(files, path);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.rewritten);
    const History read = parseHistory(fileText(path));
    EXPECT_EQ(read.skippedLines, 0);
    ASSERT_EQ(read.entries.size(), 90u);
    EXPECT_FALSE(read.entries[69].hasReplay);
    EXPECT_TRUE(read.entries[70].hasReplay);
    EXPECT_LT(std::filesystem::file_size(path), 21u << 20);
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

// Past the size at which it is compacted, a damaged line of any shape is
// dropped and the game just played is kept with every good line.
TEST(HistoryKeeping, CompactionPassesDamagedLinesOfAnyShape) {
    TestProgram t;
    std::string text =
        std::string(R"({"v":null})") + "\n" + R"({"v":1,"when":"x","game":3,"broken":"yes","before":"0"})" + "\n";
    const std::string line = lineOf(finishedEntry(2, 1, false, std::string(4000, 't')));
    while (text.size() < HistoryKeeper::compactionSize) text += line;
    text += R"({"v":1,"when":"x","game":"3","result":"1","record":false,"before":"0"})"
            "\n";
    std::ofstream(historyPathFor(t.recordsPath), std::ios::binary) << text;
    t.startPlaying(8);
    t.tick(200);
    ASSERT_EQ(t.activeWindow(), win::Fmain);
    t.program.settle();
    const History history = parseHistory(fileText(historyPathFor(t.recordsPath)));
    EXPECT_EQ(history.skippedLines, 0) << "compacted";
    ASSERT_FALSE(history.entries.empty());
    EXPECT_EQ(history.entries.back().game, 8);
    EXPECT_GT(history.entries.size(), 500u);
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
