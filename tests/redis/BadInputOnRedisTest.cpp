// Bad input to a server on Redis gets the answers it gets from a server on its own: the same
// close codes and errors, case by case.
#include <gtest/gtest.h>

#include <functional>

#include "RedisServer.h"
#include "support/server/ServerProcess.h"
#include "support/server/TestPlayer.h"

namespace drelvan::testing {
namespace {

using proto::HostCode;

// What the server did with the input: "closed CODE", or the first text it answered.
std::string outcome(client::PlayClient& client) {
    for (;;) {
        const client::Received got = client.receive(kWait);
        switch (got.kind) {
            case client::Received::Kind::Closed:
                return "closed " + std::to_string(got.closeCode);
            case client::Received::Kind::Text:
                if (got.data.find("\"error\"") != std::string::npos ||
                    got.data.find("\"resumed\"") != std::string::npos) {
                    return got.data;
                }
                break;
            case client::Received::Kind::Binary:
                break;
            case client::Received::Kind::TimedOut:
                return "nothing";
        }
    }
}

// Two players in a room past 'b'; the first one's client, for the input.
void inARoom(std::uint16_t port, const std::function<void(TestPlayer&)>& input, std::string& out) {
    TestPlayer first(port, "Ann");
    TestPlayer second(port, "Bo");
    first.send(R"({"t":"quick"})");
    second.send(R"({"t":"quick"})");
    first.matched();
    second.matched();
    first.frame();
    EXPECT_EQ(first.message(), "b");
    input(first);
    out = outcome(first.client());
}

struct Case {
    const char* name;
    std::function<std::string(std::uint16_t port)> run;
    const char* expected;  // a prefix of the outcome
};

std::vector<Case> cases() {
    return {
        {"malformed JSON",
         [](std::uint16_t port) {
             TestPlayer player(port, "Ann");
             player.send("{\"t\":");
             return outcome(player.client());
         },
         "closed 1008"},
        {"a relay frame outside a room",
         [](std::uint16_t port) {
             TestPlayer player(port, "Ann");
             player.relay(HostCode::Key, 1, 1);
             return outcome(player.client());
         },
         "closed 1008"},
        {"an unknown seat resumed",
         [](std::uint16_t port) {
             client::PlayClient raw("127.0.0.1", port);
             raw.sendText(R"({"t":"resume","seat":"00112233445566778899aabbccddeeff","room":"r","last":0})");
             return outcome(raw);
         },
         "closed 1008"},
        {"an unknown invitation code",
         [](std::uint16_t port) {
             TestPlayer player(port, "Ann");
             player.send(R"({"t":"join","code":"ZZZZZZ"})");
             return outcome(player.client());
         },
         R"({"error":"unknown-code")"},
        {"a forged sequence number",
         [](std::uint16_t port) {
             std::string out;
             inARoom(
                 port,
                 [](TestPlayer& p) {
                     p.setSent(4);
                     p.relay(HostCode::WordOffer, 'c', 3);
                 },
                 out);
             return out;
         },
         "closed 1008"},
        {"a replayed sequence number",
         [](std::uint16_t port) {
             std::string out;
             inARoom(
                 port,
                 [](TestPlayer& p) {
                     p.relay(HostCode::WordOffer, 'c', 3);
                     p.setSent(0);
                     p.relay(HostCode::CategoryOffer, 20);
                 },
                 out);
             return out;
         },
         "closed 1008"},
    };
}

TEST(BadInputOnRedis, GetsTheAnswersOfTheServerOnItsOwn) {
    RedisServer redis;
    ServerProcess alone({"--no-bot"});
    ServerProcess onRedis({"--no-bot", "--redis", redis.url()});
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.run(alone.port());
        EXPECT_EQ(expected.rfind(c.expected, 0), 0u) << expected;
        EXPECT_EQ(c.run(onRedis.port()), expected);
    }
    EXPECT_EQ(alone.stop(), 0);
    EXPECT_EQ(onRedis.stop(), 0);
}

}  // namespace
}  // namespace drelvan::testing
