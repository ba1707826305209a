// board_service.h: the world board's API, request in and response out, with no sockets: what the HTTP server serves.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/page.h"
#include "server/rate_limit.h"
#include "server/storage.h"
#include "server/verification_queue.h"

namespace yubisaki::server {

struct ServiceOptions {
    std::string engineVersion;  // the only engine whose runs this server can prove: its own
    VerifyLimits limits{};
    int verifiers = 0;     // 0: one per core
    int queueLength = 64;  // runs waiting for a verifier
    std::size_t replayBytes = 512u << 10;
    // Writes (runs, names, deletions) per address and per key: a burst, then one every so often.
    int addressBurst = 20;
    std::int64_t addressEveryMs = 3000;
    int keyBurst = 10;
    std::int64_t keyEveryMs = 6000;
    // How far a signature's time may be from the server's clock.
    std::int64_t signatureWindowMs = 10 * 60 * 1000;
    std::function<std::int64_t()> nowMs{};  // the clock; the system's when empty
    // Each board's answer built once per change of the database (whichever server made it), not once a request.
    bool cacheBoards = true;
    std::vector<StaticFile> files{};  // served as they are: the page, the browser front end
};

struct Request {
    std::string method;
    std::string path;
    std::string body;
    std::string peer;              // the sender's address
    std::string query{};           // after the '?' of the target
    std::string acceptLanguage{};  // the Accept-Language header
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers{};
};

class BoardService {
public:
    BoardService(Storage& storage, ServiceOptions options);
    Response handle(const Request& request);
    // The response for a body over the limit, which the HTTP layer refuses before reading it whole.
    static Response tooLarge();
    std::chrono::nanoseconds verifyingTime() const { return queue_.verifyingTime(); }

private:
    Response route(const Request& request, std::string_view language);
    Response readRoute(const std::vector<std::string_view>& parts, bool get);
    Response playerRoute(const Request& request, const std::vector<std::string_view>& parts);
    Response postRun(const Request& request);
    Response duplicateOf(std::int64_t id);
    static Response preflight();
    Response putName(const Request& request, const std::string& key);
    Response deletePlayer(const Request& request, const std::string& key);
    Response board();
    Response gameBoard(int game);
    // Game `game`'s board (0: the whole board), from the cache while the database's versions of it stand.
    Response cached(int game, const std::function<Response()>& make);
    Response makeBoard();
    Response makeGameBoard(int game);
    Response run(std::int64_t id);
    Response player(const std::string& key);
    // 401 unless `signature` is the key's over `message`, made lately, and not used before; empty when it holds.
    // Recorded as used now.
    std::optional<Response> checkSignature(const std::string& keyHex, const std::string& signatureHex,
                                           const std::string& message, std::int64_t at);
    // 401 unless a signature already found to hold was made lately and not used before; the caller records
    // it as used with what it writes.
    std::optional<Response> checkFresh(const std::string& signature, std::int64_t at);
    std::optional<Response> rateLimited(const std::string& who, RateLimit& limit);
    std::int64_t now() const;

    Storage& storage_;
    ServiceOptions options_;
    VerificationQueue queue_;
    RateLimit byAddress_;
    RateLimit byKey_;
    struct CachedBoard {
        std::mutex mutex;
        std::shared_ptr<const Response> response;
        std::vector<std::int64_t> madeAt;  // the versions read before it was built
    };
    std::array<CachedBoard, 34> boards_;
};

}  // namespace yubisaki::server
