// Redis going away and coming back: every answer arrives (a refusal while it is away), nothing
// crashes, and the frames of the rooms reach their seats once and in order when it is back.
#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "bus/RedisUrl.h"

namespace drelvan::testing {
namespace {

TEST(RedisOutage, AnswersRefuseWhileAwayAndFramesArriveOnceItIsBack) {
    RedisServer redis;
    RedisNode node(redis);
    bus::Bus& bus = node.bus();
    Recorder seat;
    bus::Subscription subscription = bus.streams().subscribe("room", 0, 0, seat.sink());
    bus.streams().append("room", 0, 1, "before");
    ASSERT_EQ(seat.waitFor(1).size(), 1u);

    redis.command({"SAVE"});
    redis.kill();
    EXPECT_FALSE(await<std::optional<bus::Ticket>>([&](auto done) {
        bus.queue().join(bus::Ticket{"p", bus.node()}, done);
    }));
    EXPECT_FALSE(await<bool>([&](auto done) { bus.queue().leave("p", done); }))
        << "never reported gone from the queue it may still be in";
    EXPECT_FALSE(await<bool>([&](auto done) {
        bus.invites().create("STU234", bus::Ticket{"p", bus.node()}, 60s, done);
    }));
    EXPECT_FALSE(
        await<bus::InviteBoard::Taken>([&](auto done) { bus.invites().take("STU234", "q", done); }).owner);
    bus.presence().online(bus::Ticket{"p", bus.node()});
    EXPECT_EQ(await<bus::Presence::Figures>([&](auto done) { bus.presence().figures(done); }).playersOnline,
              1u)
        << "this process's own figures";
    bus.streams().append("room", 0, 2, "while away 1");
    bus.streams().append("room", 0, 3, "while away 2");

    // Redis comes back with what it had saved; the process gives it what it took meanwhile.
    redis.start();
    const auto frames = seat.waitFor(3);
    EXPECT_EQ(frames, (std::vector<Frame>{{1, "before"}, {2, "while away 1"}, {3, "while away 2"}}));
    EXPECT_FALSE(await<std::optional<bus::Ticket>>([&](auto done) {
        bus.queue().join(bus::Ticket{"p", bus.node()}, done);
    }));
    subscription.cancel();
}

TEST(RedisOutage, NoRedisAtAllIsAClearRefusal) {
    boost::asio::io_context io;
    bus::RedisBus bus(io, bus::RedisAddress{"127.0.0.1", freeLoopbackPort()});
    EXPECT_FALSE(bus.start(300ms));
}

TEST(RedisUrl, OnlyHostAndPort) {
    struct Case {
        const char* url;
        const char* host;  // null: refused
        std::uint16_t port;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", "127.0.0.1", 6380},
        {"redis://localhost", "localhost", 6379},
        {"redis://cache.example:7000/", "cache.example", 7000},
        {"redis://[::1]:6390", "::1", 6390},
        {"rediss://127.0.0.1:6380", nullptr, 0},
        {"http://127.0.0.1:6380", nullptr, 0},
        {"redis://", nullptr, 0},
        {"redis://host:", nullptr, 0},
        {"redis://host:0", nullptr, 0},
        {"redis://host:65536", nullptr, 0},
        {"redis://host:12ab", nullptr, 0},
        {"redis://user:secret@host:6379", nullptr, 0},
        {"redis://host:6379/2", nullptr, 0},
        {"redis://ho st:6379", nullptr, 0},
        {"redis://[::1", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto address = bus::parseRedisUrl(c.url);
        if (c.host == nullptr) {
            EXPECT_FALSE(address);
        } else {
            ASSERT_TRUE(address);
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
        }
    }
}

}  // namespace
}  // namespace drelvan::testing
