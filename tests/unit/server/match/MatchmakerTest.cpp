// Quick match and invitations: first come first served, each player matched once, even with many
// threads joining at once; codes that join exactly their two players, expire and can be declined.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "bus/LocalBus.h"
#include "match/Matchmaker.h"
#include "support/server/ManualScheduler.h"

namespace drelvan::match {
namespace {

using testing::ManualScheduler;

// Runs Matchmaker on a LocalBus and a clock moved by hand, so waits of seconds and minutes cost no
// real time. Matchmaker reports in two ways: the callback passed with a call says how that call
// went, while MatchEvents, kept here as lists of names, tells of pairs, bots wanted and
// invitations that ended. Some tests call it from many threads at once, so Recorder locks in each
// handler. The tests read the lists without the lock, which is sound only once those threads have
// been joined.
class Recorder final : public MatchEvents {
public:
    void paired(const bus::Ticket& first, const bus::Ticket& second) override {
        std::lock_guard lock(mutex);
        pairs.emplace_back(first.player, second.player);
    }
    void botWanted(const bus::Ticket& waiting) override {
        std::lock_guard lock(mutex);
        bots.push_back(waiting.player);
    }
    void inviteExpired(const bus::Ticket& owner) override {
        std::lock_guard lock(mutex);
        expired.push_back(owner.player);
    }
    void inviteDeclined(const bus::Ticket& owner) override {
        std::lock_guard lock(mutex);
        declined.push_back(owner.player);
    }

    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> bots;
    std::vector<std::string> expired;
    std::vector<std::string> declined;
};

class MatchmakerTest : public ::testing::Test {
protected:
    bus::Ticket ticket(const std::string& player) { return bus::Ticket{player, "local"}; }

    std::string inviteFor(const std::string& owner) {
        std::string code;
        // The code is returned straight after the call, so this helper relies on invite running
        // its callback before it returns. An empty string stands for no code given.
        matchmaker.invite(ticket(owner),
                          [&](std::optional<std::string> given) { code = given.value_or(""); });
        return code;
    }

    // Members are built in this order and destroyed in reverse, so the scheduler, bus and events
    // handed to the matchmaker exist before it and outlive it. Keep matchmaker last.
    ManualScheduler scheduler;
    bus::LocalBus bus{&scheduler};
    Recorder events;
    // The bot is on and is wanted after 5 seconds of waiting; an invitation lives for 300 seconds.
    // The tests below advance the clock by these figures, so change them together.
    Matchmaker matchmaker{bus, scheduler,
                          MatchConfig{true, std::chrono::seconds(5), std::chrono::seconds(300)}, events};
};

TEST_F(MatchmakerTest, QuickMatchPairsInArrivalOrder) {
    std::vector<bool> queued;
    for (const char* player : {"a", "b", "c", "d", "e"}) {
        // The callback gets true when the player is left waiting and false when a waiting one was
        // there to pair with. So a waits, b takes a, c waits, d takes c, and e is left over.
        matchmaker.quick(ticket(player), [&](bool q) { queued.push_back(q); });
    }
    EXPECT_EQ(queued, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(events.pairs, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "d"}}));
}

TEST_F(MatchmakerTest, ThousandsOfSimultaneousJoinsMatchEveryPlayerExactlyOnce) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    // A matchmaker with the bot switched off, so that only players can make up the pairs.
    Matchmaker noBot{bus, scheduler, MatchConfig{false, std::chrono::seconds(5), std::chrono::seconds(300)},
                     events};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Thread and index make each name unique, such as 3-17, so a name counted twice
                // below was really matched twice.
                noBot.quick(ticket(std::to_string(t) + "-" + std::to_string(i)), [](bool) {});
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 8 threads times 500 joins give 4000 players and, as that is even, 2000 pairs with nobody
    // left over. The number of pairs alone would not show one player matched twice while another
    // was lost, hence the count for each name.
    std::map<std::string, int> seen;
    for (const auto& [first, second] : events.pairs) {
        ++seen[first];
        ++seen[second];
        EXPECT_NE(first, second);
    }
    EXPECT_EQ(events.pairs.size(), static_cast<std::size_t>(kThreads * kPerThread / 2));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const auto& [player, times] : seen) {
        ASSERT_EQ(times, 1) << player;
    }
}

TEST_F(MatchmakerTest, TheBotJoinsOnlyAPlayerStillWaitingAfterItsTime) {
    matchmaker.quick(ticket("a"), [](bool) {});
    scheduler.advance(std::chrono::seconds(4));
    EXPECT_TRUE(events.bots.empty());
    // 4 + 1 seconds reach the bot's time exactly, and that is already enough.
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(events.bots, std::vector<std::string>{"a"});

    matchmaker.quick(ticket("b"), [](bool) {});
    matchmaker.quick(ticket("c"), [](bool) {});
    // The clock goes well past b's 5 seconds, so a timer left over from b's wait would show up as
    // a second bot.
    scheduler.advance(std::chrono::seconds(10));
    EXPECT_EQ(events.bots, std::vector<std::string>{"a"}) << "b was matched with c before the bot's time";

    matchmaker.quick(ticket("d"), [](bool) {});
    matchmaker.cancelQuick("d");
    scheduler.advance(std::chrono::seconds(10));
    EXPECT_EQ(events.bots, std::vector<std::string>{"a"}) << "d left the queue";
}

TEST_F(MatchmakerTest, AnInvitationJoinsExactlyItsOwnerAndOneOfManyTakers) {
    const std::string code = inviteFor("owner");
    ASSERT_EQ(code.size(), 6u);
    for (const char c : code) {
        // The alphabet leaves out 0, 1, I, L and O, which are easily mistaken for one another.
        EXPECT_NE(std::string_view("23456789ABCDEFGHJKMNPQRSTUVWXYZ").find(c), std::string_view::npos);
    }
    // The callbacks may run on the takers' own threads, so the shared map needs a lock.
    std::mutex mutex;
    std::map<Matchmaker::Join, int> outcomes;
    std::vector<std::thread> takers;
    for (int t = 0; t < 16; ++t) {
        takers.emplace_back([&, t] {
            matchmaker.join(ticket("taker" + std::to_string(t)), code, [&](Matchmaker::Join outcome) {
                std::lock_guard lock(mutex);
                ++outcomes[outcome];
            });
        });
    }
    for (std::thread& taker : takers) {
        taker.join();
    }
    // The first taker uses the code up. The other 15 get the same answer as for a code that never
    // existed.
    EXPECT_EQ(outcomes[Matchmaker::Join::Paired], 1);
    EXPECT_EQ(outcomes[Matchmaker::Join::Unknown], 15);
    ASSERT_EQ(events.pairs.size(), 1u);
    // The owner comes first in the pair. Which taker won depends on the threads, so the second
    // name is not checked.
    EXPECT_EQ(events.pairs[0].first, "owner");
}

TEST_F(MatchmakerTest, OwnCodesUnknownCodesExpiryAndDecline) {
    const std::string code = inviteFor("owner");
    Matchmaker::Join outcome{};
    // Trying one's own code must not use it up: the same invitation is still there to expire after
    // 300 seconds below.
    matchmaker.join(ticket("owner"), code, [&](Matchmaker::Join got) { outcome = got; });
    EXPECT_EQ(outcome, Matchmaker::Join::Own);
    matchmaker.join(ticket("x"), "ZZZZZZ", [&](Matchmaker::Join got) { outcome = got; });
    EXPECT_EQ(outcome, Matchmaker::Join::Unknown);

    scheduler.advance(std::chrono::seconds(300));
    EXPECT_EQ(events.expired, std::vector<std::string>{"owner"});
    matchmaker.join(ticket("late"), code, [&](Matchmaker::Join got) { outcome = got; });
    EXPECT_EQ(outcome, Matchmaker::Join::Unknown);

    const std::string second = inviteFor("owner2");
    bool found = false;
    // The callback tells whether the code was found; the owner hears of the refusal through
    // inviteDeclined.
    matchmaker.decline("friend", second, [&](bool was) { found = was; });
    EXPECT_TRUE(found);
    EXPECT_EQ(events.declined, std::vector<std::string>{"owner2"});
    matchmaker.join(ticket("friend"), second, [&](Matchmaker::Join got) { outcome = got; });
    EXPECT_EQ(outcome, Matchmaker::Join::Unknown) << "a declined code is gone";
    // Past the declined code's full lifetime the list still holds only the first owner, so
    // declining also ended the expiry.
    scheduler.advance(std::chrono::seconds(300));
    EXPECT_EQ(events.expired, std::vector<std::string>{"owner"}) << "a declined code does not expire later";
}

}  // namespace
}  // namespace drelvan::match
