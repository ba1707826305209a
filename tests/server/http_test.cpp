// http_test.cpp: the server on a real socket: huge, slow and endless requests, a flood, kills under load, two processes.
#include "server/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "board_fixture.h"
#include "server/page.h"
#include "played_runs.h"
#include "postgres_instance.h"
#include "served_board.h"
#include "server_process.h"
#include "signed_requests.h"

namespace yubisaki::testing {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A connection of the test's own, byte by byte.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval wait{10, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    }
    ~RawConnection() { close(socket_); }
    bool connected() const { return connected_; }
    // False once the server has closed its side.
    bool send(const std::string& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What the server says until it closes or goes quiet.
    std::string receive() {
        std::string said;
        char buffer[4096];
        for (ssize_t got; (got = recv(socket_, buffer, sizeof buffer, 0)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        return said;
    }

private:
    int socket_;
    bool connected_ = false;
};

// The server in this process, on SQLite, on a port of its choosing.
class Http : public ::testing::Test {
protected:
    void start(server::ServiceOptions serviceOptions, server::HttpOptions httpOptions) {
        serviceOptions.engineVersion = testEngine;
        serviceOptions.files = server::boardPage();
        served.start(folder.file("board.sqlite"), serviceOptions, httpOptions);
    }
    httplib::Client client() {
        httplib::Client made("127.0.0.1", served.port());
        made.set_read_timeout(30, 0);
        return made;
    }
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    TemporaryFolder folder{"yubisaki-http"};
    ServedBoard served;
};

TEST_F(Http, ServesTheApiAndThePage) {
    start({}, {});
    httplib::Client web = client();
    const Player alice;
    const HistoryEntry& run = freshRunOf(8);
    const auto added = web.Post("/api/runs", alice.run(run, now(), testEngine).dump(), "application/json");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->status, 201) << added->body;
    const auto board = web.Get("/api/board/8");
    ASSERT_TRUE(board);
    EXPECT_EQ(Json::parse(board->body)["runs"].size(), 1u);
    EXPECT_EQ(board->get_header_value("X-Content-Type-Options"), "nosniff");
    const auto page = web.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->get_header_value("Content-Security-Policy"), "");
    EXPECT_NE(page->body.find("世界記録"), std::string::npos);
    for (const char* file : {"/board.js", "/board.css"}) {
        const auto part = web.Get(file);
        ASSERT_TRUE(part) << file;
        EXPECT_EQ(part->status, 200) << file;
    }
    const auto script = web.Get("/board.js");
    EXPECT_EQ(script->body.find("innerHTML"), std::string::npos) << "names go into the page as text only";
    const auto noBrowser = web.Get("/play/");
    ASSERT_TRUE(noBrowser);
    EXPECT_EQ(noBrowser->status, 404) << "no browser front end was given";
}

TEST(BrowserFrontEnd, OnlyPlainFilesWithPlainNamesAreServed) {
    TemporaryFolder folder("yubisaki-web");
    std::ofstream(folder.file("index.html")) << "<!doctype html>";
    std::ofstream(folder.file("yubisaki.wasm")) << "wasm";
    std::ofstream(folder.file(".hidden")) << "secret";
    std::filesystem::create_directory(folder.path() / "sub");
    std::ofstream((folder.path() / "sub" / "inner.js").string()) << "x";
    std::string problem;
    const auto files = server::browserFrontEnd(folder.path().string(), problem);
    EXPECT_EQ(problem, "");
    std::set<std::string> paths;
    for (const auto& file : files) paths.insert(file.path);
    EXPECT_EQ(paths, (std::set<std::string>{"/play/", "/play/index.html", "/play/yubisaki.wasm"}));
}

TEST_F(Http, AHugeBodyIsRefusedBeforeItIsRead) {
    start({}, {});
    RawConnection connection(served.port());
    ASSERT_TRUE(connection.connected());
    connection.send("POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n");
    const std::string said = connection.receive();
    EXPECT_EQ(said.rfind("HTTP/1.1 413", 0), 0u) << said.substr(0, 200);
    EXPECT_NE(said.find("too_large"), std::string::npos);
}

TEST_F(Http, EndlessHeadersAreCutOff) {
    start({}, {});
    RawConnection connection(served.port());
    connection.send("GET /api/board HTTP/1.1\r\nHost: x\r\n");
    const std::string header = "X-Filler: " + std::string(1000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < (64u << 20) && connection.send(header)) sent += header.size();
    EXPECT_LT(sent, 64u << 20) << "the server read 64 MB of headers";
    httplib::Client web = client();
    const auto board = web.Get("/api/board/1");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
}

TEST_F(Http, SlowAndSilentSendersAreCutOffAndHoldNoOneUp) {
    server::HttpOptions options;
    options.readTimeout = 1s;
    options.threads = 2;
    options.ioThreads = 1;
    start({}, options);
    // More of them than there are threads to answer requests.
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int at = 0; at < 8; ++at) {
        silent.push_back(std::make_unique<RawConnection>(served.port()));
        silent.back()->send("POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{\"ga");
    }
    std::atomic<bool> cut{false};
    std::thread trickling([&] {
        RawConnection trickler(served.port());
        const std::string request = "GET /api/board/8 HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(100, 'a');
        for (char c : request) {
            if (!trickler.send(std::string(1, c))) break;
            std::this_thread::sleep_for(100ms);  // a byte in time for any per-read timeout, never whole
        }
        cut = trickler.receive().empty();
    });
    httplib::Client web = client();
    const auto board = web.Get("/api/board/8");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
    for (auto& connection : silent) EXPECT_EQ(connection->receive(), "") << "closed without an answer";
    trickling.join();
    EXPECT_TRUE(cut) << "a request trickled in a byte at a time is cut at its deadline";
}

// Reads have threads of their own: a board is read while every thread for writes waits for a proof.
TEST_F(Http, ABoardIsReadWhileRunsWaitForTheirProof) {
    server::ServiceOptions options;
    options.verifiers = 1;
    options.addressBurst = 0;
    options.keyBurst = 0;
    server::HttpOptions httpOptions;
    httpOptions.threads = 1;
    start(options, httpOptions);
    constexpr int sent = 16;
    std::vector<HistoryEntry> runs = distinctProvenRuns(sent);
    for (HistoryEntry& run : runs) run.replay = "tick 100000\ntick 90000\n" + run.replay;  // a while of the menu first
    std::atomic<int> proven{0};
    std::vector<std::thread> senders;
    for (const HistoryEntry& run : runs)
        senders.emplace_back([&, run] {
            httplib::Client web = client();
            const auto answer = web.Post("/api/runs", Player{}.run(run, now(), testEngine).dump(), "application/json");
            if (answer && answer->status == 201) ++proven;
        });
    std::this_thread::sleep_for(200ms);  // the runs in first, on a machine that is not too loaded
    httplib::Client web = client();
    const auto board = web.Get("/api/board/8");
    const int provenBefore = proven;
    for (std::thread& sender : senders) sender.join();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
    EXPECT_LT(provenBefore, sent) << "the read waited for every run's proof";
    EXPECT_EQ(proven, sent);
}

TEST_F(Http, AFloodIsAnsweredWithBusyAndWhatWasTakenIsKept) {
    server::ServiceOptions options;
    options.verifiers = 1;
    options.queueLength = 2;
    options.addressBurst = 0;
    options.keyBurst = 0;
    server::HttpOptions httpOptions;
    httpOptions.threads = 48;
    start(options, httpOptions);
    // Each kept busy for a while by ticks of the menu before its game.
    std::vector<HistoryEntry> runs = distinctProvenRuns(40);
    for (HistoryEntry& run : runs) run.replay = "tick 90000\n" + run.replay;
    std::mutex mutex;
    std::map<int, int> statuses;
    std::vector<std::int64_t> kept;
    std::vector<std::thread> senders;
    for (const HistoryEntry& run : runs)
        senders.emplace_back([&, run] {
            httplib::Client web = client();
            const auto answer = web.Post("/api/runs", Player{}.run(run, now(), testEngine).dump(), "application/json");
            std::lock_guard lock(mutex);
            ++statuses[answer ? answer->status : -1];
            if (answer && answer->status == 201) kept.push_back(Json::parse(answer->body)["id"].get<std::int64_t>());
        });
    for (std::thread& sender : senders) sender.join();
    std::string seen;
    for (const auto& [status, count] : statuses) seen += std::to_string(status) + ": " + std::to_string(count) + " ";
    EXPECT_EQ(statuses[201] + statuses[429], 40) << "every sender has its answer, taken or busy; " << seen;
    EXPECT_GT(statuses[429], 0);
    EXPECT_GT(statuses[201], 0);
    httplib::Client web = client();
    for (std::int64_t id : kept) {
        const auto found = web.Get("/api/runs/" + std::to_string(id));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->status, 200);
    }
}

// Sends distinct runs from `clients` threads until told to stop; keeps what was answered 201.
struct Load {
    int port = 0;
    const std::vector<HistoryEntry>* runs = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::map<std::string, std::int64_t> accepted;  // replay -> id

    void send(int clients) {
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client)
            threads.emplace_back([this] {
                const Player player;
                httplib::Client web("127.0.0.1", port);
                web.set_read_timeout(10, 0);
                web.set_connection_timeout(2, 0);
                while (!stop) {
                    const std::size_t at = next++;
                    if (at >= runs->size()) return;
                    const HistoryEntry& run = (*runs)[at];
                    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
                    const auto answer =
                        web.Post("/api/runs", player.run(run, now, YUBISAKI_VERSION).dump(), "application/json");
                    if (answer && answer->status == 201) {
                        std::lock_guard lock(mutex);
                        accepted[run.replay] = Json::parse(answer->body)["id"].get<std::int64_t>();
                    }
                }
            });
        for (std::thread& thread : threads) thread.join();
    }
};

std::vector<std::string> serverArguments(const std::string& database) {
    return {"--database", database, "--keys-per-tick", "1000", "--address-burst", "0", "--key-burst", "0"};
}

// Every run answered 201 is on the board after the restart, and none twice.
void expectAllKept(int port, const Load& load) {
    httplib::Client web("127.0.0.1", port);
    std::set<std::string> seen;
    for (const auto& [replay, id] : load.accepted) {
        const auto found = web.Get("/api/runs/" + std::to_string(id));
        ASSERT_TRUE(found);
        ASSERT_EQ(found->status, 200) << "run " << id << " was answered 201 and is gone";
        EXPECT_EQ(Json::parse(found->body)["replay"], replay);
    }
    // A game's board lists its best 100: what is accepted beyond them is on the board but not listed.
    std::map<int, int> acceptedOfGame;
    for (const HistoryEntry& run : *load.runs)
        if (load.accepted.count(run.replay) > 0) ++acceptedOfGame[run.game];
    for (int game = 1; game <= 33; ++game) {
        const auto board = web.Get("/api/board/" + std::to_string(game));
        ASSERT_TRUE(board);
        const Json listing = Json::parse(board->body);
        int listed = 0;
        for (const Json& run : listing["runs"]) {
            ++listed;
            EXPECT_TRUE(seen.insert(std::to_string(run["id"].get<std::int64_t>())).second);
        }
        // A run the server kept whose answer the kill cut off is on the board too.
        EXPECT_GE(listed, std::min(acceptedOfGame[game], 100)) << "game " << game;
    }
}

TEST(ServerProcesses, NothingAnsweredIsLostWhenTheServerIsKilledUnderLoad) {
    TemporaryFolder folder("yubisaki-kill");
    const std::string database = folder.file("board.sqlite");
    const std::vector<HistoryEntry> runs = distinctProvenRuns(240);
    Load load;
    load.runs = &runs;
    std::mt19937 random(12345);
    for (int round = 0; round < 3; ++round) {
        ServerProcess server(folder.file("server.log"), serverArguments(database));
        ASSERT_GT(server.port(), 0);
        load.port = server.port();
        load.stop = false;
        std::thread sending([&] { load.send(8); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 400));
        server.kill();
        load.stop = true;
        sending.join();
    }
    ServerProcess restarted(folder.file("server.log"), serverArguments(database));
    ASSERT_GT(restarted.port(), 0);
    EXPECT_GT(load.accepted.size(), 0u);
    expectAllKept(restarted.port(), load);
}

TEST(ServerProcesses, TwoServersOnOnePostgresGiveOneBoard) {
    PostgresInstance* postgres = PostgresInstance::shared();
    if (!postgres) GTEST_SKIP() << "no PostgreSQL server can be started here";
    TemporaryFolder folder("yubisaki-two");
    const std::string database = postgres->freshDatabase();
    ServerProcess first(folder.file("first.log"), serverArguments(database));
    ServerProcess second(folder.file("second.log"), serverArguments(database));
    ASSERT_GT(first.port(), 0);
    ASSERT_GT(second.port(), 0);
    const std::vector<HistoryEntry> runs = distinctProvenRuns(40);
    Load toFirst, toSecond;
    std::vector<HistoryEntry> firstHalf(runs.begin(), runs.begin() + 20), secondHalf(runs.begin() + 20, runs.end());
    toFirst.port = first.port();
    toFirst.runs = &firstHalf;
    toSecond.port = second.port();
    toSecond.runs = &secondHalf;
    std::thread one([&] { toFirst.send(4); });
    std::thread two([&] { toSecond.send(4); });
    one.join();
    two.join();
    EXPECT_EQ(toFirst.accepted.size() + toSecond.accepted.size(), 40u);
    // Each one's copy of a run the other took is the same run.
    httplib::Client web("127.0.0.1", second.port());
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const auto copy =
        web.Post("/api/runs", Player{}.run(firstHalf[0], now, YUBISAKI_VERSION).dump(), "application/json");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->status, 409);
    httplib::Client other("127.0.0.1", first.port());
    for (int game = 1; game <= 33; ++game) {
        const auto a = web.Get("/api/board/" + std::to_string(game));
        const auto b = other.Get("/api/board/" + std::to_string(game));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->body, b->body) << "game " << game;
    }
}

}  // namespace
}  // namespace yubisaki::testing
