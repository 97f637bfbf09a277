// MoreManagerTest.cpp: the catalogue from its documents: filters, the final check of the stored
// images, installed games, the automatic-show chance and documents that are broken or hostile.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "MoreTestEnv.h"
#include "engine/platform/HttpClient.h"
#include "more/MoreRules.h"

namespace {

// Hands category documents straight to setMoreJson and then reads ready, apps, rate and the frame
// entries back from the MoreManager singleton. The environment stores the frames in SetUp and
// document() stores the icons, so the manager's check of the stored images can pass without a
// network. connect comes before the document, because the country, layout and own package it
// passes decide what the document yields. Tests with several cases close the instance between
// them, so each case starts from a new manager.
class MoreCatalogue : public MoreTestEnv {};

TEST_F(MoreCatalogue, TwelveStoredGamesAndSixFramesMakeAReadyCatalogue) {
    // Thirteen games are one more than the icons handed out: apps keeps the surplus, while
    // getIconlist below yields twelve distinct ids.
    readyCatalogue(13, 40);
    EXPECT_TRUE(more()->ready);
    EXPECT_EQ(more()->rate, 40);
    EXPECT_EQ(more()->apps.size(), 13u);
    EXPECT_EQ(more()->iconCount, 13);
    EXPECT_EQ(more()->etcCount, 6);

    _IconInfo icons[MoreManager::kIconCount];
    _MoreEtcImgInfo etc;
    more()->getIconlist(icons, etc);
    // A set, so that a game handed out twice shows up as fewer than twelve ids.
    std::set<std::string> ids;
    for (const _IconInfo& icon : icons) {
        ids.insert(icon.appId);
        EXPECT_EQ(icon.image, writable + "icon_" + icon.appId + ".png");
        EXPECT_EQ(icon.state, 0);
    }
    EXPECT_EQ(ids.size(), 12u);
    EXPECT_EQ(etc.bgImage, writable + "bg_row.png");
    EXPECT_EQ(etc.gotItImage, writable + "gotit.png");
    EXPECT_EQ(etc.iconBackImage, writable + "plate.png");
    EXPECT_EQ(etc.moreImage, writable + "more.png");
    EXPECT_EQ(etc.startImage, writable + "start.png");
    EXPECT_EQ(etc.closeImage, writable + "close.png");
}

TEST_F(MoreCatalogue, TheLayoutVariantPicksTheColumnBackground) {
    // Both backgrounds are stored and named in the document, so only the layout passed here can
    // decide between bg_row and bg_col.
    connect("kr", false, TAVE_SCREEN_COL);
    more()->setMoreJson(document(plainGames(12)));
    ASSERT_TRUE(more()->ready);
    EXPECT_EQ(more()->g_etcInfo[MoreManager::ETC_BG].image, writable + "bg_col.png");
}

TEST_F(MoreCatalogue, ElevenGamesNeverMakeACatalogue) {
    readyCatalogue(11);
    EXPECT_FALSE(more()->ready);
    // Asked twice because on a ready catalogue the second ask answers true whatever the rate; here
    // that answer must stay false too.
    EXPECT_FALSE(more()->isMoreViewOk());
    EXPECT_FALSE(more()->isMoreViewOk());
}

TEST_F(MoreCatalogue, CountryListsDecideWhetherAGameIsKept) {
    struct Case {
        const char* country;
        const char* allow;
        const char* deny;
        bool kept;
    };
    // A country in the allow list is kept even if the deny list names it too, as in the last case.
    // An unknown country "" passes only when both lists are open: a deny list of US alone is
    // enough to drop the game.
    const Case cases[] = {
        {"kr", "US|KR", "empty", true}, {"jp", "US|KR", "empty", false}, {"us", "all", "US", false},
        {"kr", "all", "US", true},      {"", "empty", "empty", true},    {"", "KR", "empty", false},
        {"", "all", "US", false},       {"kr", "KR", "KR", true},
    };
    for (const Case& c : cases) {
        MoreManager::closeInstance();
        connect(c.country);
        // Eleven plain games are one short of a catalogue, so ready turns on whether the tested
        // game is kept as the twelfth.
        std::vector<TestGame> games = plainGames(11);
        games.emplace_back("com.game.tested", c.allow, c.deny);
        more()->setMoreJson(document(games));
        bool listed = std::any_of(more()->apps.begin(), more()->apps.end(),
                                  [](const _IconInfo& app) { return app.appId == "com.game.tested"; });
        EXPECT_EQ(listed, c.kept) << c.country << " allow " << c.allow << " deny " << c.deny;
        EXPECT_EQ(more()->ready, c.kept) << c.country << " allow " << c.allow << " deny " << c.deny;
    }
}

TEST_F(MoreCatalogue, AGameDoesNotAdvertiseItselfAndTheDenyListStopsEverything) {
    connect("kr");
    std::vector<TestGame> games = plainGames(12);
    // The running game's own id in capitals: thirteen entries must leave twelve, so the comparison
    // ignores letter case.
    games.emplace_back("COM.TAVELIN.DRELVAN");
    more()->setMoreJson(document(games));
    EXPECT_EQ(more()->apps.size(), 12u);
    EXPECT_TRUE(more()->ready);

    MoreManager::closeInstance();
    connect("kr");
    // The own id stands second in the list and in mixed case, which covers both the splitting at
    // '|' and the caseless comparison.
    more()->setMoreJson(document(plainGames(12), 50, "com.other|COM.Tavelin.Drelvan"));
    EXPECT_FALSE(more()->ready);
    EXPECT_TRUE(more()->apps.empty());
    // The document carries a rate of 50; the 10 shows that it was not taken over from a denied
    // document.
    EXPECT_EQ(more()->rate, 10);
}

TEST_F(MoreCatalogue, AFrameOrIconThatDoesNotLoadIsDeletedAndNothingIsShown) {
    connect("kr");
    // Overwrites the good plate stored in SetUp, so eleven games too few or a missing file cannot
    // be the cause of the failure.
    std::string plate = storeBytes(imageUrl("plate") + ".png", "not an image");
    more()->setMoreJson(document(plainGames(12)));
    EXPECT_FALSE(more()->ready);
    EXPECT_FALSE(MoreManager::is_exist_file(plate));
    EXPECT_TRUE(more()->g_etcInfo[MoreManager::ETC_ICONBACK].image.empty());

    MoreManager::closeInstance();
    // The first half had the plate deleted. Without a new one the second half would fail because
    // of the frame and prove nothing about the icon.
    storeImage(imageUrl("plate") + ".png", 70, 90);
    connect("kr");
    std::vector<TestGame> games = plainGames(11);
    games.push_back({"com.game.broken", "empty", "empty", imageUrl("broken")});
    // Only the eight signature bytes of a PNG, so the file looks right at its start but cannot be
    // decoded. The game names its own image address, so document() does not store a good icon over
    // it.
    std::string broken = storeBytes(imageUrl("broken") + ".png", std::string("\x89PNG\r\n\x1a\n", 8));
    more()->setMoreJson(document(games));
    EXPECT_FALSE(more()->ready);
    EXPECT_FALSE(MoreManager::is_exist_file(broken));
}

TEST_F(MoreCatalogue, InstalledGamesAreMarkedAfterTheCheckWhateverTheirLetterCase) {
    for (const char* reported : {"com.game.3", "COM.GAME.3", "Com.Game.3"}) {
        SCOPED_TRACE(reported);
        MoreManager::closeInstance();
        // Reported to the new instance before connect and the document, so the id is already known
        // when the games are listed.
        more()->setPackagename(reported);
        connect("kr");
        more()->setMoreJson(document(plainGames(12)));
        ASSERT_TRUE(more()->ready);
        for (const _IconInfo& app : more()->apps)
            EXPECT_EQ(app.state, app.appId == "com.game.3" ? 1 : 0) << app.appId;
    }
}

TEST_F(MoreCatalogue, TheFirstAskFollowsTheRateAndLaterAsksAnswerReady) {
    struct Case {
        int rate;
        bool noAutoShow;
        bool first;
    };
    // Rates of 100 and 0 leave nothing to chance, so the first answer is certain. The last case
    // shows that noAutoShow beats even a rate of 100.
    const Case cases[] = {{100, false, true}, {0, false, false}, {100, true, false}};
    for (const Case& c : cases) {
        MoreManager::closeInstance();
        connect("kr", c.noAutoShow);
        more()->setMoreJson(document(plainGames(12), c.rate));
        ASSERT_TRUE(more()->ready);
        EXPECT_EQ(more()->isMoreViewOk(), c.first) << c.rate << " " << c.noAutoShow;
        EXPECT_TRUE(more()->isMoreViewOk()) << c.rate << " " << c.noAutoShow;
    }
}

TEST_F(MoreCatalogue, BrokenAndHostileDocumentsLeaveTheCatalogueNotReady) {
    const std::string games = document(plainGames(12));
    // Covers text that does not parse, valid JSON whose root is no object, members of the wrong
    // type, and a good document cut in half.
    const std::string cases[] = {
        "",
        "{",
        "[]",
        "\"text\"",
        "{\"PACKAGE\": 5}",
        "{\"DENY_APPID\": 7, \"RATE\": \"x\", \"BG_IMG_URL_ROW\": [1], \"PACKAGE\": [1, null, {}]}",
        games.substr(0, games.size() / 2),
    };
    for (const std::string& text : cases) {
        MoreManager::closeInstance();
        connect("kr");
        more()->setMoreJson(text);
        // The same text goes through both entry points, since each has to cope with it.
        more()->setMoreJson_main(text);
        EXPECT_FALSE(more()->ready) << text;
    }
    // These run on the instance left by the loop above, which is not ready. The own package is
    // present in two of them, but with a number or a word in place of its entry.
    for (const char* main : {"{\"APPS\": [], \"CATEGORYS\": 3}", "{\"APPS\": {\"com.tavelin.drelvan\": 4}}",
                             "{\"APPS\": {\"com.tavelin.drelvan\": \"none\"}}"}) {
        more()->setMoreJson_main(main);
        EXPECT_FALSE(more()->ready) << main;
    }
}

TEST_F(MoreCatalogue, ImagesAtAddressesThatAreNotWebAddressesAreNeverFollowed) {
    connect("kr");
    std::vector<TestGame> games = plainGames(12);
    // The thirteenth game is dropped alone; the twelve others still make the catalogue ready.
    games.push_back({"com.game.local", "empty", "empty", "file:///etc/passwd"});
    more()->setMoreJson(document(games));
    EXPECT_EQ(more()->apps.size(), 12u);
    EXPECT_TRUE(more()->ready);
}

TEST_F(MoreCatalogue, WithoutAnEndpointFromTheHostNothingIsFetched) {
    for (const char* address : {"", "ftp://cdn.invalid", "file:///tmp"}) {
        MoreManager::closeInstance();
        host.textAnswers["com/tavelin/util/MoreManager.more_getCdnAddress"] = address;
        // Cleared after the answer is set and before connect, so the single call counted below is
        // the one connect makes.
        host.clear();
        connect("kr");
        ASSERT_EQ(host.calls.size(), 1u) << address;
        EXPECT_EQ(host.calls[0].method, "more_getCdnAddress");
        // Gives a request that was started after all the time to finish, and two frames for its
        // result to arrive, before ready is read.
        eng::HttpClient::instance().waitIdle();
        frames(2);
        EXPECT_FALSE(more()->ready);
    }
}

TEST_F(MoreCatalogue, InstalledPackageIdsAreBounded) {
    more()->setPackagename(std::string(300, 'a').c_str());
    more()->setPackagename(nullptr);
    more()->setPackagename("");
    EXPECT_TRUE(more()->installedPackages.empty());
    // Repeats are not merged: the same id 2000 times fills the list up to its limit of 1024.
    for (int i = 0; i < 2000; ++i) more()->setPackagename("com.game.x");
    EXPECT_EQ(more()->installedPackages.size(), 1024u);
}

}  // namespace
