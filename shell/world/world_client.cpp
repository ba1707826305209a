// world_client.cpp: the settings and key files, the signed requests, and the commands' Japanese.
#include "shell/world/world_client.h"

#include "shell/world/private_file.h"
#include "shell/world/provable.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/localized.h"
#include "core/paths.h"
#include "core/windowless_platform.h"
#include "shell/board.h"
#include "shell/catalogue.h"
#include "shell/history.h"
#include "shell/records.h"
#include "shell/replay.h"

namespace yubisaki::world {

namespace {

using Json = nlohmann::json;

constexpr std::size_t settingsLimit = 1u << 20;

std::string besideRecords(const std::string& recordsPath, const char* name) {
    return utf8FromPath(pathFromUtf8(recordsPath).parent_path() / pathFromUtf8(name));
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string trimmedServer(std::string server) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server;
}

constexpr std::string_view noServer =
    translatable("世界記録のサーバーが決まっていません。--server URL で指定してください。");

// The world rank after a run's name, when the server gave one.
std::string worldRank(int rank) { return rank > 0 ? localized("　世界") + std::to_string(rank) + localized("位") : ""; }

// What a failed answer says to the player: the server's own Japanese where it gave some, else the status.
std::string failureText(const HttpAnswer& answer) {
    if (!answer.problem.empty())
        return localized("サーバーと話せませんでした（") + shownSafely(answer.problem) + localized("world", "）。");
    const Json body = Json::parse(answer.body, nullptr, false);
    // The message is the player's, in Japanese; the detail is for programs and is left out.
    if (body.is_object() && body.contains("message") && body["message"].is_string())
        return shownSafely(body["message"].get<std::string>());
    return localized("サーバーが ") + std::to_string(answer.status) + localized(" と答えました。");
}

}  // namespace

std::string settingsPathFor(const std::string& recordsPath) { return besideRecords(recordsPath, settingsFileName); }
std::string keyPathFor(const std::string& recordsPath) { return besideRecords(recordsPath, keyFileName); }

std::string serverAddressProblem(const std::string& server) {
    if (!server.starts_with("http://") && !server.starts_with("https://"))
        return localized("サーバーのアドレスは http:// か https:// で始めてください: ") + shownSafely(server);
    if (server.size() > 2000) return localized("サーバーのアドレスが長すぎます。");
    for (const unsigned char c : server)
        if (c <= ' ' || c >= 0x7f)
            return localized("サーバーのアドレスに使えない文字があります: ") + shownSafely(server);
    return "";
}

WorldSettings loadSettings(const std::string& recordsPath) {
    WindowlessPlatform files;
    const FileContents contents = files.readFile(settingsPathFor(recordsPath), settingsLimit);
    WorldSettings settings;
    if (contents.error) return settings;
    const Json json = Json::parse(contents.text, nullptr, false);
    if (json.is_object() && json.contains("server") && json["server"].is_string()) {
        const std::string server = json["server"].get<std::string>();
        if (serverAddressProblem(server).empty()) settings.server = server;
    }
    return settings;
}

std::string saveServer(const std::string& recordsPath, const std::string& server) {
    WindowlessPlatform files;
    const FileReplaced replaced =
        files.replaceFile(settingsPathFor(recordsPath), settingsLimit, [&](const FileContents& current) {
            Json json = Json::parse(current.error ? std::string("{}") : current.text, nullptr, false);
            if (!json.is_object()) json = Json::object();
            json["server"] = server;
            return FileUpdate{json.dump(2) + "\n", std::nullopt};
        });
    return replaced.error ? *replaced.error : "";
}

LoadedKey loadOrMakeKey(const std::string& recordsPath, bool make) {
    const std::string path = keyPathFor(recordsPath);
    WindowlessPlatform files;
    const FileContents contents = files.readFile(path, 4096);
    if (!contents.missing) {
        if (contents.error)
            return {std::nullopt, localized("鍵のファイルを読めません: ") + path + "（" + *contents.error + "）"};
        std::string text = contents.text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const auto secret = fromHex(text);
        if (!secret || secret->size() != 64) return {std::nullopt, localized("鍵のファイルが壊れています: ") + path};
        return {KeyPair{secret->substr(32), *secret}, ""};
    }
    if (!make) return {std::nullopt, localized("まだ鍵がありません（最初に記録を送るときに作られます）。")};
    const KeyPair keys = makeKeyPair();
    // Only its owner may read it; never over a file that is there.
    if (const auto problem = makePrivateFile(path, toHex(keys.secretKey) + "\n")) {
        // Another copy of the program may have made it a moment ago: that key is the player's.
        if (LoadedKey made = loadOrMakeKey(recordsPath, false); made.keys) return made;
        return {std::nullopt, localized("鍵のファイルを作れません: ") + path + "（" + *problem + "）"};
    }
    return {keys, ""};
}

std::string shownSafely(const std::string& text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool c1 = byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7f || c1) {
            const unsigned value = c1 ? static_cast<unsigned char>(text[++at]) : byte;
            shown += "\\x";
            shown += "0123456789abcdef"[value >> 4];
            shown += "0123456789abcdef"[value & 15];
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

namespace {
struct KeptGame {
    std::optional<HistoryEntry> entry;
    std::string problem;
};
KeptGame keptGame(const std::string& recordsPath, int number) {
    WindowlessPlatform files;
    const std::string path = historyPathFor(recordsPath);
    const History history = readHistory(files, path);
    if (history.error) return {std::nullopt, localized("履歴を読めません: ") + path + "（" + *history.error + "）"};
    if (number < 1 || number > static_cast<int>(history.entries.size()))
        return {std::nullopt, localized("履歴に") + std::to_string(number) + localized("番のゲームはありません（") +
                                  std::to_string(history.entries.size()) + localized("番まであります）。")};
    return {history.entries[static_cast<std::size_t>(number - 1)], ""};
}
}  // namespace

std::string ineligibility(const std::string& recordsPath, int number) {
    const KeptGame kept = keptGame(recordsPath, number);
    return kept.entry ? ineligibility(*kept.entry) : kept.problem;
}

namespace {
void rememberSent(const std::string& recordsPath, const std::string& replay, std::int64_t id, int rank) {
    WindowlessPlatform files;
    files.replaceFile(settingsPathFor(recordsPath), settingsLimit, [&](const FileContents& current) {
        Json json = Json::parse(current.error ? std::string("{}") : current.text, nullptr, false);
        if (!json.is_object()) json = Json::object();
        if (!json.contains("sent") || !json["sent"].is_object()) json["sent"] = Json::object();
        json["sent"][sha256Hex(replay)] = Json{{"id", id}, {"rank", rank}};
        return FileUpdate{json.dump(2) + "\n", std::nullopt};
    });
}
}  // namespace

std::map<std::string, int> sentRanks(const std::string& recordsPath) {
    std::map<std::string, int> ranks;
    WindowlessPlatform files;
    const FileContents contents = files.readFile(settingsPathFor(recordsPath), settingsLimit);
    if (contents.error) return ranks;
    const Json json = Json::parse(contents.text, nullptr, false);
    if (!json.is_object() || !json.contains("sent") || !json["sent"].is_object()) return ranks;
    for (const auto& [hash, sent] : json["sent"].items())
        if (sent.is_object() && sent.contains("rank") && sent["rank"].is_number_integer())
            ranks[hash] = sent["rank"].get<int>();
    return ranks;
}

std::optional<int> sentRank(const std::string& recordsPath, const std::string& replay) {
    const auto ranks = sentRanks(recordsPath);
    const auto found = ranks.find(sha256Hex(replay));
    if (found == ranks.end()) return std::nullopt;
    return found->second;
}

SendOutcome sendKeptGame(const std::string& recordsPath, const std::string& server, int number, HttpTimes times) {
    if (server.empty()) return {SendOutcome::notEligible, 0, localized(noServer)};
    if (const std::string problem = ineligibility(recordsPath, number); !problem.empty())
        return {SendOutcome::notEligible, 0, problem};
    const HistoryEntry entry = *keptGame(recordsPath, number).entry;
    const LoadedKey key = loadOrMakeKey(recordsPath, true);
    if (!key.keys) return {SendOutcome::failed, 0, key.problem};
    const RunMessage message{entry.game, entry.result.text(), YUBISAKI_VERSION, toHex(key.keys->publicKey),
                             nowMs(),    entry.replay};
    const Json body{{"game", message.game},
                    {"result", message.result},
                    {"engine", message.engine},
                    {"key", message.publicKeyHex},
                    {"at", message.at},
                    {"replay", message.replay},
                    {"signature", toHex(sign(*key.keys, signedBytes(message)))}};
    const HttpAnswer answer = httpExchange("POST", trimmedServer(server) + "/api/runs", body.dump(), times);
    const BoardGame shown = makeBoard(History{}, defaultRecords()).games[static_cast<std::size_t>(entry.game - 1)];
    const std::string played = localized(shown.title) + " " + entry.result.text() + localized(shown.unit);
    const Json got = Json::parse(answer.body, nullptr, false);
    const int rank =
        got.is_object() && got.contains("rank") && got["rank"].is_number_integer() ? got["rank"].get<int>() : 0;
    const std::int64_t id =
        got.is_object() && got.contains("id") && got["id"].is_number_integer() ? got["id"].get<std::int64_t>() : 0;
    if (answer.status == 201 || (answer.status == 409 && id > 0)) {
        if (rank > 0) rememberSent(recordsPath, entry.replay, id, rank);
        if (answer.status == 201)
            return {SendOutcome::sent, rank, localized("世界記録に載りました: ") + played + worldRank(rank)};
        return {SendOutcome::alreadyThere, rank,
                localized("この記録はもう世界記録にあります: ") + played + worldRank(rank)};
    }
    if (answer.status == 409)
        return {SendOutcome::alreadyThere, 0, localized("この記録はもう世界記録にあります: ") + played};
    return {SendOutcome::failed, 0, localized("世界記録に送れませんでした: ") + failureText(answer)};
}

void addProvableRuns(std::vector<ProvableRun>& runs, const std::string& recordsPath,
                     const std::vector<HistoryEntry>& taken) {
    std::optional<std::map<std::string, int>> ranks;  // read only when there is a run to look up
    for (const HistoryEntry& entry : taken) {
        if (!ineligibility(entry).empty()) continue;
        if (!ranks) ranks = sentRanks(recordsPath);
        const auto sent = ranks->find(sha256Hex(entry.replay));
        runs.push_back({entry.game, entry.number, entry.result,
                        sent == ranks->end() ? std::nullopt : std::optional<int>(sent->second)});
    }
}

std::vector<ProvableRun> provableRuns(const std::string& recordsPath, const History& history) {
    std::vector<ProvableRun> runs;
    addProvableRuns(runs, recordsPath, history.entries);
    return runs;
}

bool BackgroundSend::start(std::function<SendOutcome()> work) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->running) return false;
        state_->running = true;
        state_->answer.reset();
    }
    // The thread keeps the state alive; a front end that goes first leaves it the answer.
    std::thread([state = state_, work = std::move(work)] {
        SendOutcome outcome;
        try {
            outcome = work();
        } catch (const std::exception& error) {
            outcome = {SendOutcome::failed, 0, localized("世界記録に送れませんでした: ") + error.what()};
        }
        std::lock_guard lock(state->mutex);
        state->answer = std::move(outcome);
        state->running = false;
    }).detach();
    return true;
}

bool BackgroundSend::busy() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

std::optional<SendOutcome> BackgroundSend::answer() {
    std::lock_guard lock(state_->mutex);
    std::optional<SendOutcome> answer = std::move(state_->answer);
    state_->answer.reset();
    return answer;
}

int submitRun(const std::string& recordsPath, const std::string& server, int number, std::ostream& out,
              std::ostream& err) {
    const SendOutcome outcome = sendKeptGame(recordsPath, server, number);
    if (outcome.kind == SendOutcome::sent || outcome.kind == SendOutcome::alreadyThere) {
        out << outcome.message << "\n";
        return 0;
    }
    err << "yubisaki: " << outcome.message << "\n";
    return outcome.kind == SendOutcome::notEligible ? 2 : 1;
}

namespace {
// A member of what a server said, when it has the type asked for: a server's answer is never trusted.
std::string textIn(const Json& object, const char* name, const std::string& otherwise = "") {
    const auto found = object.is_object() ? object.find(name) : object.end();
    return found != object.end() && found->is_string() ? found->get<std::string>() : otherwise;
}
long long numberIn(const Json& object, const char* name) {
    const auto found = object.is_object() ? object.find(name) : object.end();
    return found != object.end() && found->is_number_integer() ? found->get<long long>() : 0;
}

// A game's best three, as the terminal shows them.
void printWorldGame(const Json& game, std::ostream& out) {
    const int number = static_cast<int>(numberIn(game, "game"));
    if (!isGameNumber(number)) return;
    out << number << " " << localized(gameOf(number).catalogue.title) << "\n";
    const auto runs = game.find("runs");
    if (runs == game.end() || !runs->is_array() || runs->empty()) {
        out << "    " << localized("まだ記録がありません") << "\n";
        return;
    }
    const std::string unit = shownSafely(textIn(game, "unit"));
    int shown = 0;
    for (const Json& run : *runs) {
        if (++shown > 3) break;
        out << "    " << numberIn(run, "rank") << localized("位 ") << shownSafely(textIn(run, "result", "?")) << unit
            << "  " << shownSafely(textIn(run, "name", localized("（名前なし）"))) << "  "
            << shownSafely(textIn(run, "date")).substr(0, 10) << "\n";
    }
}
}  // namespace

int printWorldBoard(const std::string& server, bool json, std::ostream& out, std::ostream& err) {
    if (server.empty()) {
        err << "yubisaki: " << localized(noServer) << "\n";
        return 2;
    }
    const HttpAnswer answer = httpExchange("GET", trimmedServer(server) + "/api/board", "");
    const Json board = answer.status == 200 ? Json::parse(answer.body, nullptr, false) : Json();
    if (!board.is_object() || !board.contains("games") || !board["games"].is_array()) {
        err << localized("yubisaki: 世界記録を読めませんでした: ")
            << (answer.status == 200 ? localized("答えが世界記録の形をしていません。") : failureText(answer)) << "\n";
        return 1;
    }
    if (json) {
        out << board.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
        return out ? 0 : 1;
    }
    out << localized("世界記録（") << shownSafely(trimmedServer(server)) << localized("world", "）") << "\n";
    for (const Json& game : board["games"]) printWorldGame(game, out);
    return out ? 0 : 1;
}

int claimWorldName(const std::string& recordsPath, const std::string& server, const std::string& name,
                   std::ostream& out, std::ostream& err) {
    if (server.empty()) {
        err << "yubisaki: " << localized(noServer) << "\n";
        return 2;
    }
    const LoadedKey key = loadOrMakeKey(recordsPath, true);
    if (!key.keys) {
        err << "yubisaki: " << key.problem << "\n";
        return 1;
    }
    const std::string keyHex = toHex(key.keys->publicKey);
    const std::int64_t at = nowMs();
    const Json body{
        {"name", name}, {"at", at}, {"signature", toHex(sign(*key.keys, nameSignedBytes(keyHex, name, at)))}};
    const HttpAnswer answer = httpExchange("PUT", trimmedServer(server) + "/api/players/" + keyHex + "/name",
                                           body.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (answer.status == 200) {
        const Json got = Json::parse(answer.body, nullptr, false);
        out << localized("世界記録での名前: ") << shownSafely(textIn(got, "name", name)) << "\n";
        return 0;
    }
    err << localized("yubisaki: 名前を決められませんでした: ") << failureText(answer) << "\n";
    return 1;
}

int forgetWorldPlayer(const std::string& recordsPath, const std::string& server, std::ostream& out, std::ostream& err) {
    if (server.empty()) {
        err << "yubisaki: " << localized(noServer) << "\n";
        return 2;
    }
    const LoadedKey key = loadOrMakeKey(recordsPath, false);
    if (!key.keys) {
        err << "yubisaki: " << key.problem << "\n";
        return 1;
    }
    const std::string keyHex = toHex(key.keys->publicKey);
    const std::int64_t at = nowMs();
    const Json body{{"at", at}, {"signature", toHex(sign(*key.keys, deleteSignedBytes(keyHex, at)))}};
    const HttpAnswer answer = httpExchange("DELETE", trimmedServer(server) + "/api/players/" + keyHex, body.dump());
    if (answer.status == 200) {
        const Json got = Json::parse(answer.body, nullptr, false);
        out << localized("世界記録からあなたの記録と名前を消しました（") << numberIn(got, "deletedRuns")
            << localized("件）。") << "\n";
        return 0;
    }
    err << localized("yubisaki: 消せませんでした: ") << failureText(answer) << "\n";
    return 1;
}

}  // namespace yubisaki::world
