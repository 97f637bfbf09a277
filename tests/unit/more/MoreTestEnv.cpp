// MoreTestEnv.cpp
#include "MoreTestEnv.h"

#include <SDL_image.h>

#include "more/MoreRules.h"

namespace {

// One table feeds both sides of the test data: SetUp stores an image for each row, and document()
// writes the matching address under the row's key. The address in the document has no extension,
// while the stored file has ".png", matching the PNG image type that connect passes. Layout tests
// depend on the sizes given here.
struct Frame {
    const char* key;
    const char* name;
    int width, height;
};
constexpr Frame kFrames[] = {
    {"BG_IMG_URL_ROW", "bg_row", 480, 800}, {"BG_IMG_URL_COL", "bg_col", 240, 400},
    {"GOTIT_IMG_URL", "gotit", 40, 20},     {"ICONBACK_IMG_URL", "plate", 70, 90},
    {"MORE_IMG_URL", "more", 100, 40},      {"START_IMG_URL", "start", 120, 50},
    {"X_IMG_URL", "close", 40, 40},
};

}  // namespace

void MoreTestEnv::SetUp() {
    ScreenTestEnv::SetUp();
    // The manager is a singleton, so one left from an earlier test would bring its games and
    // used-up first ask along.
    MoreManager::closeInstance();
    for (const Frame& frame : kFrames) storeImage(imageUrl(frame.name) + ".png", frame.width, frame.height);
}

void MoreTestEnv::TearDown() {
    // Closed before the base takes its environment down, in the reverse order of SetUp.
    MoreManager::closeInstance();
    ScreenTestEnv::TearDown();
}

void MoreTestEnv::connect(const std::string& country, bool noAutoShow, TAVE_SCREEN screen) {
    more()->connect_cdn(TAVE_OS_ANDROID, TAVE_IMGTYPE_PNG, screen, kOwnPackage, country.c_str(), "",
                        noAutoShow);
}

std::vector<TestGame> MoreTestEnv::plainGames(int n) {
    std::vector<TestGame> games;
    for (int i = 0; i < n; ++i) games.emplace_back("com.game." + std::to_string(i));
    return games;
}

std::string MoreTestEnv::document(const std::vector<TestGame>& games, int rate,
                                  const std::string& denyAppId) const {
    Json::Value root;
    root["DENY_APPID"] = denyAppId;
    root["RATE"] = rate;
    for (const Frame& frame : kFrames) root[frame.key] = imageUrl(frame.name);
    Json::Value list(Json::arrayValue);
    for (const TestGame& game : games) {
        Json::Value entry;
        entry["AOS_PACKAGE"] = game.id;
        entry["AOS_ALLOW_CONTRY_CODE"] = game.allow;
        entry["AOS_DENY_CONTRY_CODE"] = game.deny;
        std::string image = game.image;
        // Building the document also writes files: a game without an image gets a 60 x 60 icon
        // stored. A game with its own address gets nothing, so the test decides what lies on the
        // disk for it.
        if (image.empty()) {
            image = imageUrl("icon_" + game.id);
            storeImage(image + ".png", 60, 60);
        }
        entry["IMG_URL"] = image;
        list.append(entry);
    }
    root["PACKAGE"] = list;
    return Json::FastWriter().write(root);
}

void MoreTestEnv::readyCatalogue(int n, int rate) {
    // Must precede the document, which is filtered by the country set here.
    connect("kr");
    more()->setMoreJson(document(plainGames(n), rate));
}

std::string MoreTestEnv::storeImage(const std::string& url, int width, int height) const {
    std::string path = writable + more::cacheFileName(url);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // SDL_MapRGB fills in full alpha for a format with an alpha channel, so the image is opaque.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 120, 200));
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

std::string MoreTestEnv::storeBytes(const std::string& url, const std::string& bytes) const {
    std::string path = writable + more::cacheFileName(url);
    writeFile(path, bytes);
    return path;
}
