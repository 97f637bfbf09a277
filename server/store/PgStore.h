// PgStore.h: the shared back end: PostgreSQL, for any number of server processes.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/PgConnection.h"
#include "store/Store.h"

namespace store {

/**
 * A small pool of connections, opened on demand. A connection that fails is dropped and the
 * request answers Unavailable; the next request connects afresh, so the store recovers by itself
 * when PostgreSQL comes back. Writes commit with PostgreSQL's default synchronous_commit.
 */
class PgStore : public Store {
public:
    /** Connects once and migrates; throws Unavailable when the server cannot be reached. */
    explicit PgStore(std::string url);

    Player createPlayer(const std::string& name, const std::string& nation, const std::string& keyHash,
                        const std::string& tokenHash, Seconds now) override;
    std::optional<Player> playerByKey(const std::string& keyHash) override;
    void addToken(PlayerId id, const std::string& tokenHash, Seconds now) override;
    std::optional<Player> playerByToken(const std::string& tokenHash) override;
    std::optional<Player> player(PlayerId id) override;
    void renamePlayer(PlayerId id, const std::string& name, const std::string& nation) override;
    void revokeToken(const std::string& tokenHash) override;
    std::optional<Best> best(PlayerId id, int board) override;
    std::map<int, Best> bests(PlayerId id) override;
    ScoreOutcome submitScore(PlayerId id, int board, std::int64_t score, Seconds now,
                             const std::vector<std::string>& reached) override;
    std::vector<Ranked> top(int board, int limit) override;
    std::vector<Unlock> achievements(PlayerId id) override;
    std::vector<std::string> unlock(PlayerId id, const std::vector<std::string>& reached,
                                    Seconds now) override;
    Snapshot snapshot(PlayerId id) override;
    SnapshotOutcome putSnapshot(PlayerId id, std::int64_t base, const std::string& data) override;
    int recordVersus(std::optional<PlayerId> winner, std::optional<PlayerId> loser, int winsBoard,
                     Seconds now) override;
    std::int64_t playerCount() override;
    int schemaVersion() override;

private:
    class Lease;
    std::unique_ptr<PgConnection> acquire();
    void release(std::unique_ptr<PgConnection> connection);
    void migrate();

    const std::string url;
    std::mutex mutex;
    std::vector<std::unique_ptr<PgConnection>> idle;
};

}  // namespace store
