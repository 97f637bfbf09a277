// PgStore.cpp: the PostgreSQL back end.
#include "store/PgStore.h"

#include <string>
#include <utility>

#include "store/Migrations.h"

namespace store {

namespace {
// Keeps players, tokens, scores, achievements and snapshots in PostgreSQL. Each request takes a
// Lease, which borrows an idle connection or opens one, runs its SQL, and gives the connection
// back on destruction if it still works. Requests that write several rows call begin and commit on
// the lease; an exception in between leaves the transaction open and the lease rolls it back.
// Threads share only the idle list, under the mutex, while rivalry between processes is settled by
// the database through single statements, row locks and one advisory lock.
constexpr std::size_t kMaxIdleConnections = 8;
// Any fixed number: the lock every process takes while it migrates.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7710451)";

std::string str(std::int64_t value) { return std::to_string(value); }

// Reads row 0 by position, so a query must select id, name, nation, created, wins and losses in
// that order, and the caller must first check that a row came back.
Player readPlayer(const PgResult& result) {
    Player player;
    player.id = result.integer(0, 0);
    player.name = result.text(0, 1);
    player.nation = result.text(0, 2);
    player.created = result.integer(0, 3);
    player.wins = static_cast<int>(result.integer(0, 4));
    player.losses = static_cast<int>(result.integer(0, 5));
    return player;
}
}  // namespace

/** A connection borrowed for one request; a transaction left open is rolled back. */
class PgStore::Lease {
public:
    explicit Lease(PgStore& store) : owner(store), connection(store.acquire()) {}
    ~Lease() {
        // Reached with inTransaction set when a statement threw between begin and commit. Without
        // the rollback the next borrower would inherit the open, failed transaction. The exception
        // is swallowed because a destructor may be running during unwinding.
        if (inTransaction && connection->healthy()) {
            try {
                connection->run("ROLLBACK");
            } catch (const Unavailable&) {
            }
        }
        // Health is asked again because the ROLLBACK may itself have lost the connection. A
        // statement refused by the server, such as a duplicate key, leaves the connection healthy,
        // so it goes back to the pool; a broken one is closed with the lease.
        if (connection->healthy()) owner.release(std::move(connection));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    PgResult run(const char* sql, const std::vector<std::string>& params = {}) {
        return connection->run(sql, params);
    }
    void script(const char* sql) { connection->script(sql); }
    void begin() {
        run("BEGIN");
        inTransaction = true;
    }
    void commit() {
        run("COMMIT");
        // Cleared only after COMMIT succeeded, so a COMMIT that throws still leads to a rollback
        // attempt.
        inTransaction = false;
    }

private:
    PgStore& owner;
    std::unique_ptr<PgConnection> connection;
    bool inTransaction = false;
};

PgStore::PgStore(std::string address) : url(std::move(address)) { migrate(); }

std::unique_ptr<PgConnection> PgStore::acquire() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!idle.empty()) {
            std::unique_ptr<PgConnection> connection = std::move(idle.back());
            idle.pop_back();
            return connection;
        }
    }
    // Connecting happens outside the lock, so a slow or unreachable server does not hold up
    // threads that can take an idle connection or return one.
    return std::make_unique<PgConnection>(url);
}

void PgStore::release(std::unique_ptr<PgConnection> connection) {
    std::lock_guard<std::mutex> lock(mutex);
    // The limit bounds idle connections, not open ones: if 12 leases end together on an empty
    // pool, 8 connections are kept and the other 4 are closed as their pointers go out of scope.
    if (idle.size() < kMaxIdleConnections) idle.push_back(std::move(connection));
}

// Runs on each start, in one transaction. PostgreSQL can roll back table creation, so a failing
// step leaves the schema and its recorded version as they were.
void PgStore::migrate() {
    Lease db(*this);
    db.begin();
    // Taken before anything is read: a second process starting at the same time waits here until
    // the first commits, then reads the new version and skips the finished steps. The lock ends
    // with the transaction and needs no unlock.
    db.run(kMigrationLock);
    db.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // An empty table gives 0 through coalesce, so a new database runs the steps from version 1.
    PgResult current = db.run("SELECT coalesce(max(version), 0) FROM schema_version");
    int version = static_cast<int>(current.integer(0, 0));
    for (const Migration& step : postgresMigrations()) {
        if (step.version <= version) continue;
        // A step holds several statements, which the parameterised run cannot send in one call, so
        // it goes through script.
        db.script(step.sql);
        db.run("INSERT INTO schema_version (version) VALUES ($1)", {str(step.version)});
    }
    db.commit();
}

int PgStore::schemaVersion() {
    Lease db(*this);
    return static_cast<int>(db.run("SELECT coalesce(max(version), 0) FROM schema_version").integer(0, 0));
}

// Player and first token are stored together or not at all. A key hash or token hash that already
// exists breaks a constraint, which comes out as Unavailable and undoes both inserts.
Player PgStore::createPlayer(const std::string& name, const std::string& nation, const std::string& keyHash,
                             const std::string& tokenHash, Seconds now) {
    Lease db(*this);
    db.begin();
    PgResult inserted =
        db.run("INSERT INTO players (key_hash, name, nation, created) VALUES ($1, $2, $3, $4) RETURNING id",
               {keyHash, name, nation, str(now)});
    Player player;
    player.id = inserted.integer(0, 0);
    player.name = name;
    player.nation = nation;
    player.created = now;
    db.run("INSERT INTO tokens (hash, player, created) VALUES ($1, $2, $3)",
           {tokenHash, str(player.id), str(now)});
    db.commit();
    return player;
}

// An unknown token and a revoked one give the same empty answer, so the caller cannot tell them
// apart.
std::optional<Player> PgStore::playerByToken(const std::string& tokenHash) {
    Lease db(*this);
    PgResult result = db.run(
        "SELECT p.id, p.name, p.nation, p.created, p.wins, p.losses FROM tokens t"
        " JOIN players p ON p.id = t.player WHERE t.hash = $1 AND NOT t.revoked",
        {tokenHash});
    if (result.rows() == 0) return std::nullopt;
    return readPlayer(result);
}

std::optional<Player> PgStore::playerByKey(const std::string& keyHash) {
    Lease db(*this);
    PgResult result =
        db.run("SELECT id, name, nation, created, wins, losses FROM players WHERE key_hash = $1", {keyHash});
    if (result.rows() == 0) return std::nullopt;
    return readPlayer(result);
}

void PgStore::addToken(PlayerId id, const std::string& tokenHash, Seconds now) {
    Lease db(*this);
    db.run("INSERT INTO tokens (hash, player, created) VALUES ($1, $2, $3)", {tokenHash, str(id), str(now)});
}

std::optional<Player> PgStore::player(PlayerId id) {
    Lease db(*this);
    PgResult result =
        db.run("SELECT id, name, nation, created, wins, losses FROM players WHERE id = $1", {str(id)});
    if (result.rows() == 0) return std::nullopt;
    return readPlayer(result);
}

// An id without a row changes nothing and raises no error.
void PgStore::renamePlayer(PlayerId id, const std::string& name, const std::string& nation) {
    Lease db(*this);
    db.run("UPDATE players SET name = $1, nation = $2 WHERE id = $3", {name, nation, str(id)});
}

// The row stays and is only marked, so its hash remains taken and addToken cannot store it again.
void PgStore::revokeToken(const std::string& tokenHash) {
    Lease db(*this);
    db.run("UPDATE tokens SET revoked = TRUE WHERE hash = $1", {tokenHash});
}

std::optional<Best> PgStore::best(PlayerId id, int board) {
    Lease db(*this);
    PgResult result =
        db.run("SELECT score, at FROM scores WHERE player = $1 AND board = $2", {str(id), str(board)});
    if (result.rows() == 0) return std::nullopt;
    return Best{result.integer(0, 0), result.integer(0, 1)};
}

std::map<int, Best> PgStore::bests(PlayerId id) {
    Lease db(*this);
    PgResult result =
        db.run("SELECT board, score, at FROM scores WHERE player = $1 ORDER BY board", {str(id)});
    std::map<int, Best> bests;
    for (int row = 0; row < result.rows(); ++row) {
        bests[static_cast<int>(result.integer(row, 0))] =
            Best{result.integer(row, 1), result.integer(row, 2)};
    }
    return bests;
}

// Keeps the higher score and the time it was first reached. With 500 stored at time 100, a 400 or
// another 500 sent at time 200 changes nothing and returns 500; a 600 sent at 200 stores 600 and
// 200. Both SET expressions see the old row, so their order does not matter. The score and its
// achievements commit together.
ScoreOutcome PgStore::submitScore(PlayerId id, int board, std::int64_t score, Seconds now,
                                  const std::vector<std::string>& reached) {
    Lease db(*this);
    db.begin();
    PgResult best = db.run(
        "INSERT INTO scores (player, board, score, at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (player, board) DO UPDATE SET"
        " at = CASE WHEN EXCLUDED.score > scores.score THEN EXCLUDED.at ELSE scores.at END,"
        " score = GREATEST(scores.score, EXCLUDED.score) RETURNING score",
        {str(id), str(board), str(score), str(now)});
    ScoreOutcome outcome;
    outcome.best = best.integer(0, 0);
    for (const std::string& achievement : reached) {
        PgResult inserted = db.run(
            "INSERT INTO achievements (player, id, at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING "
            "id",
            {str(id), achievement, str(now)});
        // A row comes back only when the insert happened. An achievement the player already holds,
        // or one listed twice in reached, conflicts and is not reported again.
        if (inserted.rows() > 0) outcome.unlocked.push_back(achievement);
    }
    db.commit();
    return outcome;
}

// Equal scores are ordered by the earlier time, then by the lower player id, which keeps the order
// the same from call to call.
std::vector<Ranked> PgStore::top(int board, int limit) {
    Lease db(*this);
    PgResult result = db.run(
        "SELECT s.player, p.name, p.nation, s.score, s.at FROM scores s JOIN players p ON p.id = s.player"
        " WHERE s.board = $1 ORDER BY s.score DESC, s.at, s.player LIMIT $2",
        {str(board), str(limit)});
    std::vector<Ranked> ranked;
    for (int row = 0; row < result.rows(); ++row) {
        ranked.push_back({result.integer(row, 0), result.text(row, 1), result.text(row, 2),
                          result.integer(row, 3), result.integer(row, 4)});
    }
    return ranked;
}

std::vector<Unlock> PgStore::achievements(PlayerId id) {
    Lease db(*this);
    PgResult result = db.run("SELECT id, at FROM achievements WHERE player = $1 ORDER BY at, id", {str(id)});
    std::vector<Unlock> unlocks;
    for (int row = 0; row < result.rows(); ++row)
        unlocks.push_back({result.text(row, 0), result.integer(row, 1)});
    return unlocks;
}

// Returns just the achievements that are new: if the player holds the first of two reached, only
// the second comes back. An exception undoes the whole list.
std::vector<std::string> PgStore::unlock(PlayerId id, const std::vector<std::string>& reached, Seconds now) {
    Lease db(*this);
    db.begin();
    std::vector<std::string> fresh;
    for (const std::string& achievement : reached) {
        PgResult inserted = db.run(
            "INSERT INTO achievements (player, id, at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING "
            "id",
            {str(id), achievement, str(now)});
        if (inserted.rows() > 0) fresh.push_back(achievement);
    }
    db.commit();
    return fresh;
}

Snapshot PgStore::snapshot(PlayerId id) {
    Lease db(*this);
    PgResult result = db.run("SELECT version, data FROM snapshots WHERE player = $1", {str(id)});
    if (result.rows() == 0) return Snapshot{};
    return Snapshot{result.integer(0, 0), result.text(0, 1)};
}

// Stores data only if the caller's base is still the stored version. Base 0 means no snapshot is
// expected, so it inserts version 1 and fails to apply if a row exists. Base 3 updates a row at
// version 3 to version 4, but matches nothing once another writer has made it 4.
SnapshotOutcome PgStore::putSnapshot(PlayerId id, std::int64_t base, const std::string& data) {
    Lease db(*this);
    // One statement either way, so two processes racing on one player cannot both apply.
    PgResult applied = base == 0 ? db.run(
                                       "INSERT INTO snapshots (player, version, data) VALUES ($1, 1, $2)"
                                       " ON CONFLICT DO NOTHING RETURNING version",
                                       {str(id), data})
                                 : db.run(
                                       "UPDATE snapshots SET version = version + 1, data = $3"
                                       " WHERE player = $1 AND version = $2 RETURNING version",
                                       {str(id), str(base), data});
    SnapshotOutcome outcome;
    if (applied.rows() > 0) {
        outcome.applied = true;
        outcome.current = Snapshot{applied.integer(0, 0), data};
        return outcome;
    }
    // The write was refused, so the stored snapshot is returned for the caller to work from. With
    // no row at all, as when a nonzero base names a player without a snapshot, current keeps its
    // default value.
    PgResult stored = db.run("SELECT version, data FROM snapshots WHERE player = $1", {str(id)});
    if (stored.rows() > 0) outcome.current = Snapshot{stored.integer(0, 0), stored.text(0, 1)};
    return outcome;
}

// Either side may be empty, and that side is then skipped. A winner with 4 wins goes to 5, gets
// score 5 on winsBoard, and 5 is returned; with no winner the result is 0. The UPDATE locks the
// winner's row until commit, so two rounds won at the same moment write their totals in order.
int PgStore::recordVersus(std::optional<PlayerId> winner, std::optional<PlayerId> loser, int winsBoard,
                          Seconds now) {
    Lease db(*this);
    db.begin();
    int wins = 0;
    if (winner) {
        PgResult updated =
            db.run("UPDATE players SET wins = wins + 1 WHERE id = $1 RETURNING wins", {str(*winner)});
        if (updated.rows() > 0) wins = static_cast<int>(updated.integer(0, 0));
        // An id without a player row updates nothing and leaves wins at 0; the score insert would
        // then break the foreign key to players.
        if (wins > 0) {
            db.run(
                "INSERT INTO scores (player, board, score, at) VALUES ($1, $2, $3, $4)"
                " ON CONFLICT (player, board) DO UPDATE SET score = EXCLUDED.score, at = EXCLUDED.at",
                {str(*winner), str(winsBoard), str(wins), str(now)});
        }
    }
    if (loser) db.run("UPDATE players SET losses = losses + 1 WHERE id = $1", {str(*loser)});
    db.commit();
    return wins;
}

std::int64_t PgStore::playerCount() {
    Lease db(*this);
    return db.run("SELECT count(*) FROM players").integer(0, 0);
}

}  // namespace store
