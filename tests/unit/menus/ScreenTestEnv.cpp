// ScreenTestEnv.cpp
#include "ScreenTestEnv.h"

#include "app/StartupTables.h"
#include "engine/backends/Backends.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

// Builds and clears the surroundings of a single screen test and supplies its input and its
// readings. Textures load through a software renderer on a 480 x 800 surface, while draw commands
// go to the recording device, so most tests need no pixels. Input goes straight to the director,
// and game time advances only through frames(). Engine singletons outlive a test, so both setup
// and teardown reset them, in an order that follows who uses whom.
void ScreenTestEnv::SetUp() {
    DataTestEnv::SetUp();
    eng::FileUtils::instance().setSearchPaths({fixture("lists"), std::string(DRELVAN_ASSETS) + "/"});
    eng::installPlatformAssetSource();
    eng::AudioEngine::instance().setBackend(nullptr);
    // An earlier test may have left the volumes at 0 in this singleton, for instance by using the
    // sound switch.
    eng::AudioEngine::instance().setEffectsVolume(1);
    eng::AudioEngine::instance().setMusicVolume(1);

    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    loader_ = std::make_unique<eng::SdlTextureLoader>(renderer_);

    eng::Director& director = eng::Director::instance();
    director.purge();
    eng::View* view = eng::View::create("test", eng::Size(480, 800));
    // Design size and view size are equal, so one design unit is one pixel and tests can tap at
    // layout coordinates.
    view->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::ExactFit);
    director.setView(view);
    director.renderer().setDevice(&device);
    eng::TextureCache::instance().removeAll();
    // The loader must be in place before the sheets are added, as their textures are created
    // through it.
    eng::TextureCache::instance().setLoader(loader_.get());
    eng::SpriteFrameCache::instance().removeAll();
    for (const char* sheet : startup::kSpriteSheets)
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) << sheet;
}

void ScreenTestEnv::TearDown() {
    eng::Director& director = eng::Director::instance();
    // Screens go first, then the objects awaiting autorelease, so nothing still uses the caches
    // when they are emptied.
    director.purge();
    eng::AutoreleasePool::instance().drain();
    director.renderer().setDevice(nullptr);
    EXPECT_EQ(eng::SpriteFrameCache::instance().failedLookups(), 0u)
        << "a screen asked for a frame no sheet has";
    EXPECT_EQ(eng::TextureCache::instance().failedLookups(), 0u)
        << "a screen asked for a file that is missing";
    eng::SpriteFrameCache::instance().removeAll();
    // Textures belong to the renderer, so they and the loader go before it. The surface is freed
    // last because the renderer draws into it.
    eng::TextureCache::instance().removeAll();
    eng::TextureCache::instance().setLoader(nullptr);
    loader_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    DataTestEnv::TearDown();
}

void ScreenTestEnv::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(dt);
}

void ScreenTestEnv::show(eng::Scene* scene) {
    eng::Director::instance().runWithScene(scene);
    frames(1);
}

// No frame passes between press and release, so tests can tell what a tap does at once from what
// needs later updates.
void ScreenTestEnv::tap(eng::Vec2 point) {
    eng::Director& director = eng::Director::instance();
    director.touchBegan(0, point);
    director.touchEnded(0, point);
}

void ScreenTestEnv::backKey() {
    eng::Director& director = eng::Director::instance();
    director.keyPressed(eng::KeyCode::Back);
    director.keyReleased(eng::KeyCode::Back);
}

bool ScreenTestEnv::showsFrame(const eng::Sprite* sprite, const std::string& frame) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    // Asking hasFrame() first turns a name no sheet has into plain false, without attempting the
    // lookup.
    return sprite && cache.hasFrame(frame) && sprite->getSpriteFrame() == cache.getSpriteFrameByName(frame);
}

bool ScreenTestEnv::showsFile(const eng::Sprite* sprite, const std::string& file) {
    return sprite && sprite->getTexture() &&
           sprite->getTexture() == eng::TextureCache::instance().addImage(file);
}

std::vector<std::string> ScreenTestEnv::sounds() const {
    std::vector<std::string> files;
    for (const Json::Value& line : traced("sound")) files.push_back(line["file"].asString());
    return files;
}

int ScreenTestEnv::soundCount(const std::string& file) const {
    int count = 0;
    for (const std::string& played : sounds()) count += played == file;
    return count;
}

std::vector<int> ScreenTestEnv::messageCodes() const {
    std::vector<int> codes;
    // Calls to other host methods and calls without arguments carry no code and are passed over.
    for (const auto& call : host.calls)
        if (call.method == "doJniMessage" && !call.args.empty()) codes.push_back(call.args[0].i);
    return codes;
}
