// SignInTest.cpp: players are created once, come back by their key, and sessions end at sign-out.
#include <gtest/gtest.h>

#include "api/ApiFixture.h"
#include "services/Tokens.h"

namespace {

using apitest::Answer;
using apitest::ApiFixture;

// Follows a player's identity through sign-in and sign-out. A sign-in without a key creates a
// player and returns a key and a session token; one with the key returns the same player and a new
// token. Tokens end one by one at sign-out, while the key goes on working. The last test sends bad
// requests and checks that none leaves a player behind.
TEST(SignInTest, AFirstSignInCreatesAPlayerAndItsKeyBringsItBack) {
    ApiFixture api;
    // The nation is sent in lower case and comes back as "KR".
    Json::Value first = api.signUp("Ana", "kr");
    EXPECT_EQ(first["name"].asString(), "Ana");
    EXPECT_EQ(first["nation"].asString(), "KR");
    EXPECT_TRUE(services::wellFormedToken(first["token"].asString()));
    EXPECT_TRUE(services::wellFormedToken(first["key"].asString()));

    // The name and nation sent with a key replace the stored ones; the player stays the same.
    Answer again =
        api.send("POST", "/api/signin",
                 R"({"name":"Ana María","nation":"ES","key":")" + first["key"].asString() + R"("})");
    ASSERT_EQ(again.status, 200) << again.raw;
    EXPECT_EQ(again.body["player"], first["player"]);
    // The key is given only when the player is created, so a client has to keep it from that first
    // answer.
    EXPECT_FALSE(again.body.isMember("key"));
    EXPECT_NE(again.body["token"], first["token"]);
    Answer me = api.send("GET", "/api/me", "", again.body["token"].asString());
    EXPECT_EQ(me.body["name"].asString(), "Ana María");
    EXPECT_EQ(me.body["nation"].asString(), "ES");
    // Both sessions stay valid until each is signed out.
    EXPECT_EQ(api.send("GET", "/api/me", "", first["token"].asString()).status, 200);
    EXPECT_EQ(api.services.playerCount(), 1);
}

TEST(SignInTest, SignOutEndsOnlyThatSessionAndTheKeySignsInAgain) {
    ApiFixture api;
    Json::Value ana = api.signUp("Ana");
    std::string token = ana["token"].asString();
    EXPECT_EQ(api.send("POST", "/api/signout", "", token).status, 200);
    Answer after = api.send("GET", "/api/me", "", token);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(after.body["error"].asString(), "unknown-token");
    // The token is already gone, so a second sign-out is refused like any unknown token.
    EXPECT_EQ(api.send("POST", "/api/signout", "", token).status, 401);
    Answer back =
        api.send("POST", "/api/signin", R"({"name":"Ana","key":")" + ana["key"].asString() + R"("})");
    // Comparing the players shows that the key found the old account and did not create another
    // named Ana.
    EXPECT_EQ(back.body["player"], ana["player"]);
}

TEST(SignInTest, MalformedSignInsAreRefusedAndCreateNobody) {
    ApiFixture api;
    struct Case {
        const char* what;
        std::string body;
        // The content type is part of the case because form data is refused with 415 before its
        // text matters.
        std::string type;
        int status;
        const char* error;
    };
    // "K1" has the right length, so it tests the letters alone. The byte C3 opens a two-byte UTF-8
    // character, but a quote follows it. Sixty-four times 'a' has the shape of a key and belongs
    // to nobody, hence 401 and not 400. The padding of 17000 bytes is over 16 KiB, which is 16384.
    const Case cases[] = {
        {"not JSON", "{name:", "application/json", 400, "malformed"},
        {"an array", R"(["Ana"])", "application/json", 400, "malformed"},
        {"two objects", R"({"name":"A"}{"name":"B"})", "application/json", 400, "malformed"},
        {"form data", "name=Ana", "application/x-www-form-urlencoded", 415, "not-json"},
        {"no name", R"({"nation":"KR"})", "application/json", 400, "malformed"},
        {"a number for a name", R"({"name":7})", "application/json", 400, "malformed"},
        {"an empty name", R"({"name":""})", "application/json", 400, "bad-name"},
        {"a name of 33 bytes", R"({"name":")" + std::string(33, 'a') + R"("})", "application/json", 400,
         "bad-name"},
        {"a control character", R"({"name":"A\u0007"})", "application/json", 400, "bad-name"},
        {"broken UTF-8", "{\"name\":\"A\xC3\"}", "application/json", 400, "bad-name"},
        {"a nation of three letters", R"({"name":"Ana","nation":"KOR"})", "application/json", 400,
         "bad-nation"},
        {"a nation with digits", R"({"name":"Ana","nation":"K1"})", "application/json", 400, "bad-nation"},
        {"a key of the wrong shape", R"({"name":"Ana","key":"../../etc"})", "application/json", 400,
         "bad-key"},
        {"a key nobody has", R"({"name":"Ana","key":")" + std::string(64, 'a') + R"("})", "application/json",
         401, "unknown-key"},
        {"a body over 16 KiB", R"({"name":"Ana","pad":")" + std::string(17000, 'x') + R"("})",
         "application/json", 413, "too-large"},
    };
    for (const Case& c : cases) {
        Answer answer = api.send("POST", "/api/signin", c.body, "", c.type);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.raw;
        EXPECT_EQ(answer.body["error"].asString(), c.error) << c.what;
    }
    EXPECT_EQ(api.services.playerCount(), 0);
    // A known path with the wrong method gives 405, an unknown one under /api/ gives 404.
    EXPECT_EQ(api.send("GET", "/api/signin").status, 405);
    EXPECT_EQ(api.send("GET", "/api/nothing").status, 404);
    // Built by hand because send() would show a missing response only as status 0. The API leaves
    // a path outside /api/ unanswered, so another handler can serve the page.
    http::Request page;
    page.method = "GET";
    page.path = "/leaderboards";
    EXPECT_FALSE(api.api.handle(page));
}

}  // namespace
