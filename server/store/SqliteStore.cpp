// SqliteStore.cpp: the embedded back end.
#include "store/SqliteStore.h"

#include <sqlite3.h>

#include "store/Migrations.h"
#include "store/SqliteStatement.h"

namespace store {

namespace {
constexpr int kBusyTimeoutMillis = 5000;

// Takes the current row by column position, so each query that feeds it must select id, name,
// nation, created, wins and losses in that order, and step must have returned true.
Player readPlayer(const SqliteStatement& row) {
    Player player;
    player.id = row.integer(0);
    player.name = row.text(1);
    player.nation = row.text(2);
    player.created = row.integer(3);
    player.wins = static_cast<int>(row.integer(4));
    player.losses = static_cast<int>(row.integer(5));
    return player;
}
}  // namespace

/** BEGIN IMMEDIATE takes the write lock at once, so two writers never deadlock on an upgrade. */
class SqliteStore::Transaction {
public:
    // If BEGIN throws, the object was never built and its destructor does not run, so no rollback
    // is tried without a transaction.
    explicit Transaction(SqliteStore& store) : owner(store) { owner.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Calls sqlite3_exec directly because exec throws, and this may run while another
        // exception is unwinding.
        if (!done) sqlite3_exec(owner.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        owner.exec("COMMIT");
        // Set only after COMMIT succeeded: one that fails can leave the transaction open, and the
        // destructor must then end it.
        done = true;
    }

private:
    SqliteStore& owner;
    bool done = false;
};

SqliteStore::SqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually hands back a connection even when opening fails, and it must still be
        // closed; its message is copied first.
        sqlite3_close(db);
        throw Unavailable("sqlite open " + path + ": " + message);
    }
    try {
        sqlite3_busy_timeout(db, kBusyTimeoutMillis);
        // These settings come before migrate because SQLite cannot switch to WAL inside a
        // transaction and ignores a foreign_keys change there. foreign_keys is set per connection
        // and is off by default in SQLite. FULL syncs the log at each commit, which is the cost
        // that batching spreads over several writers.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        migrate();
        // Reads have a connection of their own: in WAL they see every commit and never wait for
        // the writers' syncs.
        if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            throw Unavailable("sqlite open " + path + ": " + sqlite3_errmsg(reader));
        }
        sqlite3_busy_timeout(reader, kBusyTimeoutMillis);
    } catch (...) {
        // A constructor that throws gets no destructor call, so both connections are closed here
        // before the exception goes on.
        sqlite3_close(reader);
        sqlite3_close(db);
        throw;
    }
}

SqliteStore::~SqliteStore() {
    sqlite3_close(reader);
    sqlite3_close(db);
}

// Works on the writing connection, so outside the constructor the caller must hold mutex. SQLite
// allocates the error text, which is copied and freed before the throw.
void SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw Unavailable("sqlite: " + message);
    }
}

// All steps and their version rows commit together, so a failure leaves the database at its former
// version. The write lock taken by the transaction makes a second process wait, and it then finds
// the steps recorded.
void SqliteStore::migrate() {
    Transaction transaction(*this);
    exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int current = 0;
    {
        // max over an empty table still returns one row, holding NULL, which reads as 0. The inner
        // block finalises the query before the steps change the schema.
        SqliteStatement query(db, "SELECT max(version) FROM schema_version");
        if (query.step()) current = static_cast<int>(query.integer(0));
    }
    for (const Migration& step : sqliteMigrations()) {
        if (step.version <= current) continue;
        exec(step.sql);
        SqliteStatement(db, "INSERT INTO schema_version (version) VALUES (?)").bind(1, step.version).run();
    }
    transaction.commit();
}

// Blocks until body has been committed or has failed, then rethrows its error in the calling
// thread. The job lives on this stack, which is sound because the call cannot return before
// finished is set. A body must not call write itself: its thread would wait for a leader that is
// waiting for the body.
void SqliteStore::write(const std::function<void()>& body) {
    Job job;
    job.body = &body;
    std::unique_lock<std::mutex> queued(queueMutex);
    queue.push_back(&job);
    while (!job.finished) {
        // Another thread is committing. When it is done this job is either finished, as part of
        // that batch, or still queued, and then the first waiter to wake becomes the next leader.
        if (leading) {
            batchDone.wait(queued);
            continue;
        }
        leading = true;
        // Takes everything queued, this thread's own job included. If A leads alone and B and C
        // arrive during its sync, whichever of them wakes first commits both in one transaction.
        std::vector<Job*> batch(queue.begin(), queue.end());
        queue.clear();
        // The queue is unlocked during the disk work, so new writers can line up for the next
        // batch.
        queued.unlock();
        runBatch(batch);
        queued.lock();
        // Set under queueMutex, which waiting threads hold when they test it, so no wake-up is
        // lost.
        for (Job* each : batch) each->finished = true;
        leading = false;
        batchDone.notify_all();
    }
    if (job.error) std::rethrow_exception(job.error);
}

// Never throws to the leader: each failure is stored in its job, and write rethrows it in the
// thread that queued the job.
void SqliteStore::runBatch(const std::vector<Job*>& batch) {
    std::lock_guard<std::mutex> lock(mutex);
    try {
        Transaction transaction(*this);
        for (Job* job : batch) {
            // Each writer's work is its own savepoint: one that fails leaves the others in the batch.
            exec("SAVEPOINT job");
            try {
                (*job->body)();
                exec("RELEASE job");
            } catch (...) {
                job->error = std::current_exception();
                // ROLLBACK TO undoes the job's changes but keeps the savepoint open, so RELEASE
                // must follow before the next job starts its own.
                sqlite3_exec(db, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
            }
        }
        // Until this succeeds no job has taken effect, not even those whose savepoint was
        // released.
        transaction.commit();
    } catch (...) {
        for (Job* job : batch) {
            // A failed BEGIN, SAVEPOINT or COMMIT loses the whole batch, so each job without an
            // error of its own receives this one. The transaction has already been rolled back by
            // its destructor at this point.
            if (!job->error) job->error = std::current_exception();
        }
    }
}

// Like the other queries it declares the statement after the lock, so the statement is finalised
// before readMutex is released and the next thread uses reader.
int SqliteStore::schemaVersion() {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT max(version) FROM schema_version");
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

Player SqliteStore::createPlayer(const std::string& name, const std::string& nation,
                                 const std::string& keyHash, const std::string& tokenHash, Seconds now) {
    return batched([&] {
        SqliteStatement insert(
            db, "INSERT INTO players (key_hash, name, nation, created) VALUES (?, ?, ?, ?) RETURNING id");
        insert.bind(1, keyHash).bind(2, name).bind(3, nation).bind(4, now);
        // The insert takes place on this first step, which also delivers the new id. The id is
        // read before run, which moves past the row and completes the statement.
        insert.step();
        Player player;
        player.id = insert.integer(0);
        player.name = name;
        player.nation = nation;
        player.created = now;
        insert.run();
        // Shares the job's savepoint with the player insert, so a duplicate token hash takes the
        // new player away again.
        SqliteStatement(db, "INSERT INTO tokens (hash, player, created) VALUES (?, ?, ?)")
            .bind(1, tokenHash)
            .bind(2, player.id)
            .bind(3, now)
            .run();
        return player;
    });
}

std::optional<Player> SqliteStore::playerByToken(const std::string& tokenHash) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader,
                          "SELECT p.id, p.name, p.nation, p.created, p.wins, p.losses FROM tokens t"
                          " JOIN players p ON p.id = t.player WHERE t.hash = ? AND t.revoked = 0");
    query.bind(1, tokenHash);
    if (!query.step()) return std::nullopt;
    return readPlayer(query);
}

std::optional<Player> SqliteStore::playerByKey(const std::string& keyHash) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader,
                          "SELECT id, name, nation, created, wins, losses FROM players WHERE key_hash = ?");
    query.bind(1, keyHash);
    // Hashes are unique, so one step is enough; leaving the function finalises the query and ends
    // its read of the database.
    if (!query.step()) return std::nullopt;
    return readPlayer(query);
}

void SqliteStore::addToken(PlayerId id, const std::string& tokenHash, Seconds now) {
    return batched([&] {
        SqliteStatement(db, "INSERT INTO tokens (hash, player, created) VALUES (?, ?, ?)")
            .bind(1, tokenHash)
            .bind(2, id)
            .bind(3, now)
            .run();
    });
}

std::optional<Player> SqliteStore::player(PlayerId id) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT id, name, nation, created, wins, losses FROM players WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return readPlayer(query);
}

void SqliteStore::renamePlayer(PlayerId id, const std::string& name, const std::string& nation) {
    return batched([&] {
        SqliteStatement(db, "UPDATE players SET name = ?, nation = ? WHERE id = ?")
            .bind(1, name)
            .bind(2, nation)
            .bind(3, id)
            .run();
    });
}

// A hash that matches no row is silently accepted. The row is kept and marked, and playerByToken
// then skips it.
void SqliteStore::revokeToken(const std::string& tokenHash) {
    return batched([&] {
        SqliteStatement(db, "UPDATE tokens SET revoked = 1 WHERE hash = ?").bind(1, tokenHash).run();
    });
}

std::optional<Best> SqliteStore::best(PlayerId id, int board) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT score, at FROM scores WHERE player = ? AND board = ?");
    query.bind(1, id).bind(2, board);
    if (!query.step()) return std::nullopt;
    return Best{query.integer(0), query.integer(1)};
}

std::map<int, Best> SqliteStore::bests(PlayerId id) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT board, score, at FROM scores WHERE player = ? ORDER BY board");
    query.bind(1, id);
    std::map<int, Best> result;
    while (query.step())
        result[static_cast<int>(query.integer(0))] = Best{query.integer(1), query.integer(2)};
    return result;
}

// Stores the larger of the old and new score, and moves the time only for a strictly higher one:
// 700 stored at time 10 stays so after 700 at time 20, while 800 at time 20 replaces both. The
// unlocks belong to the same job, so an error in them also undoes the score.
ScoreOutcome SqliteStore::submitScore(PlayerId id, int board, std::int64_t score, Seconds now,
                                      const std::vector<std::string>& reached) {
    return batched([&] {
        SqliteStatement upsert(
            db,
            "INSERT INTO scores (player, board, score, at) VALUES (?1, ?2, ?3, ?4)"
            " ON CONFLICT (player, board) DO UPDATE SET"
            " at = CASE WHEN excluded.score > scores.score THEN excluded.at ELSE scores.at END,"
            " score = max(scores.score, excluded.score) RETURNING score");
        upsert.bind(1, id).bind(2, board).bind(3, score).bind(4, now);
        ScoreOutcome outcome;
        if (upsert.step()) outcome.best = upsert.integer(0);
        // Runs the statement to its end before unlockLocked executes more SQL on the same
        // connection.
        upsert.run();
        outcome.unlocked = unlockLocked(id, reached, now);
        return outcome;
    });
}

// The order matches PgStore: higher score, then earlier time, then lower player id, so ties have a
// fixed order.
std::vector<Ranked> SqliteStore::top(int board, int limit) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader,
                          "SELECT s.player, p.name, p.nation, s.score, s.at FROM scores s"
                          " JOIN players p ON p.id = s.player WHERE s.board = ?"
                          " ORDER BY s.score DESC, s.at, s.player LIMIT ?");
    query.bind(1, board).bind(2, limit);
    std::vector<Ranked> result;
    while (query.step()) {
        result.push_back(
            {query.integer(0), query.text(1), query.text(2), query.integer(3), query.integer(4)});
    }
    return result;
}

std::vector<Unlock> SqliteStore::achievements(PlayerId id) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT id, at FROM achievements WHERE player = ? ORDER BY at, id");
    query.bind(1, id);
    std::vector<Unlock> result;
    while (query.step()) result.push_back({query.text(0), query.integer(1)});
    return result;
}

std::vector<std::string> SqliteStore::unlock(PlayerId id, const std::vector<std::string>& reached,
                                             Seconds now) {
    return batched([&] {
        std::vector<std::string> fresh = unlockLocked(id, reached, now);
        return fresh;
    });
}

// Takes no lock and starts no transaction; submitScore and unlock call it from inside their
// batched work. Returns the newly stored achievements in the order of reached.
std::vector<std::string> SqliteStore::unlockLocked(PlayerId id, const std::vector<std::string>& reached,
                                                   Seconds now) {
    std::vector<std::string> fresh;
    for (const std::string& achievement : reached) {
        SqliteStatement insert(
            db, "INSERT INTO achievements (player, id, at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
        insert.bind(1, id).bind(2, achievement).bind(3, now).run();
        // The count belongs to the insert just run: 1 for a new row, 0 when the conflict clause
        // skipped it. It must be read before any other write on db.
        if (sqlite3_changes(db) > 0) fresh.push_back(achievement);
    }
    return fresh;
}

Snapshot SqliteStore::snapshot(PlayerId id) {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT version, data FROM snapshots WHERE player = ?");
    query.bind(1, id);
    if (!query.step()) return Snapshot{};
    return Snapshot{query.integer(0), query.text(1)};
}

// Applies data only when base equals the stored version: base 3 over version 3 stores version 4,
// while base 3 over version 5 changes nothing and returns version 5 with its data. The write
// transaction covers both the check and the write, so no other writer can come between them.
SnapshotOutcome SqliteStore::putSnapshot(PlayerId id, std::int64_t base, const std::string& data) {
    return batched([&] {
        Snapshot stored;
        {
            // Reads through db, not reader, because an earlier job in the same batch may have
            // changed this row without having committed yet, and reader would still see the former
            // version.
            SqliteStatement query(db, "SELECT version, data FROM snapshots WHERE player = ?");
            query.bind(1, id);
            if (query.step()) stored = Snapshot{query.integer(0), query.text(1)};
        }
        SnapshotOutcome outcome;
        if (stored.version != base) {
            outcome.current = stored;
            return outcome;
        }
        SqliteStatement(
            db,
            "INSERT INTO snapshots (player, version, data) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (player) DO UPDATE SET version = excluded.version, data = excluded.data")
            .bind(1, id)
            .bind(2, base + 1)
            .bind(3, data)
            .run();
        outcome.applied = true;
        outcome.current = Snapshot{base + 1, data};
        return outcome;
    });
}

// The win, the board score and the loss form one job and are kept or undone together. A winner
// going from 9 to 10 wins gets score 10 on winsBoard, replacing the old value outright, and 10 is
// returned. With no winner the result is 0.
int SqliteStore::recordVersus(std::optional<PlayerId> winner, std::optional<PlayerId> loser, int winsBoard,
                              Seconds now) {
    return batched([&] {
        int wins = 0;
        if (winner) {
            SqliteStatement update(db, "UPDATE players SET wins = wins + 1 WHERE id = ? RETURNING wins");
            update.bind(1, *winner);
            if (update.step()) wins = static_cast<int>(update.integer(0));
            update.run();
            // Still 0 when no player has this id; a score row for that id would break the foreign
            // key.
            if (wins > 0) {
                SqliteStatement(
                    db,
                    "INSERT INTO scores (player, board, score, at) VALUES (?1, ?2, ?3, ?4)"
                    " ON CONFLICT (player, board) DO UPDATE SET score = excluded.score, at = excluded.at")
                    .bind(1, *winner)
                    .bind(2, winsBoard)
                    .bind(3, wins)
                    .bind(4, now)
                    .run();
            }
        }
        if (loser)
            SqliteStatement(db, "UPDATE players SET losses = losses + 1 WHERE id = ?").bind(1, *loser).run();
        return wins;
    });
}

std::int64_t SqliteStore::playerCount() {
    std::lock_guard<std::mutex> lock(readMutex);
    SqliteStatement query(reader, "SELECT count(*) FROM players");
    return query.step() ? query.integer(0) : 0;
}

}  // namespace store
