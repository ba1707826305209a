// records_test.cpp: the records file: created, read, damaged, unwritable, replaced atomically.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "games/game_windows.h"
#include "shell/fmain.h"
#include "shell/records.h"
#include "core/file_lock.h"
#include "support/stopped_lock_holder.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

bool save(TestProgram& t) { return saveRecords(t.program, t.window<Fmain>(win::Fmain).recordsFile()); }

std::string defaultFile() {
    std::string text;
    for (int game = 1; game <= 33; ++game)
        text += ((game >= 15 && game <= 18) || (game >= 21 && game <= 23)) ? "999\r\n" : "0\r\n";
    return text;
}

std::string fileOf(const std::vector<std::string>& values, const char* lineEnd = "\r\n") {
    std::string text;
    for (const std::string& value : values) text += value + lineEnd;
    return text;
}

std::vector<std::string> numbered(int count) {
    std::vector<std::string> values;
    for (int game = 1; game <= count; ++game) values.push_back(std::to_string(game));
    return values;
}

TEST(RecordsFile, MissingFileIsCreatedWithTheDefaultsBeforeTheMenuShows) {
    bool shownBeforeCreated = false;
    TestProgram t;
    EXPECT_EQ(t.recordsFileText(), defaultFile());
    ASSERT_EQ(t.platform.records.size(), 1u);
    EXPECT_EQ(t.platform.records[0].op, RecordsOp::Created);
    EXPECT_EQ(t.platform.records[0].path, t.recordsPath);
    EXPECT_FALSE(shownBeforeCreated);
    EXPECT_EQ(t.m.Records(15), 999);
    EXPECT_EQ(t.m.Records(20), 0);
    EXPECT_EQ(t.m.Records(23), 999);
    EXPECT_TRUE(t.platform.boxes.empty());
    EXPECT_EQ(t.m.LoopIdx, 34);  // the file loops run on LoopIdx
}

TEST(RecordsFile, GoodFileIsReadWithEitherLineEnd) {
    for (const char* lineEnd : {"\r\n", "\n"}) {
        auto values = numbered(33);
        values[17] = "1.5";
        values[20] = "-4";
        TestProgram t(fileOf(values, lineEnd));
        EXPECT_EQ(t.m.Records(1), 1);
        EXPECT_EQ(t.m.Records(18), Fixed4::tenths(15));
        EXPECT_EQ(t.m.Records(21), -4);
        EXPECT_EQ(t.m.Records(33), 33);
        EXPECT_EQ(t.platform.records.back().op, RecordsOp::Loaded);
        EXPECT_TRUE(t.platform.boxes.empty());
        EXPECT_FALSE(std::filesystem::exists(t.recordsPath + ".bak"));
        EXPECT_EQ(t.m.LoopIdx, 34);
    }
}

// What an editor may save the file as: with a byte-order mark, in UTF-8 or UTF-16.
TEST(RecordsFile, AByteOrderMarkIsReadAsWhatItSays) {
    std::string plain;
    for (int game = 1; game <= 33; ++game) plain += std::to_string(game) + ".5\r\n";
    const auto utf16 = [&](bool little) {
        std::string text = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : plain) text += little ? std::string{c, '\0'} : std::string{'\0', c};
        return text;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + plain},
        {"UTF-16 little-endian", utf16(true)},
        {"UTF-16 big-endian", utf16(false)},
    };
    for (const auto& [what, text] : cases) {
        const ParsedRecords parsed = parseRecords(text);
        EXPECT_FALSE(parsed.damaged) << what;
        EXPECT_EQ(parsed.records, parseRecords(plain).records) << what;
    }
    // A mark alone, or one a number runs into, reads no number.
    EXPECT_EQ(parseRecords("\xFF\xFE").numbersRead, 0);
    EXPECT_EQ(parseRecords("\xFF\xFE\x31\x00\x00\x26").numbersRead, 0) << "1 and a non-ASCII character";
}

TEST(RecordsFile, NumbersEndAtBlanksAndCommas) {
    const auto parsed = parseRecords("  1, 2 3\r\n4,5\n" + fileOf(std::vector<std::string>(28, "7")));
    EXPECT_FALSE(parsed.damaged);
    EXPECT_EQ(parsed.records(4), 4);
    EXPECT_EQ(parsed.records(6), 7);
}

TEST(RecordsFile, DamagedFileKeepsWhatCanBeReadAndIsBackedUp) {
    struct Case {
        const char* what;
        std::string contents;
        int readable;
    };
    auto garbage = numbered(33);
    garbage[4] = "abc";
    garbage[9] = "99999999999999999999";
    const Case cases[] = {
        {"short", fileOf(numbered(20)), 20},
        {"empty", "", 0},
        {"garbage and too large", fileOf(garbage), 31},
        {"binary", std::string("\x00\xff\x01zz", 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t(c.contents);
        EXPECT_EQ(t.platform.records.back().op, RecordsOp::Failed);
        ASSERT_EQ(t.platform.boxes.size(), 1u);
        EXPECT_NE(t.platform.boxes[0].text.find(t.recordsPath), std::string::npos);
        EXPECT_NE(t.platform.boxes[0].text.find(std::to_string(c.readable) + "件"), std::string::npos);
        // The damaged file stays as it was, with a copy beside it.
        EXPECT_EQ(t.recordsFileText(), c.contents);
        std::ifstream backup(t.recordsPath + ".bak", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), c.contents);
        // Read numbers are used, the defaults stand in for the rest.
        if (c.readable == 20) {
            EXPECT_EQ(t.m.Records(20), 20);
            EXPECT_EQ(t.m.Records(21), 999);
            EXPECT_EQ(t.m.Records(33), 0);
        }
        if (c.readable == 31) {
            EXPECT_EQ(t.m.Records(5), 0);
            EXPECT_EQ(t.m.Records(10), 0);
            EXPECT_EQ(t.m.Records(11), 11);
        }
    }
}

TEST(RecordsFile, SavingWritesExactlyTheFormat) {
    TestProgram t;
    t.m.Records(1) = 15;
    t.m.Records(18) = Fixed4::tenths(15);
    t.m.Records(21) = Fixed4::fromUnits(5000);
    t.m.Records(25) = -4;
    ASSERT_TRUE(save(t));
    auto expected = parseRecords(defaultFile()).records;
    expected(1) = 15;
    expected(18) = Fixed4::tenths(15);
    expected(21) = Fixed4::fromUnits(5000);
    expected(25) = -4;
    EXPECT_EQ(t.recordsFileText(), formatRecords(expected));
    EXPECT_NE(t.recordsFileText().find("\r\n1.5\r\n"), std::string::npos);
    EXPECT_NE(t.recordsFileText().find("\r\n0.5\r\n"), std::string::npos);
    EXPECT_EQ(t.platform.records.back().op, RecordsOp::Saved);
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(t.folder)) ++files;
    EXPECT_EQ(files, 1);
}

TEST(RecordsFile, SavedFileReadsBackTheSame) {
    RecordTable records = defaultRecords();
    records(3) = Fixed4::fromUnits(-12345);
    records(30) = 1234567;
    EXPECT_EQ(parseRecords(formatRecords(records)).records, records);
}

// File calls that fail as a read-only folder or a full disk makes them fail;
// injected, so that they fail for root too.
constexpr const char* denied = "Permission denied";

TEST(FileFailures, UncreatableFileIsToldAndPlayGoesOn) {
    TestProgram t;  // only for its folder; the file is made afresh below
    std::filesystem::remove(t.recordsPath);
    ScriptedPlatform platform;
    platform.failFiles.replace = denied;
    Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
    program.start();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_NE(platform.boxes[0].text.find(t.recordsPath), std::string::npos);
    EXPECT_NE(platform.boxes[0].text.find(denied), std::string::npos);
    EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
    EXPECT_EQ(platform.records.back().detail, denied);
    EXPECT_EQ(program.m1().Records(15), 999);
    EXPECT_TRUE(platform.isShown(win::Fmain));
}

TEST(FileFailures, UnreadableFileIsToldAndTheDefaultsStandIn) {
    TestProgram t(fileOf(numbered(33)));
    ScriptedPlatform platform;
    platform.failFiles.read = denied;
    Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
    program.start();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "記録ファイルを読めませんでした。\r\n" + t.recordsPath + "\r\n理由: " + denied +
                                          "\r\n初期値の記録で始めます。このファイルには保存しません。");
    EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
    EXPECT_EQ(platform.records.back().detail, denied);
    EXPECT_EQ(program.m1().Records(1), 0);
    EXPECT_EQ(program.m1().Records(15), 999);
    EXPECT_EQ(t.recordsFileText(), fileOf(numbered(33)));  // left as it was
    // A save says it cannot; the file keeps its records for the player to rescue.
    platform.failFiles.read.reset();
    platform.answers = {answerYes};
    program.keyUp(win::Fmain, 'X', 0);
    EXPECT_FALSE(program.ended());
    EXPECT_NE(platform.boxes.back().text.find(std::string("読めなかった記録ファイルには上書きしません（") + denied),
              std::string::npos);
    EXPECT_EQ(t.recordsFileText(), fileOf(numbered(33)));
}

TEST(FileFailures, OnlyAMissingFileIsMadeAfresh) {
    // A dangling link and a loop of links are there, but cannot be read.
    struct Case {
        const char* what;
        const char* linkTo;
        const char* reason;
    };
    const Case cases[] = {
        {"dangling link", "gone.txt", "リンク先のファイルがありません"},
        {"loop of links", "ゆびさき帳 .Txt", "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t;
        std::filesystem::remove(t.recordsPath);
        std::filesystem::create_symlink(c.linkTo, t.recordsPath);
        ScriptedPlatform platform;
        Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
        program.start();
        ASSERT_EQ(platform.records.size(), 1u);
        EXPECT_EQ(platform.records[0].op, RecordsOp::Failed);
        EXPECT_NE(platform.boxes.at(0).text.find(c.reason), std::string::npos);
        platform.answers = {answerYes};
        program.keyUp(win::Fmain, 'X', 0);
        EXPECT_FALSE(program.ended());
        EXPECT_TRUE(std::filesystem::is_symlink(t.recordsPath));
        EXPECT_EQ(std::filesystem::read_symlink(t.recordsPath), c.linkTo);
        EXPECT_FALSE(std::filesystem::exists(t.folder / "gone.txt"));
    }
}

TEST(FileFailures, DamagedFileWhoseCopyFailsIsToldSo) {
    TestProgram t(fileOf(numbered(20)));
    std::filesystem::remove(t.recordsPath + ".bak");  // the copy that its own start made
    ScriptedPlatform platform;
    platform.failFiles.backup = denied;
    Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
    program.start();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_NE(platform.boxes[0].text.find(std::string("元のファイルを残せませんでした（") + denied + "）。"),
              std::string::npos);
    EXPECT_EQ(program.m1().Records(20), 20);
    EXPECT_FALSE(std::filesystem::exists(t.recordsPath + ".bak"));
}

TEST(FileFailures, FailedSaveOnQuitKeepsTheProgramAtTheMenu) {
    TestProgram t;
    const std::string before = t.recordsFileText();
    t.m.Records(1) = 5;
    t.platform.failFiles.replace = denied;
    t.platform.answers = {answerYes};
    t.key('X');
    EXPECT_FALSE(t.program.ended());
    EXPECT_FALSE(t.platform.quitCalled);
    EXPECT_EQ(t.platform.boxes.back().title, "記録ファイル");
    EXPECT_NE(t.platform.boxes.back().text.find(denied), std::string::npos);
    EXPECT_EQ(t.platform.records.back().op, RecordsOp::Failed);
    EXPECT_EQ(t.m.Records(1), 5);
    EXPECT_TRUE(t.platform.isShown(win::Fmain));
    // The close box answered Yes keeps it open as well; answered No it leaves.
    t.platform.answers = {answerYes};
    t.closeBox();
    EXPECT_FALSE(t.program.ended());
    EXPECT_TRUE(t.program.isOpen(win::Fmain));
    t.platform.answers = {answerNo};
    t.closeBox();
    EXPECT_TRUE(t.program.ended());
    EXPECT_EQ(t.recordsFileText(), before);  // nothing was written meanwhile
}

TEST(FileFailures, SaveThatWorksAgainEndsTheProgram) {
    TestProgram t;
    t.m.Records(1) = 5;
    t.platform.failFiles.replace = denied;
    t.platform.answers = {answerYes};
    t.key('X');
    ASSERT_FALSE(t.program.ended());
    t.platform.failFiles.replace.reset();
    t.platform.answers = {answerYes};
    t.closeBox();
    EXPECT_TRUE(t.program.ended());
    EXPECT_EQ(parseRecords(t.recordsFileText()).records(1), 5);
}

// A copy that stopped while it held the file's lock holds a save up a few
// seconds, not for ever: the save is not done and says so, and once the
// lock is free again the player's next try saves.
TEST(FileFailures, ALockHeldByAStoppedCopyFailsTheSaveInAFewSeconds) {
    TestProgram t;
    t.m.Records(1) = 5;
    StoppedLockHolder holder(t.recordsPath);
    ASSERT_TRUE(holder.holding());
    t.platform.answers = {answerYes};
    t.key('X');
    EXPECT_FALSE(t.program.ended());
    EXPECT_NE(t.platform.boxes.back().text.find("記録を保存できませんでした。"), std::string::npos);
    EXPECT_NE(t.platform.boxes.back().text.find(lockNotFree), std::string::npos) << t.platform.boxes.back().text;
    EXPECT_EQ(t.platform.records.back().detail, lockNotFree);
    holder.letGo();
    t.platform.answers = {answerYes};
    t.key('X');
    EXPECT_TRUE(t.program.ended());
    EXPECT_EQ(parseRecords(t.recordsFileText()).records(1), 5);
}

TEST(RecordsFile, FailedSaveIsToldWhenTheFileCannotBeReplaced) {
    // A folder in the place of the file cannot be replaced, even by root.
    TestProgram t;
    std::filesystem::remove(t.recordsPath);
    std::filesystem::create_directory(t.recordsPath);
    std::filesystem::create_directory(t.recordsPath + "/inside");
    t.platform.answers = {answerYes};
    t.key('X');
    EXPECT_FALSE(t.program.ended());
    EXPECT_EQ(t.platform.records.back().op, RecordsOp::Failed);
    EXPECT_NE(t.platform.boxes.back().text.find(t.recordsPath), std::string::npos);
    EXPECT_TRUE(t.platform.isShown(win::Fmain));
    EXPECT_FALSE(std::filesystem::exists(t.recordsPath + ".tmp"));
}

TEST(RecordsFile, TemporaryFilesOfOthersAndOfKilledRunsNeitherBlockNorLinger) {
    TestProgram t;
    // The name every copy once shared, taken by a folder, and a temporary
    // file of ours that a killed run left.
    std::filesystem::create_directory(t.recordsPath + ".tmp");
    const std::string stale = t.recordsPath + ".tmp-k1ll3d00";
    std::ofstream(stale, std::ios::binary) << "half a fi";
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    t.m.Records(1) = 9;
    ASSERT_TRUE(save(t));
    EXPECT_EQ(parseRecords(t.recordsFileText()).records(1), 9);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::is_directory(t.recordsPath + ".tmp"));  // not ours to remove
}

// Only a temporary file that no save holds and that was left well before
// this save began is stale: another copy may be writing the others, or
// about to put them in place.
TEST(RecordsFile, OnlyTemporaryFilesOfSavesThatEndedAreTakenForStale) {
    TestProgram t;
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    const auto temporary = [&](const char* tag, bool old) {
        const std::string path = t.recordsPath + ".tmp-" + tag;
        std::ofstream(path, std::ios::binary) << "33 lines";
        if (old) std::filesystem::last_write_time(path, past);
        return path;
    };
    const std::string killed = temporary("k1ll3d00", true);
    const std::string beingWritten = temporary("wr1t1ng0", false);
    const std::string heldByAStoppedSave = temporary("st0pp3d0", true);
    StoppedLockHolder holder(heldByAStoppedSave);
    ASSERT_TRUE(holder.holding());
    t.m.Records(1) = 9;
    ASSERT_TRUE(save(t));
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(beingWritten));
    EXPECT_TRUE(std::filesystem::exists(heldByAStoppedSave));
    holder.letGo();
    ASSERT_TRUE(save(t));
    EXPECT_FALSE(std::filesystem::exists(heldByAStoppedSave)) << "its save has ended now";
}

TEST(RecordsFile, NameAtTheLengthLimitCanBeSaved) {
    TestProgram t;
    std::string name(255 - 4, 'n');
    name += ".Txt";
    const std::string path = (t.folder / name).string();
    ScriptedPlatform platform;
    Program program(platform, ProgramOptions{path, gameFamilies()});
    program.start();
    ASSERT_EQ(platform.records.back().op, RecordsOp::Created);
    program.m1().Records(3) = 4;
    ASSERT_TRUE(saveRecords(program, dynamic_cast<Fmain&>(program.window(win::Fmain)).recordsFile()));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(parseRecords(std::string(std::istreambuf_iterator<char>(in), {})).records(3), 4);
}

TEST(RecordsFile, ModeOfTheFileIsKeptAndAReadOnlyFileIsNotReplaced) {
    TestProgram t;
    ::chmod(t.recordsPath.c_str(), 0640);
    t.m.Records(1) = 3;
    ASSERT_TRUE(save(t));
    struct stat status {};
    ASSERT_EQ(::stat(t.recordsPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // Made read-only by its owner: root could write it, but it is left alone.
    ::chmod(t.recordsPath.c_str(), 0444);
    const std::string before = t.recordsFileText();
    t.m.Records(1) = 4;
    EXPECT_FALSE(save(t));
    EXPECT_NE(t.platform.boxes.back().text.find("読み取り専用のファイルです"), std::string::npos);
    EXPECT_EQ(t.recordsFileText(), before);
    ASSERT_EQ(::stat(t.recordsPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
}

TEST(RecordsFile, LinkSwappedInAfterTheLoadDoesNotSteerTheSave) {
    TestProgram t;
    const std::filesystem::path other = t.folder / "someone else's";
    std::ofstream(other, std::ios::binary) << "not yours\n";
    std::filesystem::remove(t.recordsPath);
    std::filesystem::create_symlink(other.filename(), t.recordsPath);
    t.m.Records(1) = 3;
    EXPECT_FALSE(save(t));
    EXPECT_NE(t.platform.boxes.back().text.find("別のファイル"), std::string::npos);
    std::ifstream in(other, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours\n");
    EXPECT_TRUE(std::filesystem::is_symlink(t.recordsPath));
}

TEST(RecordsFile, HugeFileIsReadOnlyAsFarAsARecordsFileGoes) {
    TestProgram t;
    const std::string start = fileOf(numbered(33));
    { std::ofstream(t.recordsPath, std::ios::binary) << start; }
    std::filesystem::resize_file(t.recordsPath, 1ull << 30);  // sparse: no gigabyte is written
    ScriptedPlatform platform;
    Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
    program.start();
    EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
    EXPECT_NE(platform.boxes.back().text.find("大きすぎます"), std::string::npos);
    EXPECT_EQ(program.m1().Records(33), 33);
    EXPECT_EQ(std::filesystem::file_size(t.recordsPath + ".bak"), recordsFileLimit);
    EXPECT_EQ(std::filesystem::file_size(t.recordsPath), 1ull << 30);  // left as it was until a save
}

// Two copies of the program on one records file, each with a record of its own.
TEST(RecordsFile, SaveKeepsWhatAnotherCopySavedMeanwhile) {
    for (const bool firstSavesFirst : {true, false}) {
        SCOPED_TRACE(firstSavesFirst ? "first saves first" : "second saves first");
        TestProgram first(defaultFile());
        ScriptedPlatform platform;
        Program second(platform, ProgramOptions{first.recordsPath, gameFamilies()});
        second.start();
        RecordsFile& secondFile = dynamic_cast<Fmain&>(second.window(win::Fmain)).recordsFile();
        first.m.Records(8) = 30;                  // higher is better
        first.m.Records(15) = Fixed4::tenths(5);  // lower is better
        first.m.Records(24) = 7;                  // the last positive result counts
        second.m1().Records(8) = 20;
        second.m1().Records(15) = Fixed4::tenths(3);
        second.m1().Records(9) = 11;
        if (firstSavesFirst) {
            ASSERT_TRUE(save(first));
            ASSERT_TRUE(saveRecords(second, secondFile));
        } else {
            ASSERT_TRUE(saveRecords(second, secondFile));
            ASSERT_TRUE(save(first));
        }
        const RecordTable onFile = parseRecords(first.recordsFileText()).records;
        EXPECT_EQ(onFile(8), 30);
        EXPECT_EQ(onFile(15), Fixed4::tenths(3));
        EXPECT_EQ(onFile(9), 11);
        EXPECT_EQ(onFile(24), 7);
        EXPECT_EQ(onFile(16), 999);
    }
}

TEST(RecordsFile, MergeTakesEachSidesChangeAndTheBetterWhereBothChanged) {
    struct Case {
        int game;
        int loaded, onFile, ours, kept;
    };
    const Case cases[] = {
        {8, 0, 0, 5, 5},      {8, 0, 6, 0, 6},      {8, 0, 6, 5, 6},    {8, 0, 4, 5, 5},
        {15, 999, 999, 3, 3}, {15, 999, 2, 999, 2}, {15, 999, 2, 3, 2}, {15, 999, 4, 3, 3},
        {21, 999, 5, 4, 4},   {24, 0, 9, 3, 3},     {24, 0, 9, 0, 9},   {33, 0, 8, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        RecordTable loaded = defaultRecords(), onFile = loaded, ours = loaded;
        loaded(c.game) = c.loaded;
        onFile(c.game) = c.onFile;
        ours(c.game) = c.ours;
        EXPECT_EQ(mergeRecords(onFile, loaded, ours)(c.game), c.kept);
    }
}

TEST(RecordsFile, OnlyAPlainFileIsEverReplaced) {
    // As root, replacing a pipe here is replacing /dev/null elsewhere.
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        bool (*stillThere)(const std::filesystem::path& path);
    };
    const Case cases[] = {
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         [](const std::filesystem::path& path) { return std::filesystem::is_fifo(path); }},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         [](const std::filesystem::path& path) { return std::filesystem::is_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t;  // made with a file, which the case puts something else in place of
        std::filesystem::remove(t.recordsPath);
        c.make(t.recordsPath);
        ScriptedPlatform platform;
        Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
        program.start();
        EXPECT_TRUE(c.stillThere(t.recordsPath));
        ASSERT_EQ(platform.records.size(), 1u);
        EXPECT_EQ(platform.records[0].op, RecordsOp::Failed);
        ASSERT_EQ(platform.boxes.size(), 1u);
        EXPECT_NE(platform.boxes[0].text.find(t.recordsPath), std::string::npos);
        EXPECT_EQ(program.m1().Records(15), 999);
        // Quitting with Yes cannot save over it either: the program stays.
        platform.answers = {answerYes};
        program.keyUp(win::Fmain, 'X', 0);
        EXPECT_FALSE(program.ended());
        EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
        EXPECT_TRUE(c.stillThere(t.recordsPath));
        EXPECT_FALSE(std::filesystem::exists(t.recordsPath + ".tmp"));
    }
}

TEST(RecordsFile, SavingThroughALinkKeepsTheLink) {
    // The link is there at start: the player's own choice, followed.
    TestProgram t;
    const std::filesystem::path real = t.folder / "real.txt";
    std::filesystem::rename(t.recordsPath, real);
    std::filesystem::create_symlink(real.filename(), t.recordsPath);
    ScriptedPlatform platform;
    Program program(platform, ProgramOptions{t.recordsPath, gameFamilies()});
    program.start();
    ASSERT_EQ(platform.records.back().op, RecordsOp::Loaded);
    program.m1().Records(2) = 7;
    ASSERT_TRUE(saveRecords(program, dynamic_cast<Fmain&>(program.window(win::Fmain)).recordsFile()));
    EXPECT_TRUE(std::filesystem::is_symlink(t.recordsPath));
    std::ifstream in(real, std::ios::binary);
    EXPECT_EQ(parseRecords(std::string(std::istreambuf_iterator<char>(in), {})).records(2), 7);
}

}  // namespace
}  // namespace yubisaki::testing
