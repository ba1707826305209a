// postgres_storage.cpp: the board in PostgreSQL, for any number of server processes: libpq, prepared statements only.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <stdexcept>

#include "server/schema.h"
#include "server/storage.h"

namespace yubisaki::server {

namespace {

struct Statement {
    const char* name;
    const char* sql;
};

constexpr const char* runColumns =
    "SELECT r.id, r.game, r.result, r.player_key, COALESCE(p.name, ''), r.engine, r.submitted_ms ";
const std::string top = std::string(runColumns) +
                        "FROM runs r LEFT JOIN players p ON p.key = r.player_key WHERE r.game = $1 "
                        "ORDER BY r.score DESC, r.id LIMIT $2";
const std::string one =
    std::string(runColumns) + ", r.replay FROM runs r LEFT JOIN players p ON p.key = r.player_key WHERE r.id = $1";
const std::string ofPlayer = std::string(runColumns) +
                             "FROM runs r LEFT JOIN players p ON p.key = r.player_key WHERE r.player_key = $1 "
                             "ORDER BY r.id";

const Statement statements[] = {
    {"insert_run",
     "INSERT INTO runs (game, result, score, replay, replay_hash, recording_hash, player_key, engine, submitted_ms) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (recording_hash) DO NOTHING RETURNING id"},
    {"run_of_recording", "SELECT id FROM runs WHERE recording_hash = $1"},
    {"run_of_replay", "SELECT id FROM runs WHERE replay_hash = $1 LIMIT 1"},
    {"rank",
     "SELECT 1 + (SELECT COUNT(*) FROM runs o WHERE o.game = r.game AND "
     "(o.score > r.score OR (o.score = r.score AND o.id < r.id))) FROM runs r WHERE r.id = $1"},
    {"top", top.c_str()},
    {"one", one.c_str()},
    {"of_player", ofPlayer.c_str()},
    {"claim",
     "INSERT INTO players (key, name, name_key) VALUES ($1, $2, $3) "
     "ON CONFLICT (key) DO UPDATE SET name = excluded.name, name_key = excluded.name_key"},
    {"name", "SELECT name FROM players WHERE key = $1"},
    {"delete_runs", "DELETE FROM runs WHERE player_key = $1"},
    {"delete_player", "DELETE FROM players WHERE key = $1"},
    {"forget_signatures", "DELETE FROM used_signatures WHERE expires_ms < $1"},
    {"use_signature", "INSERT INTO used_signatures (hash, expires_ms) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
    {"signature_seen", "SELECT 1 FROM used_signatures WHERE hash = $1 AND expires_ms >= $2"},
    {"versions", "SELECT game, version FROM board_changes"},
    // Taken in one order by every deletion, so that two at once cannot each hold a row the other waits for.
    {"lock_versions",
     "SELECT game FROM board_changes WHERE game = 0 OR game IN (SELECT game FROM runs WHERE player_key = $1) "
     "ORDER BY game FOR UPDATE"},
};

// A result that frees itself.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int rows() const { return PQntuples(result_); }
    std::string text(int row, int column) const {
        return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
    }
    std::int64_t integer(int row, int column) const { return std::stoll(text(row, column)); }
    int changed() const { return std::atoi(PQcmdTuples(result_)); }

private:
    PGresult* result_;
};

class UniqueViolation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Connection {
    explicit Connection(const std::string& address) : db(PQconnectdb(address.c_str())) {
        if (PQstatus(db) != CONNECTION_OK) {
            const std::string reason = PQerrorMessage(db);
            PQfinish(db);
            throw std::runtime_error("PostgreSQL: " + reason);
        }
    }
    ~Connection() { PQfinish(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void prepare() {
        for (const Statement& statement : statements)
            check(PQprepare(db, statement.name, statement.sql, 0, nullptr), statement.name);
    }
    // Fixed text of the code's own: the schema and the transaction words.
    Result execute(const char* sql) { return check(PQexec(db, sql), sql); }

    template <typename... Values>
    Result run(const char* name, const Values&... values) {
        const std::string texts[] = {textOf(values)..., std::string()};
        const char* pointers[sizeof...(Values) + 1] = {};
        int lengths[sizeof...(Values) + 1] = {};
        for (std::size_t at = 0; at < sizeof...(Values); ++at) {
            pointers[at] = texts[at].c_str();
            lengths[at] = static_cast<int>(texts[at].size());
        }
        return check(PQexecPrepared(db, name, static_cast<int>(sizeof...(Values)), pointers, lengths, nullptr, 0),
                     name);
    }

    PGconn* db;

private:
    static std::string textOf(const std::string& value) { return value; }
    static std::string textOf(std::int64_t value) { return std::to_string(value); }
    static std::string textOf(int value) { return std::to_string(value); }

    Result check(PGresult* result, const char* what) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(result);
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const std::string reason = std::string("PostgreSQL: ") + what + ": " + PQerrorMessage(db);
        const bool unique = state && std::strcmp(state, "23505") == 0;
        PQclear(result);
        if (unique) throw UniqueViolation(reason);
        throw std::runtime_error(reason);
    }
};

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

StoredRun runFrom(const Result& rows, int row, bool withReplay) {
    StoredRun run;
    run.id = rows.integer(row, 0);
    run.game = static_cast<int>(rows.integer(row, 1));
    run.result = rows.integer(row, 2);
    run.playerKey = rows.text(row, 3);
    run.name = rows.text(row, 4);
    run.engine = rows.text(row, 5);
    run.submittedMs = rows.integer(row, 6);
    if (withReplay) run.replay = rows.text(row, 7);
    return run;
}

class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) { connection_.execute("BEGIN"); }
    ~Transaction() {
        if (done_) return;
        PGresult* result = PQexec(connection_.db, "ROLLBACK");
        PQclear(result);
    }
    void commit() {
        connection_.execute("COMMIT");
        done_ = true;
    }

private:
    Connection& connection_;
    bool done_ = false;
};

class PostgresStorage final : public Storage {
public:
    explicit PostgresStorage(std::string address) : address_(std::move(address)) {
        Connection setup(address_);
        migrate(setup);
    }

    AddOutcome addRun(const NewRun& run) override {
        return with([&](Connection& c) {
            Transaction transaction(c);
            AddOutcome outcome;
            const Result inserted = c.run("insert_run", run.game, run.result, run.score, run.replay, run.replayHash,
                                          run.recordingHash, run.playerKey, run.engine, run.submittedMs);
            if (inserted.rows() == 1) {
                outcome.id = inserted.integer(0, 0);
                if (!run.signatureHash.empty()) c.run("use_signature", run.signatureHash, run.signatureExpiresMs);
            } else {
                outcome.added = Added::duplicate;
                const Result existing = c.run("run_of_recording", run.recordingHash);
                if (existing.rows() == 1) outcome.id = existing.integer(0, 0);
            }
            outcome.rank = rankIn(c, outcome.id);
            transaction.commit();
            return outcome;
        });
    }

    std::optional<std::int64_t> runWithReplay(const std::string& replayHash) override {
        return with([&](Connection& c) -> std::optional<std::int64_t> {
            const Result found = c.run("run_of_replay", replayHash);
            if (found.rows() == 0) return std::nullopt;
            return found.integer(0, 0);
        });
    }

    std::vector<StoredRun> topRuns(int game, int count) override {
        return with([&](Connection& c) {
            const Result rows = c.run("top", game, count);
            std::vector<StoredRun> runs;
            for (int row = 0; row < rows.rows(); ++row) {
                runs.push_back(runFrom(rows, row, false));
                runs.back().rank = row + 1;
            }
            return runs;
        });
    }

    std::optional<StoredRun> run(std::int64_t id) override {
        return with([&](Connection& c) -> std::optional<StoredRun> {
            const Result rows = c.run("one", id);
            if (rows.rows() == 0) return std::nullopt;
            StoredRun found = runFrom(rows, 0, true);
            found.rank = rankIn(c, id);
            return found;
        });
    }

    std::vector<StoredRun> playerRuns(const std::string& playerKey) override {
        return with([&](Connection& c) {
            const Result rows = c.run("of_player", playerKey);
            std::vector<StoredRun> runs;
            for (int row = 0; row < rows.rows(); ++row) {
                runs.push_back(runFrom(rows, row, false));
                runs.back().rank = rankIn(c, runs.back().id);
            }
            return runs;
        });
    }

    NameClaim claimName(const std::string& playerKey, const std::string& name, const std::string& nameKey) override {
        return with([&](Connection& c) {
            try {
                c.run("claim", playerKey, name, nameKey);
            } catch (const UniqueViolation&) {
                return NameClaim::taken;  // name_key, the one other unique column
            }
            return NameClaim::claimed;
        });
    }

    std::optional<std::string> nameOf(const std::string& playerKey) override {
        return with([&](Connection& c) -> std::optional<std::string> {
            const Result rows = c.run("name", playerKey);
            if (rows.rows() == 0) return std::nullopt;
            return rows.text(0, 0);
        });
    }

    int deletePlayer(const std::string& playerKey) override {
        return with([&](Connection& c) {
            Transaction transaction(c);
            c.run("lock_versions", playerKey);
            const int runs = c.run("delete_runs", playerKey).changed();
            c.run("delete_player", playerKey);
            transaction.commit();
            return runs;
        });
    }

    bool useSignature(const std::string& signatureHash, std::int64_t expiresMs, std::int64_t now) override {
        return with([&](Connection& c) {
            c.run("forget_signatures", now);
            return c.run("use_signature", signatureHash, expiresMs).changed() == 1;
        });
    }

    bool signatureUsed(const std::string& signatureHash, std::int64_t now) override {
        return with([&](Connection& c) { return c.run("signature_seen", signatureHash, now).rows() > 0; });
    }

    std::vector<std::int64_t> boardVersions() override {
        return with([&](Connection& c) {
            const Result rows = c.run("versions");
            std::vector<std::int64_t> versions;
            for (int row = 0; row < rows.rows(); ++row) {
                const auto game = static_cast<std::size_t>(std::max<std::int64_t>(rows.integer(row, 0), 0));
                if (game >= versions.size()) versions.resize(game + 1);
                versions[game] = rows.integer(row, 1);
            }
            return versions;
        });
    }

    int schemaVersion() override {
        return with([&](Connection& c) {
            return static_cast<int>(c.execute("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").integer(0, 0));
        });
    }

private:
    static int rankIn(Connection& c, std::int64_t id) {
        const Result rank = c.run("rank", id);
        return rank.rows() == 1 ? static_cast<int>(rank.integer(0, 0)) : 0;
    }

    // Under an advisory lock, so that servers starting at once migrate one after another.
    static void migrate(Connection& c) {
        Transaction transaction(c);
        c.execute("SELECT pg_advisory_xact_lock(2050412977)");
        c.execute(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        const int current =
            static_cast<int>(c.execute("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").integer(0, 0));
        for (const Migration& migration : migrations()) {
            if (migration.version <= current) continue;
            c.execute(std::string(migration.postgres).c_str());
            const std::string note = "INSERT INTO schema_migrations (version, applied_ms) VALUES (" +
                                     std::to_string(migration.version) + ", " + std::to_string(nowMs()) + ")";
            c.execute(note.c_str());
        }
        transaction.commit();
    }

    template <typename Work>
    std::invoke_result_t<Work&, Connection&> with(Work&& work) {
        std::unique_ptr<Connection> connection;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                connection = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        if (!connection || PQstatus(connection->db) != CONNECTION_OK) {
            connection = std::make_unique<Connection>(address_);
            connection->prepare();
        }
        struct Giveback {
            PostgresStorage& storage;
            std::unique_ptr<Connection>& connection;
            ~Giveback() {
                std::lock_guard lock(storage.mutex_);
                storage.idle_.push_back(std::move(connection));
            }
        } giveback{*this, connection};
        return work(*connection);
    }

    std::string address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

std::unique_ptr<Storage> openPostgres(const std::string& address) { return std::make_unique<PostgresStorage>(address); }

}  // namespace yubisaki::server
