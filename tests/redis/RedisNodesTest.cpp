// Several processes on one Redis: they share one queue, one set of invitations, one presence and
// the rooms' streams.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "BusTestSupport.h"
#include "bus/RedisKeys.h"

namespace drelvan::testing {
namespace {

class RedisNodes : public ::testing::Test {
protected:
    RedisServer redis_;
    RedisNode a_{redis_};
    RedisNode b_{redis_};

    static std::optional<bus::Ticket> join(bus::Bus& bus, const std::string& player) {
        return await<std::optional<bus::Ticket>>([&](auto done) {
            bus.queue().join(bus::Ticket{player, bus.node(), "profile of " + player}, done);
        });
    }
};

// One queue and one set of codes over every process: the ticket names the process that must seat
// the player, and carries what a room elsewhere needs to know of it.
TEST_F(RedisNodes, PlayersOfDifferentProcessesArePairedAndCodesAreOneSet) {
    EXPECT_FALSE(join(a_.bus(), "a1"));
    const auto partner = join(b_.bus(), "b1");
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->player, "a1");
    EXPECT_EQ(partner->node, a_.bus().node());
    EXPECT_EQ(partner->profile, "profile of a1");
    EXPECT_NE(a_.bus().node(), b_.bus().node());

    auto create = [](bus::Bus& bus, const std::string& owner) {
        return await<bool>([&](auto done) {
            bus.invites().create("KMN234", bus::Ticket{owner, bus.node(), "profile of " + owner}, 60s, done);
        });
    };
    auto take = [](bus::Bus& bus, const std::string& taker) {
        return await<bus::InviteBoard::Taken>([&](auto done) { bus.invites().take("KMN234", taker, done); });
    };
    EXPECT_TRUE(create(a_.bus(), "host"));
    EXPECT_FALSE(create(b_.bus(), "other")) << "a code is unique over every process";
    EXPECT_TRUE(take(a_.bus(), "host").own);
    const auto elsewhere = take(b_.bus(), "guest-on-b");
    ASSERT_TRUE(elsewhere.owner) << "a player of any process takes it";
    EXPECT_EQ(elsewhere.owner->player, "host");
    EXPECT_EQ(elsewhere.owner->node, a_.bus().node());
    EXPECT_EQ(elsewhere.owner->profile, "profile of host");
    EXPECT_FALSE(take(a_.bus(), "late").owner) << "taken once";
}

TEST_F(RedisNodes, ManySimultaneousJoinsOnTwoProcessesPairEveryPlayerOnce) {
    constexpr int kPlayers = 2000;
    constexpr int kThreads = 8;
    std::mutex mutex;
    std::map<std::string, int> seen;  // player -> times paired
    int across = 0;                   // pairs of players of different processes
    std::atomic<int> answers = 0;
    std::promise<void> all;
    auto onAnswer = [&](const std::string& arriving, const std::optional<bus::Ticket>& partner) {
        if (partner) {
            std::lock_guard lock(mutex);
            ++seen[arriving];
            ++seen[partner->player];
            if (arriving[0] != partner->player[0]) {
                ++across;
            }
        }
        if (++answers == kPlayers) {
            all.set_value();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < kPlayers; i += kThreads) {
                const bool onA = i % 2 == 0;
                bus::Bus& bus = onA ? a_.bus() : b_.bus();
                const std::string player = (onA ? "a" : "b") + std::to_string(i);
                bus.queue().join(
                    bus::Ticket{player, bus.node()},
                    [&, player](std::optional<bus::Ticket> partner) { onAnswer(player, partner); });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(all.get_future().wait_for(kAnswerDeadline), std::future_status::ready);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kPlayers));
    for (const auto& [player, times] : seen) {
        EXPECT_EQ(times, 1) << player;
    }
    EXPECT_GT(across, 0);
    EXPECT_EQ(redis_.command({"LLEN", bus::keys::kQueue}), std::vector<std::string>{"0"});
}

TEST_F(RedisNodes, AStoppedProcesssWaitingPlayersAreNeverPaired) {
    EXPECT_FALSE(join(a_.bus(), "waiting"));
    const std::string live = bus::keys::node(a_.bus().node());
    const auto ttl = redis_.command({"PTTL", live});
    ASSERT_EQ(ttl.size(), 1u);
    EXPECT_GT(std::stoll(ttl[0]), 0) << "a process that dies leaves a live key that expires";
    a_.bus().stop();
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    while (redis_.command({"EXISTS", live}) != std::vector<std::string>{"0"} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(join(b_.bus(), "arriving")) << "the one waiting on the stopped process is passed over";
    EXPECT_EQ(redis_.command({"LRANGE", bus::keys::kQueue, "0", "-1"}), std::vector<std::string>{"arriving"});
}

TEST_F(RedisNodes, ASeatsStreamIsServedByAnyProcess) {
    Recorder onB;
    bus::Subscription subscription = b_.bus().streams().subscribe("shared", 1, 0, onB.sink());
    const auto frames = numbered(1, 200);
    for (const Frame& frame : frames) {
        a_.bus().streams().append("shared", 1, frame.seq, frame.bytes);
    }
    EXPECT_EQ(onB.waitFor(frames.size()), frames);

    Recorder resumedOnA;
    bus::Subscription resumed = a_.bus().streams().subscribe("shared", 1, 150, resumedOnA.sink());
    EXPECT_EQ(resumedOnA.waitFor(50), numbered(151, 200));
    subscription.cancel();
    resumed.cancel();
}

TEST_F(RedisNodes, PresenceIsTheSumOfEveryProcess) {
    a_.bus().presence().online(bus::Ticket{"x", a_.bus().node()});
    b_.bus().presence().online(bus::Ticket{"y", b_.bus().node()});
    b_.bus().presence().roomOpened("room");
    // Each process's writes are ordered on its own connection: once b answered, they are in.
    await<bus::Presence::Figures>([&](auto done) { b_.bus().presence().figures(done); });
    const auto figures = await<bus::Presence::Figures>([&](auto done) { a_.bus().presence().figures(done); });
    EXPECT_EQ(figures.playersOnline, 2u);
    EXPECT_EQ(figures.roomsPlaying, 1u);
}

TEST(RedisLifetimes, WhatEndsExpires) {
    RedisServer redis;
    RedisNode node(redis);
    node.bus().streams().append("ending", 0, 1, "x");
    node.bus().presence().online(bus::Ticket{"p", node.bus().node()});
    await<bool>([&](auto done) {
        node.bus().invites().create("PQR234", bus::Ticket{"p", node.bus().node()}, 60s, done);
    });
    Recorder recorder;
    bus::Subscription subscription = node.bus().streams().subscribe("ending", 0, 0, recorder.sink());
    ASSERT_EQ(recorder.waitFor(1).size(), 1u);
    for (const std::string& key : {bus::keys::stream("ending", 0), bus::keys::invite("PQR234")}) {
        const auto ttl = redis.command({"PTTL", key});
        ASSERT_EQ(ttl.size(), 1u) << key;
        EXPECT_GT(std::stoll(ttl[0]), 0) << key << " expires";
    }
    node.bus().streams().drop("ending");
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    while (redis.command({"EXISTS", bus::keys::stream("ending", 0)}) != std::vector<std::string>{"0"} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(redis.command({"EXISTS", bus::keys::stream("ending", 0)}), std::vector<std::string>{"0"});
    subscription.cancel();
}

}  // namespace
}  // namespace drelvan::testing
