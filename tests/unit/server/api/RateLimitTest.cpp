// RateLimitTest.cpp: one remote address (an IPv6 one by its /64) gets a budget of /api/
// requests and a smaller one of sign-ins; a flood gets 429 and changes nothing, other addresses and normal
// play never notice.
#include <gtest/gtest.h>

#include <chrono>

#include "api/ApiFixture.h"
#include "api/RateLimits.h"
#include "support/server/ManualScheduler.h"

namespace {

using apitest::Answer;
using namespace std::chrono_literals;

// Checks the request budgets with a clock moved by hand, so refills need no real waiting. The
// fixture's send() asks the limits first and passes a request on to the API only when they let it
// through; allowed() asks the limits alone, but spends the budget just the same. The tests at the
// end call the bucket table and the address functions directly, which decide when a flood is
// reported and whose budget a request spends.
class RateLimitTest : public ::testing::Test {
protected:
    /** The request through the budgets, then the API, as the server's route does. */
    Answer send(const std::string& remote, const std::string& method, const std::string& target,
                const std::string& body = "") {
        http::Request request;
        request.method = method;
        request.path = target;
        request.remote = remote;
        if (!body.empty()) request.headers.emplace_back("content-type", "application/json");
        // A refused request stops here and never reaches the API, which is why it cannot change
        // the store.
        if (std::optional<http::Response> refused = limits.refuse(request)) {
            Answer answer;
            answer.status = refused->status;
            answer.raw = refused->body;
            // Holds the value of the latest refusal; a request that passes does not clear it.
            retryAfter = std::string(http::headerOf(*refused, "Retry-After"));
            return answer;
        }
        return api.send(method, target, body);
    }

    /** Whether the budgets let the request through (the API is not asked). */
    bool allowed(const std::string& remote, const std::string& path) {
        http::Request request;
        request.method = "POST";
        request.path = path;
        request.remote = remote;
        return !limits.refuse(request);
    }

    apitest::ApiFixture api;
    // Moves the budgets only. The API's own time is api.now, which advance() does not touch.
    drelvan::testing::ManualScheduler clock;
    api::RateLimits limits{clock};
    std::string retryAfter;
};

TEST_F(RateLimitTest, AFloodFromOneAddressGets429UntilItsBudgetRefills) {
    // The burst and the refill come from the default rules, so the test follows them when they
    // change.
    const api::RateLimitRules rules;
    const int burst = static_cast<int>(rules.perAddress.burst);
    for (int i = 0; i < burst; ++i) {
        ASSERT_EQ(send("10.0.0.1:4000", "GET", "/api/leaderboards/20").status, 200) << i;
    }
    Answer refused = send("10.0.0.1:4000", "GET", "/api/leaderboards/20");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.raw.find("\"too-many\""), std::string::npos) << refused.raw;
    EXPECT_EQ(retryAfter, "1");
    EXPECT_EQ(send("10.0.0.1:4001", "GET", "/api/leaderboards/20").status, 429)
        << "another connection, same address";
    EXPECT_EQ(send("10.0.0.2:4000", "GET", "/api/leaderboards/20").status, 200) << "another address";

    // One second gives back perSecond requests, not a whole burst, so the one after them is
    // refused. The refusals above cost nothing, or fewer would pass now.
    clock.advance(1s);
    const int refill = static_cast<int>(rules.perAddress.perSecond);
    for (int i = 0; i < refill; ++i) {
        EXPECT_EQ(send("10.0.0.1:4000", "GET", "/api/leaderboards/20").status, 200) << i;
    }
    EXPECT_EQ(send("10.0.0.1:4000", "GET", "/api/leaderboards/20").status, 429);
}

TEST_F(RateLimitTest, SignInsHaveASmallerBudgetAndARefusedOneCreatesNobody) {
    const int burst = static_cast<int>(api::RateLimitRules{}.signInsPerAddress.burst);
    for (int i = 0; i < burst; ++i) {
        ASSERT_EQ(send("[2001:db8::1]:5000", "POST", "/api/signin", R"({"name":"P"})").status, 200) << i;
    }
    EXPECT_EQ(send("[2001:db8::1]:5001", "POST", "/api/signin", R"({"name":"P"})").status, 429);
    // One sign-in comes back every 6 seconds, so this is the full wait from an empty budget.
    EXPECT_EQ(retryAfter, "6");
    // Each accepted sign-in made a player and the refused one did not.
    EXPECT_EQ(api.services.playerCount(), burst);
    EXPECT_EQ(send("[2001:db8::1]:5000", "GET", "/api/leaderboards/20").status, 200)
        << "other requests keep their own budget";

    clock.advance(6s);
    EXPECT_EQ(send("[2001:db8::1]:5000", "POST", "/api/signin", R"({"name":"P"})").status, 200);
    EXPECT_EQ(api.services.playerCount(), burst + 1);
}

TEST_F(RateLimitTest, NormalPlayNeverMeetsTheLimits) {
    struct Case {
        const char* what;
        int players;                     // behind one address
        std::chrono::milliseconds word;  // each player finishes a word this often
        int words;
    };
    // A word sends two scores (its category and the sum) and a snapshot; every tenth word the
    // player opens the achievements page (one more request).
    const Case cases[] = {
        {"one player, a word every 2 s, for 10 minutes", 1, 2000ms, 300},
        {"a household of four behind one router, a word every 4 s each", 4, 4000ms, 150},
    };
    int address = 0;
    for (const Case& c : cases) {
        const std::string remote = "192.0.2." + std::to_string(++address) + ":6000";
        for (int p = 0; p < c.players; ++p) {
            EXPECT_TRUE(allowed(remote, "/api/signin")) << c.what;
        }
        for (int w = 0; w < c.words; ++w) {
            // Words are counted per address, not per player. Four players with a word every 4000
            // ms make one every 1000 ms, so 150 words take 150 s at three requests a second. The
            // single player's 300 words at 2000 ms take the 10 minutes.
            clock.advance(c.word / c.players);
            for (const char* path : {"/api/scores", "/api/scores", "/api/snapshot"}) {
                EXPECT_TRUE(allowed(remote, path)) << c.what << ", word " << w;
            }
            if (w % 10 == 0) {
                EXPECT_TRUE(allowed(remote, "/api/me")) << c.what;
            }
        }
    }
}

TEST_F(RateLimitTest, TheAddressTableStaysBounded) {
    api::RateLimitRules rules;
    // Small enough to fill the table with three requests.
    rules.maxAddresses = 3;
    api::RateLimits small(clock, rules);
    auto take = [&](const std::string& remote) {
        http::Request request;
        request.path = "/api/me";
        request.remote = remote;
        return !small.refuse(request);
    };
    for (const char* remote : {"10.1.0.1:1", "10.1.0.2:1", "10.1.0.3:1"}) {
        EXPECT_TRUE(take(remote));
    }
    // A new address is turned away when the table is full, rather than pushing out one whose
    // budget is still partly spent.
    EXPECT_FALSE(take("10.1.0.4:1")) << "no room while every address is recent";
    EXPECT_EQ(small.addressesFollowed(), 3u);
    // Burst divided by refill rate is the time an empty budget takes to fill.
    clock.advance(
        std::chrono::seconds(static_cast<int>(rules.perAddress.burst / rules.perAddress.perSecond)));
    EXPECT_TRUE(take("10.1.0.4:1")) << "idle addresses, their budgets full again, are forgotten";
    // All three old entries went at once, leaving the new address alone.
    EXPECT_EQ(small.addressesFollowed(), 1u);
}

TEST(RateLimitBuckets, AFloodThatGoesOnIsReportedOnceUntilItStops) {
    // A burst of 60, refilled at 10 a second. Over 10 s about 60 + 100 of the 400 requests pass,
    // so some 240 are refused.
    const api::Budget budget{60, 10};
    api::BucketTable table(budget, 10);
    drelvan::core::Clock::time_point now{};
    int refused = 0;
    int reported = 0;
    for (int i = 0; i < 400; ++i) {  // 40 a second for 10 s: one in four gets through once the burst is spent
        now += 25ms;
        api::Taken taken = table.take("flooder", now);
        refused += taken.allowed ? 0 : 1;
        reported += taken.firstRefused ? 1 : 0;
    }
    EXPECT_GT(refused, 200);
    // Requests that slip through during the flood do not start a new report.
    EXPECT_EQ(reported, 1);
    now += 6s;  // quiet until the budget is full again
    // Six seconds at 10 a second restore all 60. These 61 requests share one instant, so the last
    // is refused and reported.
    for (int i = 0; i <= 60; ++i) reported += table.take("flooder", now).firstRefused ? 1 : 0;
    EXPECT_EQ(reported, 2) << "a new flood is reported again";
}

TEST(RateLimitAddress, ThePortIsNotPartOfTheAddress) {
    // An IPv6 address also loses the brackets that kept it apart from the port.
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.9:51000", "203.0.113.9"}, {"[2001:db8::7]:443", "2001:db8::7"}, {"", ""}};
    for (const auto& [remote, address] : cases) {
        EXPECT_EQ(api::addressOf(remote), address) << remote;
    }
}

TEST(RateLimitAddress, AnIPv6AddressSpendsTheBudgetOfItsSlash64) {
    // The key keeps the first four groups, so 2001:db8:1:2::1 and the longer address above it
    // share a budget while 2001:db8:1:3::1 does not. An IPv4 address mapped into IPv6 is unwrapped
    // first; otherwise all of them would fall under ::/64 and share one budget.
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.9", "203.0.113.9"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"::ffff:198.51.100.7", "198.51.100.7"},
        {"fe80::1%eth0", "fe80::1%eth0"},  // not an address inet_pton reads: kept as it came
        {"not an address", "not an address"},
        {"", ""}};
    for (const auto& [address, key] : cases) {
        EXPECT_EQ(api::budgetKeyOf(address), key) << address;
    }
}

TEST_F(RateLimitTest, AddressesOfOneIPv6Slash64ShareOneBudget) {
    const int burst = static_cast<int>(api::RateLimitRules{}.signInsPerAddress.burst);
    for (int i = 0; i < burst; ++i) {
        // Each sign-in uses another address, so the burst runs out only if they are counted
        // together.
        ASSERT_TRUE(allowed("[2001:db8:5:6::" + std::to_string(i + 1) + "]:5000", "/api/signin")) << i;
    }
    EXPECT_FALSE(allowed("[2001:db8:5:6:ffff::1]:5000", "/api/signin")) << "another address of the same /64";
    EXPECT_TRUE(allowed("[2001:db8:5:7::1]:5000", "/api/signin")) << "the next /64 has its own budget";
}

}  // namespace
