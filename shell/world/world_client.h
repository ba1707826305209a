// world_client.h: what a player does with the world board: send a kept game, read the board, name oneself, leave.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/fixed4.h"
#include "shell/history.h"
#include "shell/world/http_exchange.h"
#include "shell/world/provable.h"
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

// Text from a server, made safe for a terminal: control characters shown as \x.., nothing else changed.
std::string shownSafely(const std::string& text);

// Why a kept game cannot go to the board, before anything is sent (empty: it can).
std::string ineligibility(const std::string& recordsPath, int number);

// Sending kept game `number`: what came of it, told in Japanese. Safe on any
// thread; what the server said is remembered beside the records.
struct SendOutcome {
    enum Kind { sent, alreadyThere, notEligible, failed } kind = failed;
    int rank = 0;         // in the world, when the server said
    std::string message;  // for the player, one line
};
SendOutcome sendKeptGame(const std::string& recordsPath, const std::string& server, int number, HttpTimes times = {});
// The world rank a kept game had when it was sent from here; nothing if it never was.
std::optional<int> sentRank(const std::string& recordsPath, const std::string& replay);
// Every rank remembered so, by the SHA-256 of the replay sent.
std::map<std::string, int> sentRanks(const std::string& recordsPath);

// Every kept run that a server can prove, in the history's order, with its
// world rank if it was sent from here: what the boards offer to send, each
// beside its kept replay's number.
struct ProvableRun {
    int game = 0;
    int entry = 0;  // its history entry
    Fixed4 result;
    std::optional<int> rank;
};
std::vector<ProvableRun> provableRuns(const std::string& recordsPath, const History& history);
// The provable runs of games just taken into the history, added to those of
// the history before them: what provableRuns of the whole finds, without
// reading the whole again.
void addProvableRuns(std::vector<ProvableRun>& runs, const std::string& recordsPath,
                     const std::vector<HistoryEntry>& taken);

// One send at a time on a thread of its own, for a front end's loop to look
// at now and then: play never waits for a server.
class BackgroundSend {
public:
    // False while another is on its way.
    bool start(std::function<SendOutcome()> work);
    bool busy() const;
    // The answer, once, when it has come.
    std::optional<SendOutcome> answer();

private:
    struct State {
        std::mutex mutex;
        std::optional<SendOutcome> answer;
        bool running = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The commands; each returns the program's exit status and tells the player in Japanese.
int submitRun(const std::string& recordsPath, const std::string& server, int number, std::ostream& out,
              std::ostream& err);
int printWorldBoard(const std::string& server, bool json, std::ostream& out, std::ostream& err);
int claimWorldName(const std::string& recordsPath, const std::string& server, const std::string& name,
                   std::ostream& out, std::ostream& err);
int forgetWorldPlayer(const std::string& recordsPath, const std::string& server, std::ostream& out, std::ostream& err);

}  // namespace yubisaki::world
