// SqliteStore.h: the embedded back end: one SQLite file in the server's data directory.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "store/Store.h"

struct sqlite3;

namespace store {

/**
 * WAL journal with synchronous=FULL: a commit is on disk (the WAL synced) before it is
 * acknowledged, so a kill or power loss after an answer never loses that write. One connection,
 * serialised by a mutex: SQLite has one writer at a time anyway. Writers that arrive while a commit
 * syncs are committed together in the next transaction (each in its own savepoint), so concurrent
 * writers share one sync instead of queueing for one each.
 */
class SqliteStore : public Store {
public:
    /** Opens (creating it when missing) and migrates the database file; throws Unavailable. */
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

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
    class Transaction;
    struct Job {
        const std::function<void()>* body = nullptr;
        bool finished = false;
        std::exception_ptr error;
    };

    /** Runs `body` in the next committed batch; its result, or its exception, once that is durable. */
    template <class Body>
    auto batched(Body body) -> decltype(body()) {
        using Result = decltype(body());
        if constexpr (std::is_void_v<Result>) {
            write([&] { body(); });
        } else {
            std::optional<Result> result;
            write([&] { result = body(); });
            return std::move(*result);
        }
    }
    void write(const std::function<void()>& body);
    void runBatch(const std::vector<Job*>& batch);
    void exec(const char* sql);
    void migrate();
    std::vector<std::string> unlockLocked(PlayerId id, const std::vector<std::string>& reached, Seconds now);

    sqlite3* db = nullptr;
    std::mutex mutex;  // the writing connection
    sqlite3* reader = nullptr;
    std::mutex readMutex;
    std::mutex queueMutex;
    std::condition_variable batchDone;
    std::deque<Job*> queue;
    bool leading = false;  // a writer is running a batch
};

}  // namespace store
