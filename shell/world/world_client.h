// world_client.h: what a player does with the world board: send a kept game, read the board, name oneself, leave.
#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

#include "shell/world/signing.h"

namespace yubisaki::world {

// Files beside the records file: the server's address, and the player's key (mode 0600).
inline constexpr const char* settingsFileName = "ゆびさき世界.json";
inline constexpr const char* keyFileName = "ゆびさき鍵";
std::string settingsPathFor(const std::string& recordsPath);
std::string keyPathFor(const std::string& recordsPath);

// The settings file as it is kept: the server's address, and what was sent to it.
struct WorldSettings {
    std::string server;  // empty: none, and nothing is ever sent
};
WorldSettings loadSettings(const std::string& recordsPath);
// Empty when saved; else why not, for the player.
std::string saveServer(const std::string& recordsPath, const std::string& server);
// Why an address cannot be a server's (empty when it can): http:// or https:// and nothing strange.
std::string serverAddressProblem(const std::string& server);

// The key made on the first send and kept from then on. Empty problem when it is there.
struct LoadedKey {
    std::optional<KeyPair> keys;
    std::string problem;
};
LoadedKey loadOrMakeKey(const std::string& recordsPath, bool make);

// One HTTP exchange; `problem` says why none happened (no connection, a timeout).
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::string problem;
};
struct HttpTimes {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds whole{15000};  // a server that answers slowly never holds play longer
};
HttpAnswer httpExchange(const std::string& method, const std::string& url, const std::string& body,
                        HttpTimes times = {});

// Text from a server, made safe for a terminal: control characters shown as \x.., nothing else changed.
std::string shownSafely(const std::string& text);

// Why a kept game cannot go to the board, before anything is sent (empty: it can).
std::string ineligibility(const std::string& recordsPath, int number);

// The commands; each returns the program's exit status and tells the player in Japanese.
int submitRun(const std::string& recordsPath, const std::string& server, int number, std::ostream& out,
              std::ostream& err);
int printWorldBoard(const std::string& server, bool json, std::ostream& out, std::ostream& err);
int claimWorldName(const std::string& recordsPath, const std::string& server, const std::string& name,
                   std::ostream& out, std::ostream& err);
int forgetWorldPlayer(const std::string& recordsPath, const std::string& server, std::ostream& out, std::ostream& err);

}  // namespace yubisaki::world
