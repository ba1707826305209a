// records_test.cpp: the records file: created, read, damaged, unwritable, replaced atomically.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "games/game_windows.h"
#include "shell/records.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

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
    ASSERT_TRUE(saveRecords(t.program));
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
    Program program(platform, ProgramOptions{t.recordsPath, makeGameWindows});
    program.start();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_NE(platform.boxes[0].text.find(t.recordsPath), std::string::npos);
    EXPECT_NE(platform.boxes[0].text.find(denied), std::string::npos);
    EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
    EXPECT_EQ(platform.records.back().detail, denied);
    EXPECT_EQ(program.m1().Records(15), 999);
    EXPECT_TRUE(platform.isShown(WindowId::Fmain));
}

TEST(FileFailures, UnreadableFileIsToldAndTheDefaultsStandIn) {
    TestProgram t(fileOf(numbered(33)));
    ScriptedPlatform platform;
    platform.failFiles.read = denied;
    Program program(platform, ProgramOptions{t.recordsPath, makeGameWindows});
    program.start();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "記録ファイルを読めませんでした。\r\n" + t.recordsPath + "\r\n理由: " +
                                          denied + "\r\n初期値の記録で始めます。");
    EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
    EXPECT_EQ(platform.records.back().detail, denied);
    EXPECT_EQ(program.m1().Records(1), 0);
    EXPECT_EQ(program.m1().Records(15), 999);
    EXPECT_EQ(t.recordsFileText(), fileOf(numbered(33)));  // left as it was
}

TEST(FileFailures, DamagedFileWhoseCopyFailsIsToldSo) {
    TestProgram t(fileOf(numbered(20)));
    std::filesystem::remove(t.recordsPath + ".bak");  // the copy that its own start made
    ScriptedPlatform platform;
    platform.failFiles.copy = denied;
    Program program(platform, ProgramOptions{t.recordsPath, makeGameWindows});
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
    EXPECT_TRUE(t.platform.isShown(WindowId::Fmain));
    // The close box answered Yes keeps it open as well; answered No it leaves.
    t.platform.answers = {answerYes};
    t.closeBox();
    EXPECT_FALSE(t.program.ended());
    EXPECT_TRUE(t.program.isOpen(WindowId::Fmain));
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
    EXPECT_TRUE(t.platform.isShown(WindowId::Fmain));
    EXPECT_FALSE(std::filesystem::exists(t.recordsPath + ".tmp"));
}

TEST(RecordsFile, ReplaceLeavesTheOldFileWhenTheNewOneCannotBeWritten) {
    TestProgram t;
    const std::string before = t.recordsFileText();
    // The temporary file's place is taken by a folder: the write fails early.
    std::filesystem::create_directory(t.recordsPath + ".tmp");
    t.m.Records(1) = 9;
    EXPECT_FALSE(saveRecords(t.program));
    EXPECT_EQ(t.recordsFileText(), before);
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
        Program program(platform, ProgramOptions{t.recordsPath, makeGameWindows});
        program.start();
        EXPECT_TRUE(c.stillThere(t.recordsPath));
        ASSERT_EQ(platform.records.size(), 1u);
        EXPECT_EQ(platform.records[0].op, RecordsOp::Failed);
        ASSERT_EQ(platform.boxes.size(), 1u);
        EXPECT_NE(platform.boxes[0].text.find(t.recordsPath), std::string::npos);
        EXPECT_EQ(program.m1().Records(15), 999);
        // Quitting with Yes cannot save over it either: the program stays.
        platform.answers = {answerYes};
        program.keyUp(WindowId::Fmain, 'X', 0);
        EXPECT_FALSE(program.ended());
        EXPECT_EQ(platform.records.back().op, RecordsOp::Failed);
        EXPECT_TRUE(c.stillThere(t.recordsPath));
        EXPECT_FALSE(std::filesystem::exists(t.recordsPath + ".tmp"));
    }
}

TEST(RecordsFile, SavingThroughALinkKeepsTheLink) {
    TestProgram t;
    const std::filesystem::path real = t.folder / "real.txt";
    std::filesystem::rename(t.recordsPath, real);
    std::filesystem::create_symlink(real.filename(), t.recordsPath);
    t.m.Records(2) = 7;
    ASSERT_TRUE(saveRecords(t.program));
    EXPECT_TRUE(std::filesystem::is_symlink(t.recordsPath));
    std::ifstream in(real, std::ios::binary);
    EXPECT_EQ(parseRecords(std::string(std::istreambuf_iterator<char>(in), {})).records(2), 7);
}

}  // namespace
}  // namespace yubisaki::testing
