// ScoresTest.cpp: the best per board, what a real game can send, and forged submissions refused.
#include <gtest/gtest.h>

#include "api/ApiFixture.h"
#include "core/Secrets.h"

namespace {

using apitest::Answer;
using apitest::ApiFixture;

// Submits scores through ApiFixture and reads them back through the player's own page and the
// leaderboards. A submission is judged by its token, its board, its range and how far it rises
// above the stored best in the time passed, so the tests move api.now where that matters. Versus
// results take another way in: roundEnded() is called on the services, because clients may not
// write that board. The last test stops the database under the API and starts it again.
TEST(ScoresTest, EachBoardKeepsTheBestAndUnlocksItsAchievementsOnce) {
    ApiFixture api;
    std::string token = api.signUp("Ana")["token"].asString();
    Answer first = api.score(token, 20, 6);
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(first.body["best"].asInt(), 6);
    // The achievement comes from the sum on board 26, not from the category score sent before it.
    Answer sum = api.score(token, 26, 6);
    EXPECT_EQ(sum.body["unlocked"].size(), 1u);
    EXPECT_EQ(sum.body["unlocked"][0].asString(), "first-stars");
    // Time moves on so that the unlock time checked below shows the first unlock, not a later
    // submission.
    api.now += 1;
    // A lower score is accepted, but the answer still gives the stored best.
    EXPECT_EQ(api.score(token, 26, 4).body["best"].asInt(), 6);
    EXPECT_EQ(api.score(token, 26, 4).body["unlocked"].size(), 0u);

    Answer me = api.send("GET", "/api/me", "", token);
    EXPECT_EQ(me.body["bests"]["20"].asInt(), 6);
    EXPECT_EQ(me.body["bests"]["26"].asInt(), 6);
    ASSERT_EQ(me.body["achievements"].size(), 1u);
    EXPECT_EQ(me.body["achievements"][0]["id"].asString(), "first-stars");
    EXPECT_EQ(me.body["achievements"][0]["name"].asString(), "First stars");
    EXPECT_EQ(me.body["achievements"][0]["at"].asInt64(), 1'800'000'000);
}

TEST(ScoresTest, ForgedSubmissionsAreRefusedAndChangeNothing) {
    ApiFixture api;
    Json::Value ana = api.signUp("Ana");
    Json::Value bo = api.signUp("Bo");
    std::string token = ana["token"].asString();
    // These two bests, 30 and 4, are what the impossible gains below are measured against.
    ASSERT_EQ(api.score(token, 20, 30).status, 200);
    ASSERT_EQ(api.score(token, 27, 4).status, 200);
    std::string revoked = api.signUp("Cy")["token"].asString();
    api.send("POST", "/api/signout", "", revoked);
    api.now += 1;  // one second after the bests were set

    std::string boPlayer = bo["player"].asString();
    struct Case {
        const char* what;
        std::string token;
        // Sent as raw text, because several cases need JSON that score() cannot write.
        std::string body;
        int status;
        const char* error;
    };
    // The range cases sit one past the limit: 9000001 is 9 stars for a million words plus one, and
    // 54000001 is six times 9000000 plus one. The board number 99999999999 does not fit in 32 bits
    // and must not wrap round to a real board. In the last two, one second has passed: 40 is ten
    // above the best of 30, and 6 is two above the best of 4.
    const Case cases[] = {
        {"no token", "", R"({"board":20,"score":31})", 401, "no-token"},
        {"a made-up token", std::string(64, 'f'), R"({"board":20,"score":31})", 401, "unknown-token"},
        {"a signed-out token", revoked, R"({"board":20,"score":31})", 401, "unknown-token"},
        {"the key in place of a token", ana["key"].asString(), R"({"board":20,"score":31})", 401,
         "unknown-token"},
        {"for another player", token, R"({"board":20,"score":31,"player":)" + boPlayer + "}", 403,
         "not-yours"},
        {"a board below the game's", token, R"({"board":19,"score":1})", 404, "unknown-board"},
        {"a board above the game's", token, R"({"board":29,"score":1})", 404, "unknown-board"},
        {"a huge board number", token, R"({"board":99999999999,"score":1})", 404, "unknown-board"},
        {"versus wins, kept by the server", token, R"({"board":28,"score":50})", 403, "server-board"},
        {"a negative score", token, R"({"board":21,"score":-1})", 400, "score-out-of-range"},
        {"more stars than a million words give", token, R"({"board":21,"score":9000001})", 400,
         "score-out-of-range"},
        {"a sum above six categories", token, R"({"board":26,"score":54000001})", 400, "score-out-of-range"},
        {"a score past 64 bits", token, R"({"board":21,"score":99999999999999999999})", 400, "malformed"},
        {"a fraction", token, R"({"board":21,"score":2.5})", 400, "malformed"},
        {"a score as text", token, R"({"board":21,"score":"9"})", 400, "malformed"},
        {"a board as text", token, R"({"board":"20","score":9})", 400, "malformed"},
        {"no score", token, R"({"board":20})", 400, "malformed"},
        {"ten stars in one second", token, R"({"board":20,"score":40})", 400, "score-impossible"},
        {"two survival words in one second", token, R"({"board":27,"score":6})", 400, "score-impossible"},
    };
    for (const Case& c : cases) {
        Answer answer = api.score(c.token, 0, 0);
        answer = api.send("POST", "/api/scores", c.body, c.token);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.raw;
        EXPECT_EQ(answer.body["error"].asString(), c.error) << c.what;
    }
    Answer me = api.send("GET", "/api/me", "", token);
    EXPECT_EQ(me.body["bests"]["20"].asInt(), 30);
    EXPECT_EQ(me.body["bests"]["27"].asInt(), 4);
    // Two entries only: none of the refused boards, such as 21 or 26, was created.
    EXPECT_EQ(me.body["bests"].size(), 2u);
    // The score sent in this player's name did not reach the account either.
    EXPECT_TRUE(api.send("GET", "/api/me", "", bo["token"].asString()).body["bests"].empty());

    // What a real game sends one word later passes.
    EXPECT_EQ(api.score(token, 20, 39).status, 200);
    EXPECT_EQ(api.score(token, 27, 5).status, 200);
}

TEST(ScoresTest, LeaderboardsListTheTopOfABoard) {
    ApiFixture api;
    for (const char* name : {"Ana", "Bo", "Cy"}) {
        std::string token = api.signUp(name)["token"].asString();
        // Gives Ana 9, Bo 6 and Cy 7, so the ranking differs from the order in which they signed
        // up.
        api.score(token, 27, static_cast<long long>(std::string(name).size() * 3 + (name[0] == 'C')));
        api.now += 5;
    }
    Answer top = api.send("GET", "/api/leaderboards/27?limit=2");
    ASSERT_EQ(top.status, 200) << top.raw;
    EXPECT_EQ(top.body["name"].asString(), "Survival");
    ASSERT_EQ(top.body["top"].size(), 2u);
    EXPECT_EQ(top.body["top"][0]["name"].asString(), "Ana");
    EXPECT_EQ(top.body["top"][0]["rank"].asInt(), 1);
    EXPECT_EQ(top.body["top"][1]["name"].asString(), "Cy");
    // Without a limit Bo, cut off above, is listed too.
    EXPECT_EQ(api.send("GET", "/api/leaderboards/27").body["top"].size(), 3u);

    // 0 and 101 lie just outside the limits accepted; a bad limit is an error and is not replaced
    // by a default.
    for (const char* bad : {"/api/leaderboards/27?limit=0", "/api/leaderboards/27?limit=101",
                            "/api/leaderboards/27?limit=-3", "/api/leaderboards/27?limit=x"}) {
        EXPECT_EQ(api.send("GET", bad).status, 400) << bad;
    }
    // The board must be a whole number and nothing more: "2x" is not read as 2, and the ".." is
    // not resolved to board 20.
    for (const char* bad : {"/api/leaderboards/30", "/api/leaderboards/", "/api/leaderboards/2x",
                            "/api/leaderboards/27/../20"}) {
        EXPECT_EQ(api.send("GET", bad).status, 404) << bad;
    }
}

TEST(ScoresTest, VersusRoundsCountRecordsAndTheWinsBoard) {
    ApiFixture api;
    Json::Value ana = api.signUp("Ana");
    Json::Value bo = api.signUp("Bo");
    std::optional<store::PlayerId> a = api.services.playerForToken(ana["token"].asString());
    std::optional<store::PlayerId> b = api.services.playerForToken(bo["token"].asString());
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(api.services.playerForToken(std::string(64, '0')));
    EXPECT_FALSE(api.services.playerForToken("bot"));
    // A player of another server process is known by its token's hash only.
    EXPECT_EQ(api.services.playerForTokenHash(drelvan::core::sha256Hex(ana["token"].asString())), a);
    EXPECT_FALSE(api.services.playerForTokenHash(drelvan::core::sha256Hex("bot")));
    // The winner comes first, the loser second.
    api.services.roundEnded(a, b);
    // The loser has no account here, yet the winner's round still counts.
    api.services.roundEnded(a, std::nullopt);
    api.services.roundEnded(b, b);  // one account on both seats counts nothing
    Answer me = api.send("GET", "/api/me", "", ana["token"].asString());
    EXPECT_EQ(me.body["wins"].asInt(), 2);
    // The wins board follows the win count, here 2.
    EXPECT_EQ(me.body["bests"]["28"].asInt(), 2);
    EXPECT_EQ(me.body["achievements"][0]["id"].asString(), "first-win");
    Answer them = api.send("GET", "/api/me", "", bo["token"].asString());
    EXPECT_EQ(them.body["losses"].asInt(), 1);
    // Had the round against itself counted, this would be 1 and the losses 2.
    EXPECT_EQ(them.body["wins"].asInt(), 0);
}

TEST(ScoresTest, AStoreThatCannotBeReachedAnswers503AndLosesNothingAcknowledged) {
    ApiFixture api(storetest::Backend::Postgres);
    std::string token = api.signUp("Ana")["token"].asString();
    ASSERT_EQ(api.score(token, 20, 6).status, 200);
    // The checks until start() are not fatal, so a failure among them still brings the database
    // back for the tests that share it.
    storetest::cluster().stop();
    Answer down = api.score(token, 20, 9);
    // The score of 9 is refused openly, so the client knows it was not stored and can send it
    // again.
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body["error"].asString(), "store-unavailable");
    storetest::cluster().start();
    // The token still works after the restart, and the best is the last one acknowledged.
    Answer me = api.send("GET", "/api/me", "", token);
    EXPECT_EQ(me.body["bests"]["20"].asInt(), 6);
    EXPECT_EQ(api.score(token, 20, 9).status, 200);
}

}  // namespace
