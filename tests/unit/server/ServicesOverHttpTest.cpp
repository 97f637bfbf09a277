// The real drelvan-server's game services over its HTTP port: over TLS, and under a flood.
#include <gtest/gtest.h>

#include "client/PlayClient.h"
#include "support/server/SelfSignedPair.h"
#include "support/server/ServerProcess.h"

namespace drelvan {
namespace {

using testing::ServerProcess;

// Calls the game services of a running server over its HTTP port. The TLS test signs up, puts the
// returned token in a bearer header, submits a score and reads it back through the API and the
// public page. The flood test repeats the same sign-up against one server with the limit on and
// one with it off. Both go through signUp(), and its requests come from one address, 127.0.0.1.
const client::HttpHeaders kJson = {{"Content-Type", "application/json"}};

// Searches the text instead of parsing it, so it needs "token":" written without spaces. It takes
// up to 64 characters after that, or gives an empty string when there is no token.
std::string tokenOf(const std::string& body) {
    const std::string key = "\"token\":\"";
    const std::size_t at = body.find(key);
    return at == std::string::npos ? "" : body.substr(at + key.size(), 64);
}

// No key is sent, so each accepted call creates another player, even under the same name.
client::HttpAnswer signUp(std::uint16_t port, bool tls = false) {
    return client::httpRequest("127.0.0.1", port, "POST", "/api/signin", R"({"name":"Tess","nation":"KR"})",
                               tls, kJson);
}

TEST(ServicesOverHttp, TheApiPagesAndDocumentsAnswerOverHttps) {
    // Declared before the server, so it is destroyed after it.
    testing::SelfSignedPair pair;
    ServerProcess server({"--no-bot", "--tls-cert", pair.certFile(), "--tls-key", pair.keyFile()});
    const std::uint16_t port = server.port();
    const client::HttpAnswer signedUp = signUp(port, true);
    // Fatal, because the requests below need the token from this answer.
    ASSERT_EQ(signedUp.status, 200) << signedUp.body;
    const client::HttpHeaders bearer = {{"Content-Type", "application/json"},
                                        {"Authorization", "Bearer " + tokenOf(signedUp.body)}};
    const client::HttpAnswer score = client::httpRequest("127.0.0.1", port, "POST", "/api/scores",
                                                         R"({"board":20,"score":9})", true, bearer);
    EXPECT_EQ(score.status, 200) << score.body;
    const client::HttpAnswer me = client::httpRequest("127.0.0.1", port, "GET", "/api/me", {}, true, bearer);
    EXPECT_EQ(me.status, 200);
    EXPECT_NE(me.body.find(R"("bests":{"20":9})"), std::string::npos) << me.body;
    EXPECT_EQ(me.header("cache-control"), "no-store");

    // Sent without the bearer header: the page shows the new score's owner to anyone.
    const client::HttpAnswer page = client::httpRequest("127.0.0.1", port, "GET", "/leaderboards", {}, true);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Tess"), std::string::npos);
    const client::HttpAnswer catalogue =
        client::httpRequest("127.0.0.1", port, "GET", "/moregame/main.json", {}, true);
    EXPECT_EQ(catalogue.status, 200);
    const std::string origin = "https://127.0.0.1:" + std::to_string(port) + "/moregame/";
    EXPECT_NE(catalogue.body.find(origin), std::string::npos) << "the catalogue's links stay on https";
    EXPECT_EQ(catalogue.body.find("http://"), std::string::npos) << catalogue.body;
    EXPECT_THROW(client::httpRequest("127.0.0.1", port, "GET", "/api/me", {}, false, bearer), std::exception)
        << "plain HTTP is not spoken on a TLS port";
}

TEST(ServicesOverHttp, AFloodOfSignUpsFromOneAddressGets429) {
    struct Case {
        std::vector<std::string> options;
        bool limited;
    };
    // The budget refills one sign-in in 6 s: 40 in a row always run over it.
    const Case cases[] = {{{"--no-bot"}, true}, {{"--no-bot", "--no-api-limit"}, false}};
    for (const Case& c : cases) {
        // A new server for each case, so the second does not start with the budget the first one
        // spent.
        ServerProcess server(c.options);
        int created = 0;
        int refused = 0;
        std::string retryAfter;
        for (int i = 0; i < 40; ++i) {
            const client::HttpAnswer answer = signUp(server.port());
            if (answer.status == 200) {
                ++created;
            } else {
                ASSERT_EQ(answer.status, 429) << answer.body;
                EXPECT_NE(answer.body.find("\"too-many\""), std::string::npos) << answer.body;
                // Copied, because the answer ends with this pass and the value is checked after
                // the loop.
                retryAfter = std::string(answer.header("retry-after"));
                ++refused;
            }
        }
        if (c.limited) {
            EXPECT_GE(created, 10) << "the first sign-ups of an address are never refused";
            EXPECT_GT(refused, 0);
            EXPECT_FALSE(retryAfter.empty());
            EXPECT_TRUE(server.waitForLog("too many sign-ins from 127.0.0.1"));
        } else {
            // With the limit off, the same 40 requests must all create a player.
            EXPECT_EQ(created, 40);
        }
    }
}

}  // namespace
}  // namespace drelvan
