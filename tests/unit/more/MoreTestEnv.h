// MoreTestEnv.h: a clean catalogue for each test on top of the screen environment: catalogue images
// already stored in the writable directory, and category documents built from a table of games.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../menus/ScreenTestEnv.h"
#include "more/MoreManager.h"

struct TestGame {
    TestGame(std::string gameId, std::string allowList = "empty", std::string denyList = "empty",
             std::string imageUrl = "")
        : id(std::move(gameId)),
          allow(std::move(allowList)),
          deny(std::move(denyList)),
          image(std::move(imageUrl)) {}
    std::string id, allow, deny;
    std::string image;  // "" gives the game its own stored icon
};

class MoreTestEnv : public ScreenTestEnv {
protected:
    static constexpr const char* kOwnPackage = "com.tavelin.drelvan";
    static constexpr const char* kCdn = "http://cdn.invalid";

    void SetUp() override;
    void TearDown() override;

    static MoreManager* more() { return MoreManager::getInstance(); }
    // connect_cdn as the host would call it for the desktop game; the host supplies no endpoint,
    // so nothing is fetched and the documents are handed over by the test.
    void connect(const std::string& country, bool noAutoShow = false, TAVE_SCREEN screen = TAVE_SCREEN_ROW);
    // Games "com.game.0" .. "com.game.<n-1>", open to every country, icons stored.
    static std::vector<TestGame> plainGames(int n);
    // A category document with the six frames stored and the given games.
    std::string document(const std::vector<TestGame>& games, int rate = 10,
                         const std::string& denyAppId = "empty") const;
    // A ready catalogue of n plain games.
    void readyCatalogue(int n = 12, int rate = 10);
    // Stores a solid image under the name a catalogue URL is cached as; returns its path.
    std::string storeImage(const std::string& url, int width, int height) const;
    std::string storeBytes(const std::string& url, const std::string& bytes) const;
    static std::string imageUrl(const std::string& name) { return std::string(kCdn) + "/img/" + name; }
};
