// sqlite_storage.cpp: the board in one SQLite file: WAL, one connection per thread at work, prepared statements only.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <type_traits>
#include <stdexcept>
#include <thread>

#include "server/schema.h"
#include "server/storage.h"

namespace yubisaki::server {

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values in order, from the first parameter.
    template <typename... Values>
    Statement& bind(const Values&... values) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        int at = 0;
        (bindOne(++at, values), ...);
        return *this;
    }
    // True while there is a row; throws on a fault.
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        const std::string reason = sqlite3_errmsg(db_);
        sqlite3_reset(statement_);
        throw std::runtime_error("SQLite: " + reason);
    }
    // Runs it to the end; returns the rows changed.
    int run() {
        while (step()) {}
        sqlite3_reset(statement_);
        return sqlite3_changes(db_);
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    void reset() { sqlite3_reset(statement_); }

private:
    void bindOne(int at, std::int64_t value) { sqlite3_bind_int64(statement_, at, value); }
    void bindOne(int at, int value) { sqlite3_bind_int64(statement_, at, value); }
    void bindOne(int at, const std::string& value) {
        sqlite3_bind_text(statement_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

constexpr const char* runColumns =
    "SELECT r.id, r.game, r.result, r.player_key, COALESCE(p.name, ''), r.engine, r.submitted_ms ";

// One connection and its statements; used by one thread at a time.
struct Connection {
    explicit Connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error("SQLite: " + path + ": " + reason);
        }
        sqlite3_busy_timeout(db, 10'000);
        execute("PRAGMA journal_mode=WAL");
        // Every answered run is on disk before its answer goes out.
        execute("PRAGMA synchronous=FULL");
        execute("PRAGMA foreign_keys=ON");
    }
    ~Connection() {
        statements.reset();
        sqlite3_close_v2(db);
    }
    void execute(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string reason = error ? error : "fault";
            sqlite3_free(error);
            throw std::runtime_error("SQLite: " + reason);
        }
    }

    struct Statements {
        explicit Statements(sqlite3* connection)
            : db(connection),
              begin(db, "BEGIN IMMEDIATE"),
              commit(db, "COMMIT"),
              rollback(db, "ROLLBACK"),
              insertRun(db,
                        "INSERT INTO runs (game, result, score, replay, replay_hash, recording_hash, player_key, "
                        "engine, submitted_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                        "ON CONFLICT (recording_hash) DO NOTHING"),
              runOfRecording(db, "SELECT id FROM runs WHERE recording_hash = ?"),
              runOfReplay(db, "SELECT id FROM runs WHERE replay_hash = ? LIMIT 1"),
              rank(db,
                   "SELECT 1 + (SELECT COUNT(*) FROM runs o WHERE o.game = r.game AND "
                   "(o.score > r.score OR (o.score = r.score AND o.id < r.id))) FROM runs r WHERE r.id = ?"),
              top(db,
                  (std::string(runColumns) + "FROM runs r LEFT JOIN players p ON p.key = r.player_key WHERE r.game = ? "
                                             "ORDER BY r.score DESC, r.id LIMIT ?")
                      .c_str()),
              one(db, (std::string(runColumns) +
                       ", r.replay FROM runs r LEFT JOIN players p ON p.key = r.player_key WHERE r.id = ?")
                          .c_str()),
              ofPlayer(db, (std::string(runColumns) +
                            "FROM runs r LEFT JOIN players p ON p.key = r.player_key WHERE r.player_key = ? "
                            "ORDER BY r.id")
                               .c_str()),
              claim(db,
                    "INSERT INTO players (key, name, name_key) VALUES (?, ?, ?) "
                    "ON CONFLICT (key) DO UPDATE SET name = excluded.name, name_key = excluded.name_key"),
              holder(db, "SELECT key FROM players WHERE name_key = ?"),
              name(db, "SELECT name FROM players WHERE key = ?"),
              deleteRuns(db, "DELETE FROM runs WHERE player_key = ?"),
              deletePlayer(db, "DELETE FROM players WHERE key = ?"),
              forgetSignatures(db, "DELETE FROM used_signatures WHERE expires_ms < ?"),
              useSignature(db, "INSERT INTO used_signatures (hash, expires_ms) VALUES (?, ?) ON CONFLICT DO NOTHING"),
              signatureSeen(db, "SELECT 1 FROM used_signatures WHERE hash = ? AND expires_ms >= ?"),
              versions(db, "SELECT game, version FROM board_changes") {}
        sqlite3* db;
        Statement begin, commit, rollback, insertRun, runOfRecording, runOfReplay, rank, top, one, ofPlayer, claim,
            holder, name, deleteRuns, deletePlayer, forgetSignatures, useSignature, signatureSeen, versions;
    };
    void prepare() { statements = std::make_unique<Statements>(db); }

    sqlite3* db = nullptr;
    std::unique_ptr<Statements> statements;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection::Statements& s) : s_(s) { s_.begin.run(); }
    ~Transaction() {
        if (!done_) try {
                s_.rollback.run();
            } catch (const std::exception&) {}
    }
    void commit() {
        s_.commit.run();
        done_ = true;
    }

private:
    Connection::Statements& s_;
    bool done_ = false;
};

StoredRun runFrom(Statement& row, bool withReplay) {
    StoredRun run;
    run.id = row.integer(0);
    run.game = static_cast<int>(row.integer(1));
    run.result = row.integer(2);
    run.playerKey = row.text(3);
    run.name = row.text(4);
    run.engine = row.text(5);
    run.submittedMs = row.integer(6);
    if (withReplay) run.replay = row.text(7);
    return run;
}

// Copies the log back into the database file on a thread of its own, so
// that a commit never waits for the bulk of a checkpoint (a few megabytes
// copied and flushed, many times a second under load).
class Checkpointer {
public:
    explicit Checkpointer(const std::string& path) : connection_(path), thread_([this] { work(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void due() {
        {
            std::lock_guard lock(mutex_);
            due_ = true;
        }
        wake_.notify_one();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stopping_; });
            if (stopping_) return;
            due_ = false;
            lock.unlock();
            // Passive: copies what it can beside readers and the writer, and waits for neither.
            sqlite3_wal_checkpoint_v2(connection_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    Connection connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(std::string path) : path_(std::move(path)) {
        {
            Connection setup(path_);
            migrate(setup);
        }
        checkpointer_ = std::make_unique<Checkpointer>(path_);
    }

    // Group commit: the first sender of a moment writes the runs of all who
    // wait behind it in one transaction, so a flood costs one flush a batch,
    // not one a run.
    AddOutcome addRun(const NewRun& run) override {
        Pending mine{&run, {}};
        std::future<AddOutcome> outcome = mine.done.get_future();
        std::unique_lock lock(commitMutex_);
        pending_.push_back(&mine);
        if (committing_) {
            lock.unlock();
            return outcome.get();
        }
        committing_ = true;
        while (!pending_.empty()) {
            std::vector<Pending*> batch;
            batch.swap(pending_);
            lock.unlock();
            commit(batch);
            lock.lock();
        }
        committing_ = false;
        lock.unlock();
        // The rank is a count, read after the commit, beside other readers.
        AddOutcome added = outcome.get();
        added.rank = with([&](Connection::Statements& s) { return rankIn(s, added.id); });
        return added;
    }

    std::optional<std::int64_t> runWithReplay(const std::string& replayHash) override {
        return with([&](Connection::Statements& s) -> std::optional<std::int64_t> {
            s.runOfReplay.bind(replayHash);
            std::optional<std::int64_t> id;
            if (s.runOfReplay.step()) id = s.runOfReplay.integer(0);
            s.runOfReplay.reset();
            return id;
        });
    }

    std::vector<StoredRun> topRuns(int game, int count) override {
        return with([&](Connection::Statements& s) {
            std::vector<StoredRun> runs;
            s.top.bind(game, count);
            while (s.top.step()) {
                runs.push_back(runFrom(s.top, false));
                runs.back().rank = static_cast<int>(runs.size());
            }
            return runs;
        });
    }

    std::optional<StoredRun> run(std::int64_t id) override {
        return with([&](Connection::Statements& s) -> std::optional<StoredRun> {
            s.one.bind(id);
            if (!s.one.step()) return std::nullopt;
            StoredRun found = runFrom(s.one, true);
            s.one.reset();
            found.rank = rankIn(s, id);
            return found;
        });
    }

    std::vector<StoredRun> playerRuns(const std::string& playerKey) override {
        return with([&](Connection::Statements& s) {
            std::vector<StoredRun> runs;
            s.ofPlayer.bind(playerKey);
            while (s.ofPlayer.step()) runs.push_back(runFrom(s.ofPlayer, false));
            for (StoredRun& found : runs) found.rank = rankIn(s, found.id);
            return runs;
        });
    }

    NameClaim claimName(const std::string& playerKey, const std::string& name, const std::string& nameKey) override {
        return with([&](Connection::Statements& s) {
            Transaction transaction(s);
            s.holder.bind(nameKey);
            const bool held = s.holder.step() && s.holder.text(0) != playerKey;
            s.holder.reset();
            if (held) return NameClaim::taken;
            s.claim.bind(playerKey, name, nameKey).run();
            transaction.commit();
            return NameClaim::claimed;
        });
    }

    std::optional<std::string> nameOf(const std::string& playerKey) override {
        return with([&](Connection::Statements& s) -> std::optional<std::string> {
            s.name.bind(playerKey);
            std::optional<std::string> name;
            if (s.name.step()) name = s.name.text(0);
            s.name.reset();
            return name;
        });
    }

    int deletePlayer(const std::string& playerKey) override {
        return with([&](Connection::Statements& s) {
            Transaction transaction(s);
            const int runs = s.deleteRuns.bind(playerKey).run();
            s.deletePlayer.bind(playerKey).run();
            transaction.commit();
            return runs;
        });
    }

    bool useSignature(const std::string& signatureHash, std::int64_t expiresMs, std::int64_t nowMs) override {
        return with([&](Connection::Statements& s) {
            Transaction transaction(s);
            s.forgetSignatures.bind(nowMs).run();
            const bool fresh = s.useSignature.bind(signatureHash, expiresMs).run() == 1;
            transaction.commit();
            return fresh;
        });
    }

    bool signatureUsed(const std::string& signatureHash, std::int64_t nowMs) override {
        return with([&](Connection::Statements& s) {
            s.signatureSeen.bind(signatureHash, nowMs);
            const bool seen = s.signatureSeen.step();
            s.signatureSeen.reset();
            return seen;
        });
    }

    std::vector<std::int64_t> boardVersions() override {
        return with([&](Connection::Statements& s) {
            std::vector<std::int64_t> versions;
            s.versions.bind();
            while (s.versions.step()) {
                const auto game = static_cast<std::size_t>(std::max<std::int64_t>(s.versions.integer(0), 0));
                if (game >= versions.size()) versions.resize(game + 1);
                versions[game] = s.versions.integer(1);
            }
            return versions;
        });
    }

    int schemaVersion() override {
        Connection connection(path_);
        return currentVersion(connection);
    }

private:
    struct Pending {
        const NewRun* run;
        std::promise<AddOutcome> done;
    };

    // On the writer's connection, kept for it alone: a connection's page
    // cache is dropped whenever another has written since its last read, so
    // one taken from the pool would read the indexes it updates afresh.
    void commit(const std::vector<Pending*>& batch) {
        std::vector<AddOutcome> outcomes;
        try {
            if (!writer_) writer_ = makeConnection();
            Connection::Statements& s = *writer_->statements;
            Transaction transaction(s);
            for (const Pending* pending : batch) outcomes.push_back(addOne(s, *pending->run));
            transaction.commit();
        } catch (...) {
            writer_.reset();  // whatever it was, the next batch starts on a fresh connection
            for (Pending* pending : batch) pending->done.set_exception(std::current_exception());
            return;
        }
        for (std::size_t at = 0; at < batch.size(); ++at) batch[at]->done.set_value(outcomes[at]);
        finishCheckpoint(writer_->db);
    }

    AddOutcome addOne(Connection::Statements& s, const NewRun& run) {
        AddOutcome outcome;
        if (s.insertRun
                .bind(run.game, run.result, run.score, run.replay, run.replayHash, run.recordingHash, run.playerKey,
                      run.engine, run.submittedMs)
                .run() == 0) {
            outcome.added = Added::duplicate;
            s.runOfRecording.bind(run.recordingHash);
            if (s.runOfRecording.step()) outcome.id = s.runOfRecording.integer(0);
            s.runOfRecording.reset();
        } else {
            outcome.id = sqlite3_last_insert_rowid(s.db);
            if (!run.signatureHash.empty()) s.useSignature.bind(run.signatureHash, run.signatureExpiresMs).run();
        }
        return outcome;
    }

    int rankIn(Connection::Statements& s, std::int64_t id) {
        s.rank.bind(id);
        const int rank = s.rank.step() ? static_cast<int>(s.rank.integer(0)) : 0;
        s.rank.reset();
        return rank;
    }

    static int currentVersion(Connection& connection) {
        connection.execute(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms INTEGER NOT NULL)");
        Statement version(connection.db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        version.step();
        return static_cast<int>(version.integer(0));
    }

    static void migrate(Connection& connection) {
        connection.execute("BEGIN IMMEDIATE");
        try {
            const int current = currentVersion(connection);
            for (const Migration& migration : migrations()) {
                if (migration.version <= current) continue;
                connection.execute(std::string(migration.sqlite));
                Statement note(connection.db, "INSERT INTO schema_migrations (version, applied_ms) VALUES (?, ?)");
                note.bind(migration.version,
                          static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::system_clock::now().time_since_epoch())
                                                        .count()))
                    .run();
            }
            connection.execute("COMMIT");
        } catch (...) {
            connection.execute("ROLLBACK");
            throw;
        }
    }

    std::unique_ptr<Connection> makeConnection() {
        auto connection = std::make_unique<Connection>(path_);
        connection->prepare();
        // In place of the checkpoint SQLite would run in the committing thread.
        sqlite3_wal_hook(connection->db, &SqliteStorage::logGrew, this);
        return connection;
    }

    // Runs `work` on an idle connection, made when none is idle: as many as threads at work at once.
    template <typename Work>
    std::invoke_result_t<Work&, Connection::Statements&> with(Work&& work) {
        std::unique_ptr<Connection> connection;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                connection = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        if (!connection) connection = makeConnection();
        struct Giveback {
            SqliteStorage& storage;
            std::unique_ptr<Connection>& connection;
            ~Giveback() {
                std::lock_guard lock(storage.mutex_);
                storage.idle_.push_back(std::move(connection));
            }
        } giveback{*this, connection};
        return work(*connection->statements);
    }

    // After each commit, with the pages the log holds now.
    static int logGrew(void* storage, sqlite3*, const char*, int pages) {
        auto& self = *static_cast<SqliteStorage*>(storage);
        self.logPages_ = pages;
        if (pages >= checkpointPages) self.checkpointer_->due();
        return SQLITE_OK;
    }
    // The log starts over only when a checkpoint has copied all of it; under
    // unbroken writes the checkpointer never quite catches up, so the writer
    // copies the little it left itself, between two batches.
    void finishCheckpoint(sqlite3* db) {
        if (logPages_ < 2 * checkpointPages) return;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    static constexpr int checkpointPages = 1000;  // SQLite's own default

    std::string path_;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::atomic<int> logPages_{0};
    std::mutex commitMutex_;
    std::vector<Pending*> pending_;
    bool committing_ = false;
    std::unique_ptr<Connection> writer_;  // the committing sender's, while committing_
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

std::unique_ptr<Storage> openSqlite(const std::string& path) { return std::make_unique<SqliteStorage>(path); }

}  // namespace yubisaki::server
