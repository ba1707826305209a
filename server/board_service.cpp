// board_service.cpp: routes, checks in the order that costs least first, and JSON out.
#include "server/board_service.h"

#include <charconv>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/fixed4.h"
#include "core/localized.h"
#include "server/languages.h"
#include "server/names.h"
#include "shell/board.h"
#include "shell/records.h"
#include "shell/world/signing.h"

namespace yubisaki::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr int boardLength = 100;        // a game's board
constexpr int boardSummaryLength = 10;  // each game's on the whole board

// The Japanese the player reads, by the code a program reads; an answer
// goes out in the language its request asks for (languages.h).
struct Failure {
    std::string_view code;
    std::string_view message;
};
constexpr Failure failures[] = {
    {"bad_request", translatable("送られた内容を読めません。")},
    {"not_found", translatable("見つかりません。")},
    {"method_not_allowed", translatable("この操作はできません。")},
    {"too_large", translatable("送られた内容が大きすぎます。")},
    {"rate_limited", translatable("送るのが速すぎます。しばらく待ってから送ってください。")},
    {"busy", translatable("サーバーが混んでいます。しばらく待ってから送ってください。")},
    {"bad_signature", translatable("署名が正しくありません。")},
    {"stale_signature", translatable("署名の時刻がサーバーの時計と合いません。時計を確かめてください。")},
    {"replayed_signature", translatable("この署名はもう使われました。")},
    {"duplicate", translatable("この記録はもう世界記録にあります。")},
    {"engine_version", translatable("このサーバーはこの版のゆびさき横丁の記録を確かめられません。")},
    {"not_a_replay", translatable("再生の中身が正しくありません。")},
    {"start_state", translatable("前のゲームの続きから始まった記録は送れません。")},
    {"wrong_game", translatable("再生が別のゲームを遊んでいます。")},
    {"no_result", translatable("再生がゲームの結果まで届きません。")},
    {"result_differs", translatable("再生の成績が送られた成績と違います。")},
    {"no_record", translatable("この成績は記録になりません。")},
    {"inhuman_input", translatable("人の手では押せない速さのキー入力があります。")},
    {"missing_draws", translatable("再生に乱数が足りません。")},
    {"too_long", translatable("再生が長すぎます。")},
    {"bad_name", translatable("この名前は使えません。")},
    {"name_taken", translatable("この名前はもう使われています。")},
    {"internal", translatable("サーバーで問題が起きました。")},
};

Response failure(int status, std::string_view code, const std::string& detail = "") {
    std::string_view message = translatable("エラーです。");
    for (const Failure& known : failures)
        if (known.code == code) message = known.message;
    Json body{{"error", code}, {"message", message}};
    if (!detail.empty()) body["detail"] = detail;
    return {status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"};
}

Response ok(int status, const Json& body) {
    return {status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"};
}

std::vector<std::string_view> partsOf(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
    Number value{};
    if (text.empty() || text.size() > 18 || text[0] == '-' || text[0] == '+') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isKeyHex(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string utcText(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

const std::vector<BoardGame>& games() {
    static const std::vector<BoardGame> all = makeBoard(History{}, defaultRecords()).games;
    return all;
}

std::string unitsText(std::int64_t units) { return Fixed4::fromUnits(units).text(); }

Json runJson(const StoredRun& run) {
    Json json{{"id", run.id},
              {"game", run.game},
              {"rank", run.rank},
              {"result", unitsText(run.result)},
              {"name", run.name.empty() ? Json(nullptr) : Json(run.name)},
              {"key", run.playerKey},
              {"date", utcText(run.submittedMs)}};
    return json;
}

// A member of a JSON object of the type asked for, or nothing.
template <typename T>
std::optional<T> member(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!found->is_string()) return std::nullopt;
    } else {
        if (!found->is_number_integer()) return std::nullopt;
    }
    return found->get<T>();
}

}  // namespace

BoardService::BoardService(Storage& storage, ServiceOptions options)
    : storage_(storage),
      options_(std::move(options)),
      queue_(options_.verifiers > 0 ? options_.verifiers
                                    : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
             options_.queueLength, options_.limits),
      byAddress_(options_.addressBurst, options_.addressEveryMs),
      byKey_(options_.keyBurst, options_.keyEveryMs) {}

std::int64_t BoardService::now() const {
    if (options_.nowMs) return options_.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Response BoardService::tooLarge() { return failure(413, "too_large"); }

Response BoardService::handle(const Request& request) {
    Response response;
    const std::string_view language = requestLanguage(request.query, request.acceptLanguage);
    try {
        response = route(request, language);
    } catch (const std::exception& error) {
        // The reason stays in the server's log; the sender learns only that it failed.
        std::fprintf(stderr, "yubisaki-server: %s %s: %s\n", request.method.c_str(), "request", error.what());
        response = failure(500, "internal");
    }
    // The API may be called from a page of any origin (the browser front end
    // served elsewhere): it takes no cookies, and every write is signed.
    if (request.path.starts_with("/api/")) response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    // Japanese answers go out as made, uncopied: the board's are large and asked for often.
    if (language != sourceLanguage && response.contentType == "application/json")
        response.body = translatedAnswer(response.body, language);
    return response;
}

Response BoardService::route(const Request& request, std::string_view language) {
    const auto parts = partsOf(request.path);
    const std::string& method = request.method;
    const bool get = method == "GET" || method == "HEAD";
    if (parts.empty() || parts[0] != "api") {
        const StaticFile* found = nullptr;
        for (const StaticFile& file : options_.files)
            if (file.path == request.path && (found == nullptr || file.language == language)) found = &file;
        if (found == nullptr) return failure(404, "not_found");
        if (!get) return failure(405, "method_not_allowed");
        Response response{200, found->contentType, found->body};
        if (!found->language.empty()) {
            // The page in the language asked for: a cache keeps one per language.
            response.headers.emplace_back("Content-Language", found->language);
            response.headers.emplace_back("Vary", "Accept-Language");
        }
        return response;
    }
    if (method == "OPTIONS") return preflight();
    if (parts.size() == 2 && parts[1] == "runs") {
        if (method != "POST") return failure(405, "method_not_allowed");
        return postRun(request);
    }
    if (parts.size() >= 3 && parts[1] == "players") return playerRoute(request, parts);
    return readRoute(parts, get);
}

// /api/board, /api/board/GAME and /api/runs/ID, which are only read.
Response BoardService::readRoute(const std::vector<std::string_view>& parts, bool get) {
    if (parts.size() == 2 && parts[1] == "board") return get ? board() : failure(405, "method_not_allowed");
    if (parts.size() == 3 && parts[1] == "board") {
        const auto game = numberOf<int>(parts[2]);
        if (!game || !isGameNumber(*game)) return failure(404, "not_found");
        return get ? gameBoard(*game) : failure(405, "method_not_allowed");
    }
    if (parts.size() == 3 && parts[1] == "runs") {
        const auto id = numberOf<std::int64_t>(parts[2]);
        if (!id) return failure(404, "not_found");
        return get ? run(*id) : failure(405, "method_not_allowed");
    }
    return failure(404, "not_found");
}

// /api/players/KEY and /api/players/KEY/name.
Response BoardService::playerRoute(const Request& request, const std::vector<std::string_view>& parts) {
    if (!isKeyHex(parts[2])) return failure(404, "not_found");
    const std::string key(parts[2]);
    const std::string& method = request.method;
    if (parts.size() == 3 && (method == "GET" || method == "HEAD")) return player(key);
    if (parts.size() == 3 && method == "DELETE") return deletePlayer(request, key);
    if (parts.size() == 4 && parts[3] == "name" && method == "PUT") return putName(request, key);
    if (parts.size() <= 4) return failure(405, "method_not_allowed");
    return failure(404, "not_found");
}

std::optional<Response> BoardService::rateLimited(const std::string& who, RateLimit& limit) {
    std::int64_t retryMs = 0;
    if (limit.allow(who, now(), &retryMs)) return std::nullopt;
    Response response = failure(429, "rate_limited");
    response.headers.emplace_back("Retry-After", std::to_string(std::max<std::int64_t>(1, (retryMs + 999) / 1000)));
    return response;
}

std::optional<Response> BoardService::checkSignature(const std::string& keyHex, const std::string& signatureHex,
                                                     const std::string& message, std::int64_t at) {
    const auto key = world::fromHex(keyHex);
    const auto signature = world::fromHex(signatureHex);
    if (!key || !signature || !world::signatureHolds(*key, message, *signature)) return failure(401, "bad_signature");
    if (auto stale = checkFresh(*signature, at)) return stale;
    // Kept past the window, so that the same signed request can never count twice.
    if (!storage_.useSignature(world::sha256Hex(*signature), at + 2 * options_.signatureWindowMs, now()))
        return failure(401, "replayed_signature");
    return std::nullopt;
}

std::optional<Response> BoardService::checkFresh(const std::string& signature, std::int64_t at) {
    const std::int64_t clock = now();
    if (at < clock - options_.signatureWindowMs || at > clock + options_.signatureWindowMs)
        return failure(401, "stale_signature");
    if (storage_.signatureUsed(world::sha256Hex(signature), clock)) return failure(401, "replayed_signature");
    return std::nullopt;
}

// What a browser asks before a write from another origin.
Response BoardService::preflight() {
    Response response{204, "text/plain", ""};
    response.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
    response.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
    response.headers.emplace_back("Access-Control-Max-Age", "86400");
    return response;
}

// 409, naming the run that is on the board and its rank, so that a sender that lost its answer learns it.
Response BoardService::duplicateOf(std::int64_t id) {
    Response response = failure(409, "duplicate");
    Json said = Json::parse(response.body);
    said["id"] = id;
    if (const auto found = storage_.run(id)) said["rank"] = found->rank;
    response.body = said.dump() + "\n";
    return response;
}

Response BoardService::postRun(const Request& request) {
    if (auto limited = rateLimited(request.peer, byAddress_)) return *limited;
    if (request.body.size() > options_.replayBytes + 4096) return tooLarge();
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return failure(400, "bad_request", "the body is not a JSON object");
    const auto game = member<std::int64_t>(body, "game");
    const auto resultText = member<std::string>(body, "result");
    const auto engine = member<std::string>(body, "engine");
    const auto key = member<std::string>(body, "key");
    const auto at = member<std::int64_t>(body, "at");
    const auto replay = member<std::string>(body, "replay");
    const auto signature = member<std::string>(body, "signature");
    if (!game || !resultText || !engine || !key || !at || !replay || !signature)
        return failure(400, "bad_request",
                       "game, result, engine, key, at, replay and signature are needed, of their types");
    if (!isGameNumber(static_cast<int>(std::clamp<std::int64_t>(*game, 0, 1000))))
        return failure(400, "bad_request", "no such game");
    const auto result = Fixed4::parse(*resultText);
    if (!result) return failure(400, "bad_request", "the result is not a decimal number");
    if (!isKeyHex(*key)) return failure(400, "bad_request", "the key is not 64 lower-case hexadecimal digits");
    if (replay->size() > options_.replayBytes) return tooLarge();
    if (auto limited = rateLimited(*key, byKey_)) return *limited;

    const world::RunMessage message{static_cast<int>(*game), *resultText, *engine, *key, *at, *replay};
    const std::string replayHash = world::sha256Hex(*replay);
    // Checked once, here: an Ed25519 verification costs a fifth of a short run's replay.
    const auto signatureBytes = world::fromHex(*signature);
    if (!signatureBytes || !world::signatureHolds(*world::fromHex(*key), world::signedBytes(message), *signatureBytes))
        return failure(401, "bad_signature");
    // The same bytes again, whoever sends them: told before any verification is spent.
    if (const auto existing = storage_.runWithReplay(replayHash)) {
        Response response = duplicateOf(*existing);
        response.headers.emplace_back("Location", "/api/runs/" + std::to_string(*existing));
        return response;
    }
    if (auto refused = checkFresh(*signatureBytes, *at)) return *refused;
    if (*engine != options_.engineVersion)
        return failure(422, "engine_version", "this server proves runs of engine " + options_.engineVersion);

    auto pending = queue_.submit(static_cast<int>(*game), *result, *replay);
    if (!pending) {
        Response response = failure(429, "busy");
        response.headers.emplace_back("Retry-After", "1");
        return response;
    }
    const Verdict verdict = pending->get();
    if (!verdict.proven()) return failure(422, refusalCode(*verdict.refusal), verdict.detail);

    const BoardGame& shown = games()[static_cast<std::size_t>(*game - 1)];
    NewRun run;
    run.game = static_cast<int>(*game);
    run.result = result->units();
    run.score = lowerIsBetter(shown.rule) ? -run.result : run.result;
    run.replay = *replay;
    run.replayHash = replayHash;
    run.recordingHash = world::sha256Hex(verdict.recorded);
    run.playerKey = *key;
    run.engine = *engine;
    run.submittedMs = now();
    run.signatureHash = world::sha256Hex(*signatureBytes);
    run.signatureExpiresMs = *at + 2 * options_.signatureWindowMs;
    const AddOutcome added = storage_.addRun(run);
    if (added.added == Added::duplicate) {
        Response response = duplicateOf(added.id);
        response.headers.emplace_back("Location", "/api/runs/" + std::to_string(added.id));
        return response;
    }
    Response response =
        ok(201, Json{{"id", added.id}, {"game", run.game}, {"result", *resultText}, {"rank", added.rank}});
    response.headers.emplace_back("Location", "/api/runs/" + std::to_string(added.id));
    return response;
}

Response BoardService::putName(const Request& request, const std::string& key) {
    if (auto limited = rateLimited(request.peer, byAddress_)) return *limited;
    const Json body = Json::parse(request.body, nullptr, false);
    const auto name = body.is_object() ? member<std::string>(body, "name") : std::nullopt;
    const auto at = body.is_object() ? member<std::int64_t>(body, "at") : std::nullopt;
    const auto signature = body.is_object() ? member<std::string>(body, "signature") : std::nullopt;
    if (!name || !at || !signature)
        return failure(400, "bad_request", "name, at and signature are needed, of their types");
    if (auto limited = rateLimited(key, byKey_)) return *limited;
    const NameCheck checked = checkName(*name);
    if (!checked.name) {
        Response refused = failure(422, "bad_name");
        // The reason is the player's to read: it goes in the message itself, in the player's language.
        const std::string_view language = requestLanguage(request.query, request.acceptLanguage);
        Json said = Json::parse(refused.body);
        said["message"] =
            localizedIn(language, translatable("この名前は使えません: ")) + localizedIn(language, checked.problem);
        refused.body = said.dump() + "\n";
        return refused;
    }
    const std::int64_t when = at.value_or(0);
    if (auto refused = checkSignature(key, *signature, world::nameSignedBytes(key, *name, when), when)) return *refused;
    if (storage_.claimName(key, checked.name->shown, checked.name->key) == NameClaim::taken)
        return failure(409, "name_taken");
    return ok(200, Json{{"key", key}, {"name", checked.name->shown}});
}

Response BoardService::deletePlayer(const Request& request, const std::string& key) {
    if (auto limited = rateLimited(request.peer, byAddress_)) return *limited;
    const Json body = Json::parse(request.body, nullptr, false);
    const auto at = body.is_object() ? member<std::int64_t>(body, "at") : std::nullopt;
    const auto signature = body.is_object() ? member<std::string>(body, "signature") : std::nullopt;
    if (!at || !signature) return failure(400, "bad_request", "at and signature are needed, of their types");
    if (auto limited = rateLimited(key, byKey_)) return *limited;
    const std::int64_t when = at.value_or(0);
    if (auto refused = checkSignature(key, *signature, world::deleteSignedBytes(key, when), when)) return *refused;
    const int runs = storage_.deletePlayer(key);
    return ok(200, Json{{"key", key}, {"deletedRuns", runs}});
}

Response BoardService::cached(int game, const std::function<Response()>& make) {
    if (!options_.cacheBoards) return make();
    // Read before the board is built: a change between the two makes the
    // versions older than the board, which costs a rebuild, never a stale answer.
    const std::vector<std::int64_t> all = storage_.boardVersions();
    const auto versionOf = [&](int board) {
        return static_cast<std::size_t>(board) < all.size() ? all[static_cast<std::size_t>(board)] : 0;
    };
    // A game's board shows its runs and its players' names; the whole board shows every game's.
    std::vector<std::int64_t> versions;
    if (game == 0)
        for (int board = 0; board <= gameCount; ++board) versions.push_back(versionOf(board));
    else
        versions = {versionOf(0), versionOf(game)};
    CachedBoard& board = boards_[static_cast<std::size_t>(game)];
    std::shared_ptr<const Response> response;
    {
        std::lock_guard lock(board.mutex);  // one rebuild at a time: the others wait for it, not build it too
        if (!board.response || board.madeAt != versions) {
            board.response = std::make_shared<const Response>(make());
            board.madeAt = std::move(versions);
        }
        response = board.response;
    }
    return *response;
}

Response BoardService::board() {
    return cached(0, [this] { return makeBoard(); });
}

Response BoardService::gameBoard(int game) {
    return cached(game, [this, game] { return makeGameBoard(game); });
}

Response BoardService::makeBoard() {
    Json all = Json::array();
    for (const BoardGame& game : games()) {
        Json runs = Json::array();
        for (const StoredRun& found : storage_.topRuns(game.game, boardSummaryLength)) runs.push_back(runJson(found));
        all.push_back(Json{{"game", game.game},
                           {"title", game.title},
                           {"unit", game.unit},
                           {"lowerIsBetter", lowerIsBetter(game.rule)},
                           {"runs", std::move(runs)}});
    }
    return ok(200, Json{{"games", std::move(all)}});
}

Response BoardService::makeGameBoard(int game) {
    const BoardGame& shown = games()[static_cast<std::size_t>(game - 1)];
    Json runs = Json::array();
    for (const StoredRun& found : storage_.topRuns(game, boardLength)) runs.push_back(runJson(found));
    return ok(200, Json{{"game", game},
                        {"title", shown.title},
                        {"unit", shown.unit},
                        {"lowerIsBetter", lowerIsBetter(shown.rule)},
                        {"runs", std::move(runs)}});
}

Response BoardService::run(std::int64_t id) {
    const auto found = storage_.run(id);
    if (!found) return failure(404, "not_found");
    Json json = runJson(*found);
    json["engine"] = found->engine;
    json["replay"] = found->replay;
    return ok(200, json);
}

Response BoardService::player(const std::string& key) {
    const auto name = storage_.nameOf(key);
    Json runs = Json::array();
    for (const StoredRun& found : storage_.playerRuns(key)) runs.push_back(runJson(found));
    if (!name && runs.empty()) return failure(404, "not_found");
    return ok(200, Json{{"key", key}, {"name", name ? Json(*name) : Json(nullptr)}, {"runs", std::move(runs)}});
}

}  // namespace yubisaki::server
