// client_test.cpp: the player's side: nothing sent without a server, a key of its own, refusals before sending, hostile servers.
#include "shell/world/world_client.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "core/localized.h"
#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "server/board_service.h"
#include "server/http_server.h"
#include "server/storage.h"
#include "served_board.h"
#include "shell/replay.h"
#include "shell/world/provable.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

// A player's records folder after the corpus script has been played in it.
class PlayedFolder {
public:
    explicit PlayedFolder(const std::string& script) {
        FrontEndOptions options;
        options.program = ProgramOptions{records(), gameFamilies()};
        options.seed = 42;
        std::istringstream in(fileText(std::string(YUBISAKI_CORPUS) + "/" + script));
        std::ostringstream out;
        runHeadless(options, in, out);
        history = parseHistory(fileText(historyPathFor(records()))).entries;
    }
    std::string records() const { return folder.file("r.txt"); }
    // The number of the first kept game that can go to the board, or that cannot.
    int firstWhere(bool eligible) const {
        for (const HistoryEntry& entry : history)
            if (world::ineligibility(records(), entry.number).empty() == eligible) return entry.number;
        return 0;
    }
    TemporaryFolder folder{"yubisaki-player"};
    std::vector<HistoryEntry> history;
};

class Client : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServiceOptions options;
        options.engineVersion = YUBISAKI_VERSION;
        served.start(serverFolder.file("board.sqlite"), options, {});
        url = served.url();
    }
    std::size_t runsOnBoard(int game) {
        const auto answer = world::httpExchange("GET", url + "/api/board/" + std::to_string(game), "");
        return nlohmann::json::parse(answer.body)["runs"].size();
    }

    TemporaryFolder serverFolder{"yubisaki-client-server"};
    ServedBoard served;
    std::string url;
};

TEST_F(Client, NothingIsSentOrMadeWithoutAServer) {
    const PlayedFolder played("game08.txt");
    std::ostringstream out, err;
    EXPECT_EQ(world::submitRun(played.records(), "", played.firstWhere(true), out, err), 2);
    EXPECT_NE(err.str().find("--server"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(world::keyPathFor(played.records())));
    EXPECT_EQ(world::loadSettings(played.records()).server, "");
}

TEST_F(Client, ASentGameIsRankedAndTheKeyIsTheOwnersAlone) {
    const PlayedFolder played("game08.txt");
    const int number = played.firstWhere(true);
    ASSERT_GT(number, 0);
    std::ostringstream out, err;
    ASSERT_EQ(world::submitRun(played.records(), url, number, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("世界1位"), std::string::npos) << out.str();
    struct stat key {};
    ASSERT_EQ(stat(world::keyPathFor(played.records()).c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    std::ostringstream again, againErr;
    EXPECT_EQ(world::submitRun(played.records(), url, number, again, againErr), 0);
    EXPECT_NE(again.str().find("もう世界記録にあります"), std::string::npos) << again.str() << againErr.str();
    EXPECT_EQ(runsOnBoard(8), 1u);
    // The same key signs the name and the deletion.
    std::ostringstream named, namedErr;
    EXPECT_EQ(world::claimWorldName(played.records(), url, "<b>太郎</b>", named, namedErr), 0) << namedErr.str();
    std::ostringstream gone, goneErr;
    EXPECT_EQ(world::forgetWorldPlayer(played.records(), url, gone, goneErr), 0) << goneErr.str();
    EXPECT_EQ(runsOnBoard(8), 0u);
}

TEST_F(Client, AGameThatCannotBeProvenIsRefusedBeforeSending) {
    // Played on from an earlier game of the same run, or broken off.
    int refused = 0;
    for (const char* script : {"game12.txt", "game14.txt", "game01.txt"}) {
        const PlayedFolder played(script);
        for (const HistoryEntry& entry : played.history) {
            const std::string problem = world::ineligibility(played.records(), entry.number);
            if (problem.empty()) continue;
            ++refused;
            std::ostringstream out, err;
            EXPECT_EQ(world::submitRun(played.records(), url, entry.number, out, err), 2);
            EXPECT_EQ(err.str(), "yubisaki: " + problem + "\n");
            EXPECT_FALSE(std::filesystem::exists(world::keyPathFor(played.records())));
        }
    }
    EXPECT_GT(refused, 0);
    for (int game = 1; game <= 33; ++game) EXPECT_EQ(runsOnBoard(game), 0u);
}

// The server's words (its failure messages and the reason a name is refused) come in the language the
// player reads; a Japanese player's are as they always were.
TEST_F(Client, TheServerAnswersInThePlayersLanguage) {
    struct Case {
        std::string_view language;
        std::string name;
        std::string said;
    };
    const Case cases[] = {
        {"en", " Taro", "could not claim the name: This name cannot be used: The name begins or ends with a space."},
        {"en", "", "This name cannot be used: The name is empty."},
        {"en", "太郎", "This name is taken already."},
        {"ja", " 花子", "名前を決められませんでした: この名前は使えません: 名前の始めか終わりに空白があります。"},
        {"ja", "太郎", "この名前はもう使われています。"},
    };
    TemporaryFolder first{"yubisaki-named"};
    std::ostringstream named, namedErr;
    ASSERT_EQ(world::claimWorldName(first.file("r.txt"), url, "太郎", named, namedErr), 0) << namedErr.str();
    for (const Case& one : cases) {
        const ScopedLanguage language(one.language);
        TemporaryFolder player{"yubisaki-named"};
        std::ostringstream out, err;
        EXPECT_EQ(world::claimWorldName(player.file("r.txt"), url, one.name, out, err), 1);
        EXPECT_NE(err.str().find(one.said), std::string::npos) << one.language << ": " << err.str();
    }
}

// Any of the Japanese scripts or full-width forms, in UTF-8 (U+3000 to U+9FFF, U+FF00 to U+FFEF).
bool hasJapanese(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0xe3 && byte <= 0xe9) return true;
        if (byte == 0xef && at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) & 0xfe) == 0xbc)
            return true;
    }
    return false;
}

TEST_F(Client, AnEnglishPlayerReadsTheSentRunAndTheBoardInEnglish) {
    const ScopedLanguage english("en");
    const PlayedFolder played("game08.txt");
    const int number = played.firstWhere(true);
    ASSERT_GT(number, 0);
    std::ostringstream sent, again, board, err;
    ASSERT_EQ(world::submitRun(played.records(), url, number, sent, err), 0) << err.str();
    ASSERT_EQ(world::submitRun(played.records(), url, number, again, err), 0) << err.str();
    ASSERT_EQ(world::printWorldBoard(url, false, board, err), 0) << err.str();
    for (const std::string& said : {sent.str(), again.str(), board.str()}) {
        EXPECT_NE(said.find("Rapid Fire (middle key)"), std::string::npos) << said;
        EXPECT_FALSE(hasJapanese(said)) << said;
    }
}

TEST(ClientKey, TwoCopiesSendingAtOnceMakeOneKey) {
    // The first send of two copies at once: each finds no key and makes one; both must end with the
    // same key, whole, and nothing written on the way left beside it.
    for (int round = 0; round < 40; ++round) {
        TemporaryFolder folder{"yubisaki-key"};
        const std::string records = folder.file("r.txt");
        std::latch start(2);
        world::LoadedKey keys[2];
        std::thread other([&] {
            start.arrive_and_wait();
            keys[1] = world::loadOrMakeKey(records, true);
        });
        start.arrive_and_wait();
        keys[0] = world::loadOrMakeKey(records, true);
        other.join();
        ASSERT_TRUE(keys[0].keys && keys[1].keys) << keys[0].problem << keys[1].problem;
        EXPECT_EQ(keys[0].keys->secretKey, keys[1].keys->secretKey);
        const world::LoadedKey kept = world::loadOrMakeKey(records, false);
        ASSERT_TRUE(kept.keys) << kept.problem;
        EXPECT_EQ(kept.keys->secretKey, keys[0].keys->secretKey);
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(folder.path()))
            names.push_back(file.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{world::keyFileName});
    }
}

TEST(ClientTimes, AServerThatNeverAnswersIsGivenUpOn) {
    // Listening, never answering: connections pile up in the backlog.
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const auto answer = world::httpExchange("GET", url + "/api/board", "",
                                            {std::chrono::milliseconds(500), std::chrono::milliseconds(800)});
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.problem, "時間内に答えがありません");
    close(listening);
}

TEST(ClientTimes, WhatAHostileServerSaysReachesTheTerminalEscaped) {
    httplib::Server hostile;
    hostile.Get("/api/board", [](const httplib::Request&, httplib::Response& response) {
        const nlohmann::json board{
            {"games",
             {{{"game", 8},
               {"unit", "\x1b[2J"},
               {"runs", {{{"rank", 1}, {"result", "9\x07"}, {"name", "\x1b]0;pwned\x07"}, {"date", "2025"}}}}},
              // Members of the wrong types, which the program takes for nothing, never for a crash.
              {{"game", 9}, {"unit", 5}, {"runs", {{{"rank", "1"}, {"result", 5}, {"name", {{"a", 1}}}}, 7}}},
              {{"game", "10"}},
              "not a game",
              {{"game", 11}, {"runs", "none"}}}}};
        response.set_content(board.dump(), "application/json");
    });
    const int port = hostile.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { hostile.listen_after_bind(); });
    std::ostringstream out, err;
    EXPECT_EQ(world::printWorldBoard("http://127.0.0.1:" + std::to_string(port), false, out, err), 0) << err.str();
    hostile.stop();
    serving.join();
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find('\x07'), std::string::npos);
    EXPECT_NE(out.str().find("\\x1b]0;pwned"), std::string::npos) << out.str();
}

// What the program offers to send, before a server is asked: whole games from a fresh start whose result counts.
TEST(Provable, OnlyWholeFreshGamesWhoseResultCountsAreOffered) {
    const auto entry = [](int game, const char* result, bool record) {
        HistoryEntry made;
        made.number = 1;
        made.game = game;
        made.result = *Fixed4::parse(result);
        made.record = record;
        made.replay = "# start-disp-text ゆびさき横丁\n# start-tick-count 0\ntick\n";
        return made;
    };
    HistoryEntry carried = entry(8, "5", true);
    carried.replay = "# start-disp-text ゆびさき横丁\n# start-tick-count 3\ntick\n";
    HistoryEntry broken = entry(8, "5", false);
    broken.brokenOff = true;
    HistoryEntry titled = entry(8, "5", true);  // started at the menu's title of game 8, as a player does
    titled.replay = "# start-disp-text 連DADADA(中央連打）\n# start-tick-count 0\ntick\n";
    HistoryEntry captioned = entry(8, "5", true);  // started before the menu showed a title again
    captioned.replay = "# start-disp-text [ハエ・　　・　　]\n# start-tick-count 0\ntick\n";
    HistoryEntry forgotten = entry(8, "5", true);
    forgotten.replay.clear();
    const struct {
        const char* name;
        HistoryEntry run;
        bool offered;
    } cases[] = {
        {"hits in a rapid game", entry(8, "5", false), true},
        {"no hits", entry(8, "0", false), false},
        {"a reaction time", entry(15, "0.3", false), true},
        {"no reaction at all (the default)", entry(15, "999", false), false},
        {"baseball won 3 to 2 (its record mark is the win)", entry(33, "3", true), true},
        {"baseball lost", entry(33, "3", false), false},
        {"a carried-over count", carried, false},
        {"started at the menu's title", titled, true},
        {"started from a game's last caption", captioned, false},
        {"broken off", broken, false},
        {"its replay dropped", forgotten, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(world::ineligibility(test.run).empty(), test.offered)
            << test.name << ": " << world::ineligibility(test.run);
}

// The runs of the history so far and those of the games played after are
// the whole history's runs, wherever it is cut, each with the rank it was
// sent with.
TEST(Provable, TheRunsSoFarAndTheGamesAfterGiveTheWholeHistorysRuns) {
    TemporaryFolder folder{"yubisaki-provable"};
    const std::string records = folder.file("r.txt");
    History whole;
    const auto play = [&](int game, const char* result, bool provable = true) {
        HistoryEntry made;
        made.number = static_cast<int>(whole.entries.size()) + 1;
        made.game = game;
        made.result = *Fixed4::parse(result);
        if (provable)  // each a replay of its own
            made.replay =
                "# start-disp-text ゆびさき横丁\n# start-tick-count 0\ntick " + std::to_string(made.number) + "\n";
        whole.entries.push_back(made);
    };
    play(8, "5");
    play(15, "0.4");
    play(8, "9", false);
    play(8, "0");  // nothing hit: no record
    play(15, "0.3");
    play(8, "6");
    {
        std::ofstream sent(world::settingsPathFor(records));
        sent << R"({"sent":{")" << world::sha256Hex(whole.entries[1].replay) << R"(":{"id":4,"rank":3}}})";
    }
    const auto shown = [](const std::vector<world::ProvableRun>& runs) {
        std::vector<std::string> told;
        for (const world::ProvableRun& run : runs) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "@" + std::to_string(…) here.
            std::string one = std::to_string(run.entry) + ":" + std::to_string(run.game) + ":" + run.result.text();
            if (run.rank) {
                one += '@';
                one += std::to_string(*run.rank);
            }
            told.push_back(std::move(one));
        }
        return told;
    };
    const std::vector<std::string> expected{"1:8:5", "2:15:0.4@3", "5:15:0.3", "6:8:6"};
    ASSERT_EQ(shown(world::provableRuns(records, whole)), expected);
    for (std::size_t cut = 0; cut <= whole.entries.size(); ++cut) {
        History before;
        before.entries.assign(whole.entries.begin(), whole.entries.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<world::ProvableRun> runs = world::provableRuns(records, before);
        world::addProvableRuns(runs, records,
                               {whole.entries.begin() + static_cast<std::ptrdiff_t>(cut), whole.entries.end()});
        EXPECT_EQ(shown(runs), expected) << "cut after " << cut;
    }
}

TEST(ClientTimes, OnlyWebAddressesAreServers) {
    for (const char* bad : {"ftp://example.org", "file:///etc/passwd", "example.org", "http://a b", "http://\x1b"})
        EXPECT_NE(world::serverAddressProblem(bad), "") << bad;
    EXPECT_EQ(world::serverAddressProblem("https://board.example.org:8443/base"), "");
}

}  // namespace
}  // namespace yubisaki::testing
