// The bus's contract, held by the in-process bus and by the Redis one alike.
#include <gtest/gtest.h>

#include "BusTestSupport.h"

namespace drelvan::testing {
namespace {

struct LocalSide {
    bus::Bus& bus() { return local; }
    bus::LocalBus local;
};

struct RedisSide {
    bus::Bus& bus() { return node.bus(); }
    RedisServer redis;
    RedisNode node{redis};
};

template <class Side>
class BusContract : public ::testing::Test {
protected:
    bus::Bus& bus() { return side_.bus(); }
    std::optional<bus::Ticket> join(const std::string& player) {
        return await<std::optional<bus::Ticket>>([&](auto done) {
            bus().queue().join(bus::Ticket{player, bus().node()}, done);
        });
    }
    bool leave(const std::string& player) {
        return await<bool>([&](auto done) { bus().queue().leave(player, done); });
    }
    bool create(const std::string& code, const std::string& owner, core::Duration lifetime = 60s) {
        return await<bool>([&](auto done) {
            bus().invites().create(code, bus::Ticket{owner, bus().node()}, lifetime, done);
        });
    }
    std::optional<bus::Ticket> take(const std::string& code, const std::string& taker = "taker") {
        return await<bus::InviteBoard::Taken>([&](auto done) { bus().invites().take(code, taker, done); })
            .owner;
    }
    bool ownCode(const std::string& code, const std::string& taker) {
        return await<bus::InviteBoard::Taken>([&](auto done) { bus().invites().take(code, taker, done); })
            .own;
    }
    bool withdraw(const std::string& code, const std::string& owner) {
        return await<bool>([&](auto done) { bus().invites().withdraw(code, owner, done); });
    }
    bus::Presence::Figures figures() {
        return await<bus::Presence::Figures>([&](auto done) { bus().presence().figures(done); });
    }
    void appendAll(const std::string& room, int seat, const std::vector<Frame>& frames) {
        for (const Frame& frame : frames) {
            bus().streams().append(room, seat, frame.seq, frame.bytes);
        }
    }

    Side side_;
};

using Sides = ::testing::Types<LocalSide, RedisSide>;
TYPED_TEST_SUITE(BusContract, Sides);

TYPED_TEST(BusContract, QueuePairsTheOneWaitingLongestOnceEach) {
    EXPECT_FALSE(this->join("a"));
    EXPECT_FALSE(this->join("a")) << "a player already waiting is not queued twice";
    const auto first = this->join("b");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->player, "a");
    EXPECT_EQ(first->node, this->bus().node());
    EXPECT_FALSE(this->join("c"));
    const auto second = this->join("d");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->player, "c");
    EXPECT_FALSE(this->join("e"));
    EXPECT_TRUE(this->leave("e"));
    EXPECT_FALSE(this->leave("e")) << "gone already";
    EXPECT_FALSE(this->leave("c")) << "matched already";
    EXPECT_FALSE(this->join("f")) << "e left: f waits";
}

TYPED_TEST(BusContract, AnInvitationJoinsItsOwnerOnce) {
    EXPECT_TRUE(this->create("ABC234", "owner"));
    EXPECT_FALSE(this->create("ABC234", "other")) << "a code in use";
    EXPECT_TRUE(this->ownCode("ABC234", "owner")) << "its owner cannot take it";
    const auto owner = this->take("ABC234");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->player, "owner");
    EXPECT_FALSE(this->take("ABC234")) << "taken once";
    EXPECT_FALSE(this->take("ZZZZZZ")) << "unknown";

    EXPECT_TRUE(this->create("DEF567", "owner"));
    EXPECT_FALSE(this->withdraw("DEF567", "other")) << "only its owner withdraws it";
    EXPECT_TRUE(this->withdraw("DEF567", "owner"));
    EXPECT_FALSE(this->take("DEF567"));
}

TYPED_TEST(BusContract, AnInvitationPastItsLifetimeIsGone) {
    EXPECT_TRUE(this->create("GHJ789", "owner", 5ms));
    // Waiting past the lifetime cannot race: time only moves on.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(this->take("GHJ789"));
    EXPECT_TRUE(this->create("GHJ789", "next")) << "the code is free again";
}

TYPED_TEST(BusContract, PresenceCountsPlayersAndRooms) {
    auto& presence = this->bus().presence();
    presence.online(bus::Ticket{"a", this->bus().node()});
    presence.online(bus::Ticket{"b", this->bus().node()});
    presence.online(bus::Ticket{"b", this->bus().node()});
    presence.roomOpened("r1");
    auto figures = this->figures();
    EXPECT_EQ(figures.playersOnline, 2u);
    EXPECT_EQ(figures.roomsPlaying, 1u);
    presence.offline("a");
    presence.roomClosed("r1");
    figures = this->figures();
    EXPECT_EQ(figures.playersOnline, 1u);
    EXPECT_EQ(figures.roomsPlaying, 0u);
}

TYPED_TEST(BusContract, AStreamHandsWhatWasMissedThenWhatComes) {
    auto& streams = this->bus().streams();
    this->appendAll("room1", 0, numbered(1, 3));
    Recorder late;
    bus::Subscription subscription = streams.subscribe("room1", 0, 1, late.sink());
    EXPECT_EQ(late.waitFor(2), numbered(2, 3));
    this->appendAll("room1", 0, numbered(4, 4));
    EXPECT_EQ(late.waitFor(3), numbered(2, 4));

    streams.append("room1", 0, 4, "a forged fourth");
    streams.append("room1", 0, 7, "a gap");
    streams.append("room1", 1, 1, "the other seat's first");
    this->appendAll("room1", 0, numbered(5, 5));
    EXPECT_EQ(late.waitFor(4), numbered(2, 5)) << "only the next number is taken, per seat";

    subscription.cancel();
    this->appendAll("room1", 0, numbered(6, 6));
    Recorder fresh;
    bus::Subscription again = streams.subscribe("room1", 0, 0, fresh.sink());
    EXPECT_EQ(fresh.waitFor(6), numbered(1, 6));
    EXPECT_EQ(late.now(), numbered(2, 5)) << "nothing after cancel";
    again.cancel();

    streams.drop("room1");
    this->appendAll("room1", 0, numbered(1, 1));
    Recorder afterDrop;
    bus::Subscription third = streams.subscribe("room1", 0, 0, afterDrop.sink());
    EXPECT_EQ(afterDrop.waitFor(1), numbered(1, 1)) << "a dropped room starts over";
    third.cancel();
}

TYPED_TEST(BusContract, BytesOfEveryKindAreDataNotCommands) {
    const std::vector<std::string> hostile{std::string("\0\x01\xff", 3),
                                           "A B\r\nFLUSHALL\r\n",
                                           "*1\r\n$8\r\nFLUSHALL\r\n",
                                           "'); redis.call('FLUSHALL') --",
                                           ":",
                                           "0-1",
                                           std::string(4096, 'x')};
    int room = 0;
    for (const std::string& text : hostile) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_TRUE(this->create(text, text));
        const auto owner = this->take(text);
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->player, text);

        EXPECT_FALSE(this->join(text));
        const auto partner = this->join("after");
        ASSERT_TRUE(partner);
        EXPECT_EQ(partner->player, text);

        const std::string id = "hostile" + std::to_string(room++);
        Recorder recorder;
        bus::Subscription subscription = this->bus().streams().subscribe(id, 1, 0, recorder.sink());
        this->bus().streams().append(id, 1, 1, text);
        this->bus().streams().append(id, 1, 2, text + text);
        EXPECT_EQ(recorder.waitFor(2), (std::vector<Frame>{{1, text}, {2, text + text}}));
        subscription.cancel();
    }
    EXPECT_TRUE(this->create("STILL1", "owner")) << "nothing was flushed";
    EXPECT_TRUE(this->take("STILL1"));
}

}  // namespace
}  // namespace drelvan::testing
