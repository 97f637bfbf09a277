// WebPagesTest.cpp: the server's pages show the boards, a player's achievements and live figures.
#include <gtest/gtest.h>

#include "api/ApiFixture.h"
#include "web/WebPages.h"

namespace {

// Asks the page handler for paths directly, with no network between, and searches the returned
// HTML for the pieces that matter. Players and scores are put in through the API fixture, whose
// services the pages read, while the live figures are fixed at 7 and 3 so that they can be
// recognised in the text.
struct FixedFigures : web::LiveFigures {
    std::optional<int> playersOnline() const override { return 7; }
    std::optional<int> roomsPlaying() const override { return 3; }
};

class WebPagesTest : public testing::Test {
protected:
    http::Response get(const std::string& path) {
        http::Request request;
        request.method = "GET";
        request.path = path;
        std::optional<http::Response> response = pages.handle(request);
        EXPECT_TRUE(response) << path;
        // A path that is not handled fails the check above, and the empty response lets the test
        // go on without reading an empty optional.
        return response ? *response : http::Response{};
    }

    apitest::ApiFixture api;
    FixedFigures figures;
    content::ContentFiles files{std::string(DRELVAN_SOURCE) + "/content"};
    // Declared last because it is built from the three members above.
    web::WebPages pages{api.services, figures, files, std::string(DRELVAN_SOURCE) + "/assets", "1.2.3"};
};

TEST_F(WebPagesTest, TheFrontPageShowsLiveFiguresAndTheBoards) {
    // The name contains markup characters, so the page must show it escaped and never contain the
    // raw "<Ana".
    Json::Value ana = api.signUp("<Ana & co>");
    api.score(ana["token"].asString(), 20, 6);
    http::Response front = get("/");
    EXPECT_EQ(front.status, 200);
    EXPECT_EQ(front.contentType, "text/html; charset=utf-8");
    EXPECT_NE(front.body.find("<b>7</b>players online"), std::string::npos);
    EXPECT_NE(front.body.find("<b>3</b>rooms playing"), std::string::npos);
    EXPECT_NE(front.body.find("&lt;Ana &amp; co&gt;"), std::string::npos);
    EXPECT_EQ(front.body.find("<Ana"), std::string::npos);
    EXPECT_NE(front.body.find("No scores yet."), std::string::npos);
    EXPECT_NE(get("/leaderboards").body.find("Versus wins"), std::string::npos);
}

TEST_F(WebPagesTest, APlayersPageShowsBestsAndWhichAchievementsAreUnlocked) {
    Json::Value ana = api.signUp("Ana");
    // A score of 6 here is enough for first-stars but not for survivor, so the page has one row of
    // each kind to show.
    api.score(ana["token"].asString(), 26, 6);
    http::Response page = get("/player/" + ana["player"].asString());
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<tr class=\"unlocked\" id=\"achievement-first-stars\">"), std::string::npos);
    EXPECT_NE(page.body.find("<tr class=\"locked\" id=\"achievement-survivor\">"), std::string::npos);
    EXPECT_NE(page.body.find("All categories</td><td class=\"num\">6</td>"), std::string::npos);
    // An unknown id, an empty one, one with trailing text, a path that climbs upwards and an
    // unknown game must all end in 404.
    for (const char* missing : {"/player/999", "/player/", "/player/1x", "/player/../1", "/games/none"}) {
        EXPECT_EQ(get(missing).status, 404) << missing;
    }
}

TEST_F(WebPagesTest, InfoAndCataloguePagesShowVersionLicencesAndEveryGame) {
    http::Response info = get("/info");
    EXPECT_NE(info.body.find("drelvan 1.2.3"), std::string::npos);
    EXPECT_NE(info.body.find("WordNet"), std::string::npos);
    EXPECT_NE(info.body.find("DejaVu"), std::string::npos);
    EXPECT_NE(get("/games").body.find("Pebble Path"), std::string::npos);
    // Games are addressed by their full package name.
    http::Response game = get("/games/com.tavelin.pebblepath");
    EXPECT_EQ(game.status, 200);
    EXPECT_NE(game.body.find("/moregame/img/icon_pebblepath.png"), std::string::npos);
}

}  // namespace
