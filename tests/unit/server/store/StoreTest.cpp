// StoreTest.cpp: both back ends keep the same data the same way, and keep it across a reopen.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "store/Migrations.h"
#include "store/StoreBackends.h"

using storetest::Backend;
using storetest::FreshStore;

namespace {

// Runs every StoreTest case once on SQLite and once on PostgreSQL, so that both back ends are held
// to the same answers. Each case starts with an empty store, adds players through newPlayer() and
// then checks what a write returns against what a later read finds. The db reference belongs to
// the store that is open at the start, so after a reopen a case must use the reference that
// reopen() returns. Two plain tests at the end cover bad addresses and a server outage.
class StoreTest : public testing::TestWithParam<Backend> {
protected:
    FreshStore fresh{GetParam()};
    store::Store& db = fresh.get();

    // Key and token are derived from the name, so "Ana" gets key-Ana and token-Ana, and the tests
    // can look a player up without storing either.
    store::PlayerId newPlayer(const std::string& name, const std::string& token = "") {
        std::string key = "key-" + name;
        return db.createPlayer(name, "KR", key, token.empty() ? "token-" + name : token, 100).id;
    }
};

TEST_P(StoreTest, APlayerIsFoundByItsKeyAndItsLiveTokensOnly) {
    store::PlayerId ana = newPlayer("Ana");
    ASSERT_TRUE(db.playerByKey("key-Ana"));
    EXPECT_EQ(db.playerByKey("key-Ana")->id, ana);
    EXPECT_EQ(db.playerByToken("token-Ana")->name, "Ana");
    EXPECT_EQ(db.playerByToken("token-Ana")->nation, "KR");
    // Keys and tokens are separate: neither is accepted in a lookup meant for the other.
    EXPECT_FALSE(db.playerByToken("key-Ana"));
    EXPECT_FALSE(db.playerByKey("token-Ana"));

    db.addToken(ana, "second", 200);
    db.revokeToken("token-Ana");
    EXPECT_FALSE(db.playerByToken("token-Ana"));
    EXPECT_EQ(db.playerByToken("second")->id, ana);

    db.renamePlayer(ana, "Ana María", "ES");
    EXPECT_EQ(db.player(ana)->name, "Ana María");
    EXPECT_EQ(db.player(ana)->nation, "ES");
    EXPECT_FALSE(db.player(ana + 1000));
    EXPECT_EQ(db.playerCount(), 1);
}

TEST_P(StoreTest, EachBoardKeepsThePlayersBestAndWhenItWasSet) {
    store::PlayerId ana = newPlayer("Ana");
    EXPECT_EQ(db.submitScore(ana, 20, 6, 1000, {}).best, 6);
    // A lower score returns the standing best of 6 and leaves its time at 1000. Only the 15 that
    // follows moves both.
    EXPECT_EQ(db.submitScore(ana, 20, 4, 1010, {}).best, 6);
    EXPECT_EQ(db.best(ana, 20)->at, 1000);
    EXPECT_EQ(db.submitScore(ana, 20, 15, 1020, {}).best, 15);
    EXPECT_EQ(db.best(ana, 20)->score, 15);
    EXPECT_EQ(db.best(ana, 20)->at, 1020);
    EXPECT_FALSE(db.best(ana, 21));
    db.submitScore(ana, 26, 15, 1020, {});
    std::map<int, store::Best> bests = db.bests(ana);
    ASSERT_EQ(bests.size(), 2u);
    EXPECT_EQ(bests[26].score, 15);
}

TEST_P(StoreTest, TheTopIsOrderedByScoreThenByWhoGotThereFirst) {
    store::PlayerId ana = newPlayer("Ana");
    store::PlayerId bo = newPlayer("Bo");
    store::PlayerId cy = newPlayer("Cy");
    // Bo is entered before Ana but with a later time, so the tie at 7 shows that the given time
    // decides and not the order of the calls. The 99 on board 20 must not show up on board 27.
    db.submitScore(bo, 27, 7, 2000, {});
    db.submitScore(ana, 27, 7, 1000, {});
    db.submitScore(cy, 27, 9, 3000, {});
    db.submitScore(cy, 20, 99, 3000, {});
    std::vector<store::Ranked> top = db.top(27, 10);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player, cy);
    EXPECT_EQ(top[1].player, ana);
    EXPECT_EQ(top[2].player, bo);
    EXPECT_EQ(top[2].name, "Bo");
    EXPECT_EQ(db.top(27, 2).size(), 2u);
    EXPECT_TRUE(db.top(22, 10).empty());
}

TEST_P(StoreTest, AnAchievementUnlocksOnceAndKeepsItsFirstTime) {
    store::PlayerId ana = newPlayer("Ana");
    store::ScoreOutcome first = db.submitScore(ana, 26, 5, 1000, {"first-stars"});
    EXPECT_EQ(first.unlocked, std::vector<std::string>{"first-stars"});
    // The better score is taken, but an achievement already held is not reported again and keeps
    // its time of 1000.
    store::ScoreOutcome again = db.submitScore(ana, 26, 9, 2000, {"first-stars"});
    EXPECT_TRUE(again.unlocked.empty());
    EXPECT_EQ(db.unlock(ana, {"first-stars", "survivor"}, 3000), std::vector<std::string>{"survivor"});
    std::vector<store::Unlock> unlocks = db.achievements(ana);
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0].id, "first-stars");
    EXPECT_EQ(unlocks[0].at, 1000);
    EXPECT_EQ(unlocks[1].at, 3000);
}

TEST_P(StoreTest, ASnapshotIsWrittenOnlyOnTheVersionItWasBasedOn) {
    store::PlayerId ana = newPlayer("Ana");
    // A player without a snapshot reads as version 0 with empty data, so 0 is also the base for
    // the first write.
    EXPECT_EQ(db.snapshot(ana).version, 0);
    EXPECT_EQ(db.snapshot(ana).data, "");

    store::SnapshotOutcome first = db.putSnapshot(ana, 0, "{\"hintcount\":5}");
    EXPECT_TRUE(first.applied);
    EXPECT_EQ(first.current.version, 1);

    store::SnapshotOutcome stale = db.putSnapshot(ana, 0, "{\"hintcount\":1}");
    EXPECT_FALSE(stale.applied);
    EXPECT_EQ(stale.current.version, 1);
    EXPECT_EQ(stale.current.data, "{\"hintcount\":5}");

    // A base ahead of the stored version is refused just like a stale one; only an exact match is
    // applied.
    EXPECT_FALSE(db.putSnapshot(ana, 7, "{}").applied);
    EXPECT_TRUE(db.putSnapshot(ana, 1, "{\"hintcount\":2}").applied);
    EXPECT_EQ(db.snapshot(ana).version, 2);
    EXPECT_EQ(db.snapshot(ana).data, "{\"hintcount\":2}");
}

TEST_P(StoreTest, RacingWritersOnOneVersionApplyExactlyOnce) {
    store::PlayerId ana = newPlayer("Ana");
    constexpr int kWriters = 8;
    constexpr int kRounds = 10;
    std::vector<std::unique_ptr<store::Store>> stores;
    // Every writer has a store of its own on the same database, so the race is settled there and
    // not inside one shared object.
    for (int i = 0; i < kWriters; ++i) stores.push_back(fresh.openAnother());
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> applied{0};
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i) {
            writers.emplace_back([&, i] {
                std::string data = "{\"writer\":" + std::to_string(i) + "}";
                // The round number serves as the base version, because one write applied in each
                // round raises the version by exactly one. Two winners or none would also upset
                // the rounds that follow.
                if (stores[static_cast<std::size_t>(i)]->putSnapshot(ana, round, data).applied) ++applied;
            });
        }
        for (std::thread& writer : writers) writer.join();
        EXPECT_EQ(applied.load(), 1) << "round " << round;
    }
    EXPECT_EQ(db.snapshot(ana).version, kRounds);
}

TEST_P(StoreTest, VersusRoundsCountWinsLossesAndTheWinsBoard) {
    store::PlayerId ana = newPlayer("Ana");
    store::PlayerId bo = newPlayer("Bo");
    // The return value is the winner's new total of wins, and 0 when the winner is not a known
    // player. The known side is still counted, so Ana ends with two wins and one loss.
    EXPECT_EQ(db.recordVersus(ana, bo, 28, 1000), 1);
    EXPECT_EQ(db.recordVersus(ana, std::nullopt, 28, 1100), 2);
    EXPECT_EQ(db.recordVersus(std::nullopt, ana, 28, 1200), 0);
    EXPECT_EQ(db.player(ana)->wins, 2);
    EXPECT_EQ(db.player(ana)->losses, 1);
    EXPECT_EQ(db.player(bo)->losses, 1);
    EXPECT_EQ(db.best(ana, 28)->score, 2);
    EXPECT_FALSE(db.best(bo, 28));
}

TEST_P(StoreTest, EverythingIsThereAfterAReopenAndTheSchemaIsMigratedOnce) {
    store::PlayerId ana = newPlayer("Ana");
    db.submitScore(ana, 20, 6, 1000, {"first-stars"});
    db.putSnapshot(ana, 0, "{\"foodscore\":6}");
    // The number is taken from the SQLite list but checked on both back ends, so the two sets of
    // migrations have to end on the same version.
    int latest = store::sqliteMigrations().back().version;
    EXPECT_EQ(db.schemaVersion(), latest);

    store::Store& again = fresh.reopen();
    EXPECT_EQ(again.schemaVersion(), latest);
    EXPECT_EQ(again.playerByToken("token-Ana")->id, ana);
    EXPECT_EQ(again.best(ana, 20)->score, 6);
    EXPECT_EQ(again.achievements(ana).size(), 1u);
    EXPECT_EQ(again.snapshot(ana).version, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         storetest::backendName);

TEST(OpenStoreTest, AnotherKindOfAddressIsRefusedAndAnUnreachableServerIsUnavailable) {
    EXPECT_THROW(store::openStore("mysql://x", "/tmp"), std::invalid_argument);
    EXPECT_THROW(store::openStore("postgresql://nobody@127.0.0.1:1/none", "/tmp"), store::Unavailable);
    // No directory can be created under /proc, so even the store without a server address cannot
    // open.
    EXPECT_THROW(store::openStore("", "/proc/no-such-place"), store::Unavailable);
}

TEST(PostgresOutageTest, RequestsFailWhileTheServerIsDownAndSucceedAfter) {
    FreshStore fresh(Backend::Postgres);
    store::Store& db = fresh.get();
    store::PlayerId ana = db.createPlayer("Ana", "", "k", "t", 1).id;
    db.submitScore(ana, 20, 3, 10, {});
    storetest::cluster().stop();
    // These checks do not stop the test when they fail, so start() is still reached. The cluster
    // is shared, and later tests would find it down otherwise.
    EXPECT_THROW(db.submitScore(ana, 20, 5, 20, {}), store::Unavailable);
    EXPECT_THROW(db.snapshot(ana), store::Unavailable);
    storetest::cluster().start();
    // The same store object has to work again after the outage, without being reopened.
    EXPECT_EQ(db.submitScore(ana, 20, 5, 30, {}).best, 5);
    EXPECT_EQ(db.best(ana, 20)->score, 5);
}

}  // namespace
