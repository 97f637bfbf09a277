// Store.h: what the game services keep per player, behind one interface with two back ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace store {

using PlayerId = std::int64_t;
/** Seconds since the Unix epoch. */
using Seconds = std::int64_t;

struct Player {
    PlayerId id = 0;
    std::string name;
    std::string nation;
    Seconds created = 0;
    int wins = 0;
    int losses = 0;
};

struct Best {
    std::int64_t score = 0;
    Seconds at = 0;
};

struct Ranked {
    PlayerId player = 0;
    std::string name;
    std::string nation;
    std::int64_t score = 0;
    Seconds at = 0;
};

struct Unlock {
    std::string id;
    Seconds at = 0;
};

struct Snapshot {
    std::int64_t version = 0;
    std::string data;
};

struct ScoreOutcome {
    std::int64_t best = 0;
    std::vector<std::string> unlocked;  // newly unlocked by this submission
};

struct SnapshotOutcome {
    bool applied = false;
    Snapshot current;  // after the write when applied, else what is stored
};

/** The store cannot be reached (or failed mid-request): nothing was acknowledged. */
class Unavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/**
 * Every method is one transaction, durable when it returns, and safe to call from several threads
 * and several processes sharing one database.
 */
class Store {
public:
    virtual ~Store() = default;

    virtual Player createPlayer(const std::string& name, const std::string& nation,
                                const std::string& keyHash, const std::string& tokenHash, Seconds now) = 0;
    /** The player whose long-lived key this is. */
    virtual std::optional<Player> playerByKey(const std::string& keyHash) = 0;
    /** A new session token for a player. */
    virtual void addToken(PlayerId id, const std::string& tokenHash, Seconds now) = 0;
    /** The player of a token that was issued and not revoked. */
    virtual std::optional<Player> playerByToken(const std::string& tokenHash) = 0;
    virtual std::optional<Player> player(PlayerId id) = 0;
    virtual void renamePlayer(PlayerId id, const std::string& name, const std::string& nation) = 0;
    virtual void revokeToken(const std::string& tokenHash) = 0;

    virtual std::optional<Best> best(PlayerId id, int board) = 0;
    virtual std::map<int, Best> bests(PlayerId id) = 0;
    /** Keeps the larger of the stored best and `score`; unlocks those of `reached` not yet unlocked. */
    virtual ScoreOutcome submitScore(PlayerId id, int board, std::int64_t score, Seconds now,
                                     const std::vector<std::string>& reached) = 0;
    virtual std::vector<Ranked> top(int board, int limit) = 0;

    virtual std::vector<Unlock> achievements(PlayerId id) = 0;
    /** Unlocks those of `reached` not yet unlocked; returns the new ones. */
    virtual std::vector<std::string> unlock(PlayerId id, const std::vector<std::string>& reached,
                                            Seconds now) = 0;

    virtual Snapshot snapshot(PlayerId id) = 0;
    /** Compare-and-set: applied only when `base` is the stored version. */
    virtual SnapshotOutcome putSnapshot(PlayerId id, std::int64_t base, const std::string& data) = 0;

    /**
     * One versus round: +1 win for the winner (its wins board follows), +1 loss for the loser.
     * Returns the winner's wins after the round (0 without a winner).
     */
    virtual int recordVersus(std::optional<PlayerId> winner, std::optional<PlayerId> loser, int winsBoard,
                             Seconds now) = 0;

    virtual std::int64_t playerCount() = 0;
    /** The schema version the database is at. */
    virtual int schemaVersion() = 0;
};

/**
 * `url` empty: SQLite in `dataDir`; "postgresql://..." or "postgres://...": PostgreSQL. Throws
 * std::invalid_argument for another scheme and Unavailable when the database cannot be opened.
 */
std::unique_ptr<Store> openStore(const std::string& url, const std::string& dataDir);

}  // namespace store
