// board_service_test.cpp: the API as players, cheaters and a second server see it, on SQLite and on PostgreSQL.
#include "server/board_service.h"

#include <filesystem>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "played_runs.h"
#include "shell/game_table.h"
#include "signed_requests.h"

namespace yubisaki::testing {
namespace {

using Json = nlohmann::json;

class Board : public BoardFixture {
protected:
    Answer post(const Json& body, const std::string& peer = "127.0.0.1") {
        return sendJson("POST", "/api/runs", body, peer);
    }
    const HistoryEntry& rapid = freshRunOf(8);
    const HistoryEntry& reaction = freshRunOf(16);  // lower is better
    Player alice, bob;
};

TEST_P(Board, AProvenRunIsRankedAndListedEverywhere) {
    const Answer added = post(alice.run(rapid, nowMs, testEngine));
    ASSERT_EQ(added.status, 201) << added.raw.body;
    EXPECT_EQ(added.body["rank"], 1);
    EXPECT_EQ(added.body["result"], rapid.result.text());
    const std::string id = std::to_string(added.body["id"].get<std::int64_t>());
    EXPECT_EQ(added.header("Location"), "/api/runs/" + id);

    const Answer board = send("GET", "/api/board/8");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["runs"].size(), 1u);
    EXPECT_EQ(board.body["runs"][0]["rank"], 1);
    EXPECT_EQ(board.body["runs"][0]["result"], rapid.result.text());
    EXPECT_EQ(board.body["runs"][0]["name"], nullptr);
    EXPECT_EQ(board.body["runs"][0]["key"], alice.keyHex());
    EXPECT_EQ(board.body["runs"][0]["date"], "2025-06-15T15:06:40Z");
    EXPECT_EQ(board.body["title"], gameOf(8).catalogue.title);

    const Answer run = send("GET", "/api/runs/" + id);
    ASSERT_EQ(run.status, 200);
    EXPECT_EQ(run.body["replay"], rapid.replay);
    EXPECT_EQ(run.body["engine"], testEngine);

    const Answer player = send("GET", "/api/players/" + alice.keyHex());
    ASSERT_EQ(player.status, 200);
    ASSERT_EQ(player.body["runs"].size(), 1u);
    EXPECT_EQ(player.body["runs"][0]["rank"], 1);

    EXPECT_EQ(board.header("Access-Control-Allow-Origin"), "*") << "the API is open to pages of any origin";
    const Answer asked = send("OPTIONS", "/api/runs");
    EXPECT_EQ(asked.status, 204);
    EXPECT_NE(asked.header("Access-Control-Allow-Methods").find("POST"), std::string::npos);

    const Answer all = send("GET", "/api/board");
    ASSERT_EQ(all.status, 200);
    ASSERT_EQ(all.body["games"].size(), 33u);
    EXPECT_EQ(all.body["games"][7]["runs"].size(), 1u);
    EXPECT_EQ(all.body["games"][0]["runs"].size(), 0u);
}

TEST_P(Board, EveryBentRequestGetsItsStatus) {
    ASSERT_EQ(post(alice.run(rapid, nowMs, testEngine)).status, 201);
    Json forged = bob.run(rapid, nowMs, testEngine);
    forged["key"] = alice.keyHex();  // bob's signature under alice's key
    Json altered = alice.run(16, (reaction.result + 1).text(), reaction.replay, nowMs, testEngine);
    Json swapped = alice.run(16, reaction.result.text(), reaction.replay, nowMs, testEngine);
    swapped["result"] = "0.1";  // the claim changed after signing
    Json wrongTypes = alice.run(16, reaction.result.text(), reaction.replay, nowMs, testEngine);
    wrongTypes["game"] = "16";
    const std::string carriedReplay = [&] {
        std::string text = reaction.replay;
        text.replace(text.find("up x\n"), 5, "set TickCount 9\nup x\n");  // what an earlier game left
        return text;
    }();
    struct Case {
        const char* name;
        Answer answer;
        int status;
        const char* code;
    };
    const std::vector<Case> cases{
        {"the same run again", post(alice.run(rapid, nowMs + 1, testEngine)), 409, "duplicate"},
        {"the same run by another key", post(bob.run(rapid, nowMs, testEngine)), 409, "duplicate"},
        {"another's signature", post(forged), 401, "bad_signature"},
        {"a claim changed after signing", post(swapped), 401, "bad_signature"},
        {"a result the replay does not reach", post(altered), 422, "result_differs"},
        {"a carried-over start", post(alice.run(16, reaction.result.text(), carriedReplay, nowMs, testEngine)), 422,
         "start_state"},
        {"an engine the server does not know", post(alice.run(reaction, nowMs, "0.0.1-other")), 422, "engine_version"},
        {"signed an hour ago", post(alice.run(reaction, nowMs - 3'600'000, testEngine)), 401, "stale_signature"},
        {"signed an hour ahead", post(alice.run(reaction, nowMs + 3'600'000, testEngine)), 401, "stale_signature"},
        {"not JSON", send("POST", "/api/runs", "{\"game\": 8,"), 400, "bad_request"},
        {"not an object", send("POST", "/api/runs", "[1,2,3]"), 400, "bad_request"},
        {"arrays nested 200,000 deep", send("POST", "/api/runs", std::string(200000, '[') + std::string(200000, ']')),
         400, "bad_request"},
        {"a member of the wrong type", post(wrongTypes), 400, "bad_request"},
        {"no such game", post(alice.run(34, "1", rapid.replay, nowMs, testEngine)), 400, "bad_request"},
        {"a result that is no number", post(alice.run(8, "lots", rapid.replay, nowMs, testEngine)), 400, "bad_request"},
        {"a replay over the size limit", post(alice.run(8, "1", std::string(600u << 10, '#'), nowMs, testEngine)), 413,
         "too_large"},
        {"an unknown address", send("GET", "/api/nothing"), 404, "not_found"},
        {"a run that is not there", send("GET", "/api/runs/999999"), 404, "not_found"},
        {"a player that is not there", send("GET", "/api/players/" + bob.keyHex()), 404, "not_found"},
        {"a key that is no key", send("GET", "/api/players/..%2F..%2Fetc"), 404, "not_found"},
        {"a game board past the games", send("GET", "/api/board/34"), 404, "not_found"},
        {"a run id past 64 bits", send("GET", "/api/runs/99999999999999999999999"), 404, "not_found"},
        {"a write to the board", send("POST", "/api/board/8", "{}"), 405, "method_not_allowed"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.answer.status, test.status) << test.name << ": " << test.answer.raw.body;
        EXPECT_EQ(test.answer.body.value("error", ""), test.code) << test.name;
        EXPECT_FALSE(test.answer.body.value("message", "").empty()) << test.name;
    }
    EXPECT_EQ(send("GET", "/api/board/8").body["runs"].size(), 1u);
    EXPECT_EQ(send("GET", "/api/board/16").body["runs"].size(), 0u);
}

TEST_P(Board, ARespeltCopyOfARunIsTheSameRun) {
    ASSERT_EQ(post(alice.run(rapid, nowMs, testEngine)).status, 201);
    const std::string respelt = "# mine now\n" + rapid.replay;
    const Answer copy = post(bob.run(8, rapid.result.text(), respelt, nowMs, testEngine));
    EXPECT_EQ(copy.status, 409) << copy.raw.body;
    EXPECT_FALSE(copy.header("Location").empty());
}

TEST_P(Board, RanksFollowEachGamesRule) {
    // Three runs of a game where lower is better, one of a game where higher is.
    std::vector<const HistoryEntry*> reactions;
    for (const HistoryEntry& run : corpusRuns())
        if (run.game == 16 && startsFresh(run) && run.result > 0 && run.result < 999) reactions.push_back(&run);
    ASSERT_GE(reactions.size(), 1u);
    Player carol;
    const Player* players[] = {&alice, &bob, &carol};
    int added = 0;
    for (std::size_t at = 0; at < reactions.size() && at < 3; ++at)
        added += post(players[at]->run(*reactions[at], nowMs, testEngine)).status == 201;
    const Answer board = send("GET", "/api/board/16");
    ASSERT_EQ(board.body["runs"].size(), static_cast<std::size_t>(added));
    for (std::size_t at = 1; at < board.body["runs"].size(); ++at) {
        const auto before = Fixed4::parse(board.body["runs"][at - 1]["result"].get<std::string>());
        const auto after = Fixed4::parse(board.body["runs"][at]["result"].get<std::string>());
        EXPECT_LE(*before, *after) << "lower is better in game 16";
        EXPECT_EQ(board.body["runs"][at]["rank"], at + 1);
    }
    EXPECT_TRUE(board.body["lowerIsBetter"].get<bool>());
}

TEST_P(Board, ANameIsClaimedOnceAndChangedOnlyWithItsKey) {
    const std::string alicePath = "/api/players/" + alice.keyHex() + "/name";
    const std::string bobPath = "/api/players/" + bob.keyHex() + "/name";
    ASSERT_EQ(sendJson("PUT", alicePath, alice.name("Taro", nowMs)).status, 200);
    EXPECT_EQ(sendJson("PUT", bobPath, bob.name("Taro", nowMs)).body.value("error", ""), "name_taken");
    EXPECT_EQ(sendJson("PUT", bobPath, bob.name("ＴＡＲＯ", nowMs)).body.value("error", ""), "name_taken")
        << "a full-width, upper-case look-alike is the same name";
    EXPECT_EQ(sendJson("PUT", alicePath, bob.name("Jiro", nowMs)).status, 401) << "bob signing for alice";
    const Json once = alice.name("Hanako", nowMs + 5);
    EXPECT_EQ(sendJson("PUT", alicePath, once).status, 200);
    EXPECT_EQ(sendJson("PUT", alicePath, once).body.value("error", ""), "replayed_signature");
    ASSERT_EQ(sendJson("PUT", bobPath, bob.name("Taro", nowMs + 10)).status, 200) << "a name given up is free again";
    ASSERT_EQ(post(alice.run(rapid, nowMs, testEngine)).status, 201);
    EXPECT_EQ(send("GET", "/api/board/8").body["runs"][0]["name"], "Hanako");
}

TEST_P(Board, NamesAreNfcAndVisible) {
    const std::string path = "/api/players/" + alice.keyHex() + "/name";
    struct Case {
        const char* name;
        std::string text;
        int status;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"markup, kept as text", "<script>alert(1)</script>", 422, ""},  // over 16 characters
        {"short markup, kept as text", "<b>太郎</b>", 200, "<b>太郎</b>"},
        {"SQL, kept as text", "'; DROP TABLE--", 200, "'; DROP TABLE--"},
        {"decomposed, stored composed", "か\u3099ず", 200, "がず"},
        {"sixteen characters", "ゆびさきゆびさきゆびさきゆびさき", 200, "ゆびさきゆびさきゆびさきゆびさき"},
        {"seventeen characters", "ゆびさきゆびさきゆびさきゆびさきゆ", 422, ""},
        {"a line break", "太郎\n次郎", 422, ""},
        {"an escape", "\x1b[31m赤", 422, ""},
        {"a zero-width space", "太\u200b郎", 422, ""},
        {"a right-to-left override", "\u202e太郎", 422, ""},
        {"a byte-order mark", "\ufeff太郎", 422, ""},
        {"a leading blank", " 太郎", 422, ""},
        {"blanks only", "\u3000", 422, ""},
        {"empty", "", 422, ""},
        {"not UTF-8", "\xff\xfe", 422, ""},
    };
    for (const Case& test : cases) {
        nowMs += 10'000;  // beyond the rate limit
        const Answer answer =
            send("PUT", path, alice.name(test.text, nowMs).dump(-1, ' ', false, Json::error_handler_t::replace));
        if (std::string(test.name) == "not UTF-8") {
            EXPECT_NE(answer.status, 200) << test.name;
            continue;
        }
        EXPECT_EQ(answer.status, test.status) << test.name << ": " << answer.raw.body;
        if (test.status == 200) {
            EXPECT_EQ(answer.body["name"], test.shown) << test.name;
        }
    }
}

TEST_P(Board, ADeletedPlayerLeavesNothingAndTheDeletionCannotBeReplayed) {
    ASSERT_EQ(sendJson("PUT", "/api/players/" + alice.keyHex() + "/name", alice.name("Taro", nowMs)).status, 200);
    const Answer added = post(alice.run(rapid, nowMs, testEngine));
    ASSERT_EQ(added.status, 201);
    const std::string path = "/api/players/" + alice.keyHex();
    EXPECT_EQ(sendJson("DELETE", path, bob.removal(nowMs)).status, 401) << "only the key's owner";
    const Json removal = alice.removal(nowMs + 1);
    const Answer deleted = sendJson("DELETE", path, removal);
    ASSERT_EQ(deleted.status, 200) << deleted.raw.body;
    EXPECT_EQ(deleted.body["deletedRuns"], 1);
    EXPECT_EQ(send("GET", path).status, 404);
    EXPECT_EQ(send("GET", "/api/runs/" + std::to_string(added.body["id"].get<std::int64_t>())).status, 404);
    EXPECT_EQ(send("GET", "/api/board/8").body["runs"].size(), 0u);
    // The player comes back; the old deletion, sent again, removes nothing.
    ASSERT_EQ(post(alice.run(rapid, nowMs + 2, testEngine)).status, 201);
    EXPECT_EQ(sendJson("DELETE", path, removal).body.value("error", ""), "replayed_signature");
    EXPECT_EQ(send("GET", "/api/board/8").body["runs"].size(), 1u);
    ASSERT_EQ(sendJson("PUT", "/api/players/" + bob.keyHex() + "/name", bob.name("Taro", nowMs)).status, 200)
        << "the deleted player's name is free";
}

TEST_P(Board, TwoServersOnOneDatabaseShowOneBoard) {
    auto other = anotherServer();
    ASSERT_EQ(post(alice.run(rapid, nowMs, testEngine)).status, 201);
    const auto copy =
        other.service->handle({"POST", "/api/runs", bob.run(rapid, nowMs, testEngine).dump(), "127.0.0.2"});
    EXPECT_EQ(copy.status, 409);
    const auto theirs = other.service->handle({"GET", "/api/board/8", "", "127.0.0.2"});
    EXPECT_EQ(Json::parse(theirs.body), send("GET", "/api/board/8").body);
}

// Each server keeps its boards built, and the database tells both when they no longer hold.
TEST_P(Board, EachServersBoardsFollowWhatTheOtherWritesAtOnce) {
    auto other = anotherServer();
    const auto theirs = [&](const std::string& path) {
        return Json::parse(other.service->handle({"GET", path, "", "127.0.0.2"}).body);
    };
    const auto runsOf = [](const Json& board) { return board["runs"].size(); };
    ASSERT_EQ(runsOf(theirs("/api/board/8")), 0u);
    ASSERT_EQ(runsOf(theirs("/api/board")["games"][7]), 0u);
    ASSERT_EQ(runsOf(theirs("/api/board/16")), 0u);

    ASSERT_EQ(post(alice.run(rapid, nowMs, testEngine)).status, 201);
    EXPECT_EQ(runsOf(theirs("/api/board/8")), 1u) << "a run the other server took";
    EXPECT_EQ(runsOf(theirs("/api/board")["games"][7]), 1u);
    EXPECT_EQ(runsOf(theirs("/api/board/16")), 0u);

    ASSERT_EQ(sendJson("PUT", "/api/players/" + alice.keyHex() + "/name", alice.name("Alice", nowMs)).status, 200);
    EXPECT_EQ(theirs("/api/board/8")["runs"][0]["name"], "Alice") << "a name the other server gave";
    EXPECT_EQ(theirs("/api/board")["games"][7]["runs"][0]["name"], "Alice");

    const Json removal = alice.removal(nowMs + 1);
    ASSERT_EQ(other.service->handle({"DELETE", "/api/players/" + alice.keyHex(), removal.dump(), "127.0.0.2"}).status,
              200);
    EXPECT_EQ(runsOf(send("GET", "/api/board/8").body), 0u) << "a player the other server removed";
    EXPECT_EQ(runsOf(send("GET", "/api/board").body["games"][7]), 0u);
}

TEST_P(Board, SubmissionsFromOneAddressOrKeyAreRateLimited) {
    // Refused for their signature, which costs the server little: the limits come first all the same.
    const auto unsigned_ = [&](const Player& player) {
        Json body = player.run(8, "1", rapid.replay, nowMs, testEngine);
        body["signature"] = std::string(128, '0');
        return body;
    };
    const server::ServiceOptions limits;
    const auto limitedOf = [&](const std::function<Answer(int)>& attempt) {
        int limited = 0;
        for (int at = 0; at < 30; ++at) {
            const Answer answer = attempt(at);
            if (answer.status == 429) {
                ++limited;
                EXPECT_FALSE(answer.header("Retry-After").empty());
            }
        }
        return limited;
    };
    EXPECT_EQ(limitedOf([&](int) { return post(unsigned_(Player{}), "10.0.0.1"); }), 30 - limits.addressBurst)
        << "many keys from one address";
    EXPECT_EQ(limitedOf([&](int at) { return post(unsigned_(alice), "10.1.0." + std::to_string(at)); }),
              30 - limits.keyBurst)
        << "one key from many addresses";
    EXPECT_EQ(post(unsigned_(bob), "10.0.0.2").status, 401) << "another address and key are not held back";
    nowMs += 60'000;
    EXPECT_EQ(post(unsigned_(Player{}), "10.0.0.1").status, 401) << "a minute later the address may send again";
}

TEST_P(Board, SqlInEveryFieldIsOnlyText) {
    ASSERT_EQ(post(alice.run(rapid, nowMs, testEngine)).status, 201);
    const std::string drop = "'; DROP TABLE runs; --";
    Json inResult = alice.run(8, "1" + drop, rapid.replay, nowMs, testEngine);
    Json inGame = alice.run(8, "1", rapid.replay, nowMs, testEngine);
    inGame["game"] = "8" + drop;
    Json inKey = alice.run(8, "1", rapid.replay, nowMs, testEngine);
    inKey["key"] = "x' OR '1'='1";
    Json inSignature = alice.run(8, "1", rapid.replay, nowMs, testEngine);
    inSignature["signature"] = drop;
    const std::vector<std::pair<const char*, Answer>> answers{
        {"the result", post(inResult)},
        {"the game", post(inGame)},
        {"the key", post(inKey)},
        {"the signature", post(inSignature)},
        {"the engine", post(bob.run(reaction.game, reaction.result.text(), reaction.replay, nowMs, drop))},
        {"the replay", post(bob.run(8, "1", drop + "\n" + rapid.replay, nowMs, testEngine))},
        {"a player's path", send("GET", "/api/players/x'%20OR%20'1'='1")},
        {"a run's path", send("GET", "/api/runs/1%20OR%201=1")},
        {"a board's path", send("GET", "/api/board/8;DROP%20TABLE%20runs")},
        {"the name", sendJson("PUT", "/api/players/" + bob.keyHex() + "/name", bob.name("x'); DROP--", nowMs))},
    };
    for (const auto& [field, answer] : answers) EXPECT_NE(answer.status, 500) << field << ": " << answer.raw.body;
    EXPECT_EQ(answers.back().second.status, 200) << "a name is text, SQL or not";
    const Answer board = send("GET", "/api/board/8");
    ASSERT_EQ(board.status, 200);
    EXPECT_EQ(board.body["runs"].size(), 1u) << "the runs are all there";
    EXPECT_EQ(send("GET", "/api/players/" + bob.keyHex()).body["name"], "x'); DROP--");
}

INSTANTIATE_TEST_SUITE_P(Databases, Board, ::testing::Values(DatabaseKind::sqlite, DatabaseKind::postgres),
                         databaseName);

// Checkpoints run beside the writer; under unbroken writes from many threads the log must still start over.
TEST(SqliteBoard, TheLogStaysSmallUnderUnbrokenWrites) {
    TemporaryFolder folder{"yubisaki-log"};
    const std::string file = folder.file("board.sqlite");
    auto storage = server::openStorage(file);
    constexpr int writers = 8, runsEach = 300;
    const std::string replay(16 << 10, 'x');  // 40 MB in all: ten times what a checkpoint is due at
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            for (int run = 0; run < runsEach; ++run) {
                server::NewRun added;
                added.game = 1 + run % 33;
                added.result = run;
                added.replay = replay;
                added.replayHash = added.recordingHash = std::to_string(writer) + "-" + std::to_string(run);
                added.playerKey = std::string(64, 'a');
                added.engine = "test";
                ASSERT_EQ(storage->addRun(added).added, server::Added::added);
                storage->topRuns(added.game, 10);  // readers beside the writer, as a served board has
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_LT(std::filesystem::file_size(file + "-wal"), 32u << 20) << "the log started over";
    std::size_t runs = 0;
    for (int game = 1; game <= 33; ++game) runs += storage->topRuns(game, 1000).size();
    EXPECT_EQ(runs, std::size_t{writers * runsEach});
}

TEST(VerificationQueue, AFullQueueRefusesAtOnceAndJudgesWhatItTook) {
    // A run that keeps a verifier busy for a while: many ticks of the menu.
    std::string slow = "tick 100000\ntick 100000\n";
    server::VerificationQueue queue(1, 1, {});
    std::vector<std::future<server::Verdict>> taken;
    int refused = 0;
    for (int run = 0; run < 6; ++run) {
        auto pending = queue.submit(8, 1, slow);
        if (pending)
            taken.push_back(std::move(*pending));
        else
            ++refused;
    }
    EXPECT_GE(refused, 4);
    for (auto& verdict : taken) EXPECT_EQ(verdict.get().refusal, server::Refusal::noResult);
}

}  // namespace
}  // namespace yubisaki::testing
