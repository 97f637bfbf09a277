// ShippedAssetsTest.cpp: the shipped sheets and images as the engine itself reads them: every
// frame name the screens use is in its sheet, every image file decodes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/StartupTables.h"
#include "engine/backends/Backends.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/SpriteFrame.h"
#include "engine/platform/FileUtils.h"

namespace {

// "Keypad%c.webp" -> KeypadA.webp .. KeypadZ.webp; "Num%d.webp" -> Num0.webp .. Num9.webp.
std::vector<std::string> expand(const std::string& pattern) {
    auto at = pattern.find('%');
    // A name with no '%', or with one as its last character, is returned as it stands.
    if (at == std::string::npos || at + 1 >= pattern.size()) return {pattern};
    std::vector<std::string> names;
    auto with = [&](const std::string& part) {
        // at + 2 skips the '%' and its letter: in "Num%d.webp" at is 3, so "Num" + "0" + ".webp"
        // gives Num0.webp. Only the first '%' is expanded.
        names.push_back(pattern.substr(0, at) + part + pattern.substr(at + 2));
    };
    if (pattern[at + 1] == 'c')
        for (char c = 'A'; c <= 'Z'; ++c) with(std::string(1, c));
    else if (pattern[at + 1] == 'd')
        for (char c = '0'; c <= '9'; ++c) with(std::string(1, c));
    return names;
}

// Sets up process-wide caches for each test and empties them afterwards, so no texture or frame
// carries over from one test to the next.
class ShippedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(DRELVAN_ASSETS) + "/../tools/art/asset_names.json");
        ASSERT_TRUE(in) << "the asset name list";
        Json::CharReaderBuilder builder;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(builder, in, &names_, &errors)) << errors;
        eng::FileUtils::instance().setSearchPaths({std::string(DRELVAN_ASSETS) + "/"});
        eng::installPlatformAssetSource();
        // A software renderer drawing into a small in-memory surface gives the texture loader a
        // real renderer without opening a window.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        loader_ = std::make_unique<eng::SdlTextureLoader>(renderer_);
        // The cache gets a plain pointer; the fixture keeps ownership and must clear it before the
        // loader goes.
        eng::TextureCache::instance().setLoader(loader_.get());
    }
    void TearDown() override {
        // Undoes SetUp from the users down: cached frames and textures go while the renderer that
        // made them still exists, the cache lets go of the loader before it is destroyed, and the
        // surface goes last because the renderer draws into it.
        eng::SpriteFrameCache::instance().removeAll();
        eng::TextureCache::instance().removeAll();
        eng::TextureCache::instance().setLoader(nullptr);
        loader_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Json::Value names_;
    // Null from the start because googletest runs TearDown even when an ASSERT in SetUp returns
    // before these are created.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::SdlTextureLoader> loader_;
};

TEST_F(ShippedAssets, EverySheetLoadsWithTheEngineAndHoldsItsFrames) {
    auto& cache = eng::SpriteFrameCache::instance();
    for (const char* sheet : startup::kSpriteSheets) {
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
        // A sheet absent from the list yields a null value here, which the isArray check turns
        // into a failure instead of a loop over nothing.
        const Json::Value& frames = names_["sheets"][sheet];
        ASSERT_TRUE(frames.isArray()) << sheet << " is not in the name list";
        // EXPECT rather than ASSERT, so one run reports each missing frame of the sheet.
        for (const Json::Value& pattern : frames)
            for (const std::string& name : expand(pattern.asString()))
                EXPECT_TRUE(cache.hasFrame(name)) << name << " in " << sheet;
    }
    EXPECT_EQ(cache.failedLookups(), 0u);
}

TEST_F(ShippedAssets, EveryImageFileAndFlagDecodes) {
    for (const std::string& file : names_["files"].getMemberNames()) {
        std::string kind = names_["files"][file].asString();
        // The list maps a file name to its kind; entries of other kinds are not images and are
        // passed over.
        if (kind == "png" || kind == "webp") {
            EXPECT_NE(eng::TextureCache::instance().addImage(file), nullptr) << file;
        }
    }
    const Json::Value& flags = names_["flags"];
    std::string dir = flags["dir"].asString() + "/";
    // The fallback flag has its own entry beside the codes, so it is checked separately; both are
    // built as directory, name and ".png".
    EXPECT_NE(eng::TextureCache::instance().addImage(dir + flags["fallback"].asString() + ".png"), nullptr);
    for (const Json::Value& code : flags["codes"])
        EXPECT_NE(eng::TextureCache::instance().addImage(dir + code.asString() + ".png"), nullptr)
            << code.asString();
    EXPECT_EQ(eng::TextureCache::instance().failedLookups(), 0u);
}

}  // namespace
