// SnapshotTest.cpp: one snapshot per player, written only on the version it was based on.
#include <gtest/gtest.h>

#include "api/ApiFixture.h"

namespace {

using apitest::Answer;
using apitest::ApiFixture;

// Checks over HTTP that a snapshot write names the version it started from in "base", is accepted
// only while that version is still the stored one, and then moves it up by one. put builds such a
// body; the game data travels as JSON text inside a string, not as a nested object. Each test
// makes its own ApiFixture and signs up its players first, because requests without a token are
// refused.
std::string put(long long base, const std::string& data) {
    Json::Value body;
    body["base"] = Json::Int64(base);
    body["data"] = data;
    Json::StreamWriterBuilder writer;
    return Json::writeString(writer, body);
}

TEST(SnapshotTest, AStaleWriteIsRefusedWithWhatIsStored) {
    ApiFixture api;
    std::string phone = api.signUp("Ana")["token"].asString();
    // A player who has never written reads version 0 and empty data, not an error, so 0 is the
    // base of a first write.
    Answer empty = api.send("GET", "/api/snapshot", "", phone);
    EXPECT_EQ(empty.body["version"].asInt(), 0);
    EXPECT_EQ(empty.body["data"].asString(), "");

    Answer first = api.send("PUT", "/api/snapshot", put(0, R"({"foodscore":6,"hintcount":5})"), phone);
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(first.body["version"].asInt(), 1);

    // The stored version is 1 by now, so base 0 is stale. The 409 answer carries the stored
    // version and data, which is enough to retry without another GET.
    Answer stale = api.send("PUT", "/api/snapshot", put(0, R"({"foodscore":2})"), phone);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.body["version"].asInt(), 1);
    EXPECT_EQ(stale.body["data"].asString(), R"({"foodscore":6,"hintcount":5})");

    // Base 1 matches, so the write is taken. It replaces the data whole: hintcount is gone
    // afterwards, not merged in.
    EXPECT_EQ(api.send("PUT", "/api/snapshot", put(1, R"({"foodscore":8})"), phone).body["version"].asInt(),
              2);
    EXPECT_EQ(api.send("GET", "/api/snapshot", "", phone).body["data"].asString(), R"({"foodscore":8})");
}

TEST(SnapshotTest, EachPlayerSeesOnlyItsOwnSnapshot) {
    ApiFixture api;
    std::string ana = api.signUp("Ana")["token"].asString();
    std::string bo = api.signUp("Bo")["token"].asString();
    api.send("PUT", "/api/snapshot", put(0, R"({"multiwin":3})"), ana);
    EXPECT_EQ(api.send("GET", "/api/snapshot", "", bo).body["version"].asInt(), 0);
    EXPECT_EQ(api.send("GET", "/api/snapshot").status, 401);
    // The refused 9 must leave no trace; the last check still reads 3.
    EXPECT_EQ(api.send("PUT", "/api/snapshot", put(0, R"({"multiwin":9})")).status, 401);
    EXPECT_EQ(api.send("GET", "/api/snapshot", "", ana).body["data"].asString(), R"({"multiwin":3})");
}

TEST(SnapshotTest, MalformedWritesAreRefusedAndChangeNothing) {
    ApiFixture api;
    std::string token = api.signUp("Ana")["token"].asString();
    api.send("PUT", "/api/snapshot", put(0, R"({"hintcount":5})"), token);
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* error;
    };
    // Bodies meant to fail on their data carry base 1, the stored version, so none can be refused
    // as stale instead. 18446744073709551616 is 2^64, one more than 64 unsigned bits hold. The
    // oversized data is 13 + 4100 + 1 = 4114 bytes against 4096, and as its long number would also
    // be a bad member, the 413 shows that size is judged first.
    const Case cases[] = {
        {"data not JSON", put(1, "{hint"), 400, "bad-snapshot"},
        {"data an array", put(1, "[1,2]"), 400, "bad-snapshot"},
        {"a member that is text", put(1, R"({"hintcount":"5"})"), 400, "bad-snapshot"},
        {"a member that is a fraction", put(1, R"({"hintcount":1.5})"), 400, "bad-snapshot"},
        {"a member past 64 bits", put(1, R"({"raretime":18446744073709551616})"), 400, "bad-snapshot"},
        {"a repeated member", put(1, R"({"hintcount":1,"hintcount":2})"), 400, "bad-snapshot"},
        {"data over 4 KiB", put(1, R"({"a":1,"pad":)" + std::string(4100, '1') + "}"), 413, "too-large"},
        {"a negative base", put(-1, "{}"), 400, "bad-base"},
        {"no base", R"({"data":"{}"})", 400, "malformed"},
        {"data not a string", R"({"base":1,"data":{"hintcount":1}})", 400, "malformed"},
    };
    for (const Case& c : cases) {
        Answer answer = api.send("PUT", "/api/snapshot", c.body, token);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.raw;
        EXPECT_EQ(answer.body["error"].asString(), c.error) << c.what;
    }
    // Version 1 and the first data together show that no refused write was stored, even in part.
    Answer stored = api.send("GET", "/api/snapshot", "", token);
    EXPECT_EQ(stored.body["version"].asInt(), 1);
    EXPECT_EQ(stored.body["data"].asString(), R"({"hintcount":5})");
    EXPECT_EQ(api.send("POST", "/api/snapshot", put(1, "{}"), token).status, 405);
}

}  // namespace
