// storage.h: where the board lives: one interface, SQLite (the embedded default) and PostgreSQL behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace yubisaki::server {

// A proven run, as it is kept.
struct NewRun {
    int game = 0;
    std::int64_t result = 0;    // the result in ten-thousandths, as Fixed4 holds it
    std::int64_t score = 0;     // what ranks it, higher the better: the result, negated where lower is better
    std::string replay;         // as it was sent
    std::string replayHash;     // SHA-256 of the bytes sent
    std::string recordingHash;  // SHA-256 of the engine's own recording: one run, however spelt
    std::string playerKey;      // hexadecimal
    std::string engine;
    std::int64_t submittedMs = 0;  // UTC, milliseconds since 1970
    // The signature it came with, recorded as used in the same transaction.
    std::string signatureHash;
    std::int64_t signatureExpiresMs = 0;
};

struct StoredRun {
    std::int64_t id = 0;
    int game = 0;
    std::int64_t result = 0;
    std::string replay;  // empty where a listing leaves it out
    std::string playerKey;
    std::string name;  // empty: none claimed
    std::string engine;
    std::int64_t submittedMs = 0;
    int rank = 0;  // in its game, 1 the best; 0 where not asked
};

enum class Added { added, duplicate };
struct AddOutcome {
    Added added = Added::added;
    std::int64_t id = 0;  // the new run's, or the one already on the board
    int rank = 0;
};

enum class NameClaim { claimed, taken };

class Storage {
public:
    virtual ~Storage() = default;

    // In one transaction: the run, its signature and its rank, or the run
    // already there with the same recording. Runs added at once may share
    // one transaction, and so one flush to disk.
    virtual AddOutcome addRun(const NewRun& run) = 0;
    // The run already on the board whose sent bytes hash so.
    virtual std::optional<std::int64_t> runWithReplay(const std::string& replayHash) = 0;
    // Game `game`'s best, best first: ranked by score, then by who was first.
    virtual std::vector<StoredRun> topRuns(int game, int count) = 0;
    virtual std::optional<StoredRun> run(std::int64_t id) = 0;
    virtual std::vector<StoredRun> playerRuns(const std::string& playerKey) = 0;

    virtual NameClaim claimName(const std::string& playerKey, const std::string& name, const std::string& nameKey) = 0;
    virtual std::optional<std::string> nameOf(const std::string& playerKey) = 0;
    // The player's runs and name; returns how many runs went.
    virtual int deletePlayer(const std::string& playerKey) = 0;

    // Records a signature as used until `expiresMs`; false when it was
    // already. Signatures past their time are forgotten.
    virtual bool useSignature(const std::string& signatureHash, std::int64_t expiresMs, std::int64_t nowMs) = 0;
    // Whether a signature is recorded as used and not yet forgotten.
    virtual bool signatureUsed(const std::string& signatureHash, std::int64_t nowMs) = 0;

    // The boards' versions, by game (0: the names); each moves with every change the database takes, from
    // whichever server. A game missing from the list is at 0.
    virtual std::vector<std::int64_t> boardVersions() = 0;

    virtual int schemaVersion() = 0;
};

// `where` is a file path, or a postgresql:// address. Runs the schema's
// migrations that are missing. Throws std::runtime_error with the reason.
std::unique_ptr<Storage> openStorage(const std::string& where);
std::unique_ptr<Storage> openSqlite(const std::string& path);
std::unique_ptr<Storage> openPostgres(const std::string& address);

}  // namespace yubisaki::server
