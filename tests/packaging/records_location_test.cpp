// records_location_test.cpp: where a portable and an installed copy keep their records, and when the player is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/records_location.h"
#include "support/temporary_folder.h"

namespace yubisaki {
namespace {

using testing::TemporaryFolder;

TEST(RecordsLocationRule, FollowsTheFolderAndTheMarker) {
    struct Case {
        const char* what;
        bool writable;
        bool installed;
        const char* dataFolder;
        const char* expected;
        bool inDataFolder;
        const char* unwritableFolder;  // said in the notice as the reason
    };
    const Case cases[] = {
        {"portable copy in a writable folder", true, false, "/home/a/.local/share/yubisaki", "/games/ゆびさき帳 .Txt",
         false, ""},
        {"portable copy whose folder is not writable", false, false, "/home/a/.local/share/yubisaki",
         "/home/a/.local/share/yubisaki/ゆびさき帳 .Txt", true, "/games"},
        {"installed copy whose folder is writable", true, true, "/home/a/.local/share/yubisaki",
         "/home/a/.local/share/yubisaki/ゆびさき帳 .Txt", true, ""},
        {"installed copy whose folder is not writable", false, true, "/home/a/.local/share/yubisaki",
         "/home/a/.local/share/yubisaki/ゆびさき帳 .Txt", true, ""},
        {"portable copy, folder not writable, no data folder known: beside it all the same", false, false, "",
         "/games/ゆびさき帳 .Txt", false, ""},
        {"installed copy, no data folder known: no place, never beside it", true, true, "", "", false, ""},
    };
    for (const Case& c : cases) {
        const RecordsLocation location = chooseRecordsLocation({"/games", c.writable, c.installed, c.dataFolder});
        EXPECT_EQ(location.path, c.expected) << c.what;
        EXPECT_EQ(location.inDataFolder, c.inDataFolder) << c.what;
        EXPECT_EQ(location.problem.has_value(), std::string_view(c.expected).empty()) << c.what;
        EXPECT_EQ(location.unwritableProgramFolder, c.unwritableFolder) << c.what;
    }
}

// The scripted environment of one case.
std::map<std::string, std::string> variables;
std::optional<std::string> scripted(const char* name) {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> noHome() { return std::nullopt; }
std::optional<std::string> homeOfThePasswordDatabase() { return "/home/pw"; }

TEST(RecordsLocationRule, DataFolderFromTheEnvironment) {
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/a"}}, "/x/data/yubisaki"},
        {{{"HOME", "/home/a"}}, "/home/a/.local/share/yubisaki"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.local/share/yubisaki"},
        // A relative XDG_DATA_HOME is not valid and is ignored.
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/a"}}, "/home/a/.local/share/yubisaki"},
        {{{"HOME", "/home/ゆび さき"}}, "/home/ゆび さき/.local/share/yubisaki"},
        {{}, ""},
    };
    for (const auto& [environment, expected] : cases) {
        variables = environment;
        EXPECT_EQ(dataFolderFrom(scripted, noHome), expected) << expected;
    }
    // With HOME not set (or empty), the home the password database has.
    variables = {};
    EXPECT_EQ(dataFolderFrom(scripted, homeOfThePasswordDatabase), "/home/pw/.local/share/yubisaki");
    variables = {{"HOME", ""}};
    EXPECT_EQ(dataFolderFrom(scripted, homeOfThePasswordDatabase), "/home/pw/.local/share/yubisaki");
    variables = {{"HOME", "/home/a"}};
    EXPECT_EQ(dataFolderFrom(scripted, homeOfThePasswordDatabase), "/home/a/.local/share/yubisaki");
    const auto own = passwordDatabaseHome();
    ASSERT_TRUE(own) << "this user has an entry";
    EXPECT_EQ(own->front(), '/');
}

// A data folder whose way is blocked by a plain file is said to be so.
TEST(RecordsLocationRule, ADataFolderThatCannotBeMadeSaysWhy) {
    TemporaryFolder folder;
    std::ofstream(folder.file("data")) << "not a folder\n";
    const auto problem = makeDataFolder(folder.file("data") + "/yubisaki");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(folder.file("data") + " はフォルダーではなくファイルです"), std::string::npos) << *problem;
    EXPECT_FALSE(makeDataFolder(folder.file("made/yubisaki")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("made/yubisaki")));
    EXPECT_FALSE(makeDataFolder(folder.file("made/yubisaki"))) << "one that is there";
}

TEST(RecordsLocationRule, TheMarkersOfAnInstallAreSeen) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"bin/yubisaki.installed", true},
        {"share/yubisaki/installed", true},
        {"bin/installed", false},
    };
    for (const auto& [marker, installed] : cases) {
        TemporaryFolder prefix;
        std::filesystem::create_directories(prefix.path() / "bin");
        if (!marker.empty()) {
            std::filesystem::create_directories((prefix.path() / marker).parent_path());
            std::ofstream(prefix.path() / marker) << "installed\n";
        }
        variables = {{"XDG_DATA_HOME", prefix.file("data")}};
        const RecordsSurroundings seen = lookAround(prefix.file("bin"), scripted);
        EXPECT_EQ(seen.installed, installed) << marker;
        EXPECT_EQ(seen.dataFolder, prefix.file("data") + "/yubisaki");
        // The folder is tried only for a portable copy; it can be written here.
        EXPECT_EQ(seen.programFolderWritable, !installed) << marker;
    }
}

TEST(RecordsLocationRule, WritableFolderIsTriedAndLeftClean) {
    TemporaryFolder folder;
    EXPECT_TRUE(folderWritable(folder.path().string()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(folderWritable(folder.file("missing")));
}

TEST(RecordsLocationNotice, SaidOnlyForANewFileInTheDataFolder) {
    const RecordsLocation data{"/d/yubisaki", "/d/yubisaki/ゆびさき帳 .Txt", true, ""};
    const RecordsLocation beside{"/games", "/games/ゆびさき帳 .Txt", false, ""};
    const auto notice = firstStartNotice(data, false);
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("/d/yubisaki/ゆびさき帳 .Txt"), std::string::npos);
    EXPECT_EQ(notice->find("書き込めない"), std::string::npos) << "an installed copy has no folder to blame";
    EXPECT_FALSE(firstStartNotice(data, true));
    EXPECT_FALSE(firstStartNotice(beside, false));
    EXPECT_FALSE(firstStartNotice(beside, true));
}

TEST(RecordsLocationNotice, SaysWhyAPortableCopyKeepsItsRecordsElsewhere) {
    const RecordsLocation readOnly{"/d/yubisaki", "/d/yubisaki/ゆびさき帳 .Txt", true, "/media/cd/ゆびさき"};
    const auto notice = firstStartNotice(readOnly, false);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->rfind("プログラムのフォルダー（/media/cd/ゆびさき）には書き込めないため、", 0), 0u) << *notice;
    EXPECT_NE(notice->find("/d/yubisaki/ゆびさき帳 .Txt"), std::string::npos);
}

}  // namespace
}  // namespace yubisaki
