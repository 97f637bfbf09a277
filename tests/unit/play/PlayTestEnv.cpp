// PlayTestEnv.cpp
#include "PlayTestEnv.h"

#include <memory>

#include "app/StartupTables.h"
#include "engine/backends/Backends.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "rules/dGamehandler.h"

namespace {

// Puts the engine's shared singletons into a known state for each play-screen test and offers the
// steps that drive a game. SetUp purges the director, then installs view, recording device,
// texture loader, asset path, sprite sheets and recording audio backend; TearDown takes them out
// again in an order that respects who points at whom. Tests choose word and mode first, start a
// scene, then move it on with frames, tap and key.
constexpr const char* kFolders[] = {"Food/", "Animal/", "Contry/", "Job/", "Sports/", "Fashion/"};

}  // namespace

void PlayTestEnv::SetUp() {
    DataTestEnv::SetUp();
    eng::Director& director = eng::Director::instance();
    director.purge();
    eng::View* view = eng::View::create("test", eng::Size(480, 800));
    view->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::ExactFit);
    director.setView(view);
    director.renderer().setDevice(&device);
    // The sheets' real pictures, so frame sizes are the shipped ones.
    surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdlRenderer, nullptr) << SDL_GetError();
    loader = std::make_unique<eng::SdlTextureLoader>(sdlRenderer);
    eng::TextureCache::instance().removeAll();
    eng::TextureCache::instance().setLoader(loader.get());
    eng::SpriteFrameCache::instance().removeAll();
    eng::installPlatformAssetSource();

    wordRoot = makeListRoot("words");
    std::vector<std::string> paths = eng::FileUtils::instance().searchPaths();
    paths.push_back(std::string(DRELVAN_ASSETS) + "/");
    eng::FileUtils::instance().setSearchPaths(paths);
    for (const char* sheet : startup::kSpriteSheets)
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) << sheet;

    auto recorder = std::make_unique<eng::RecordingAudioBackend>();
    // The engine takes the recorder over on the next line, so this raw pointer is good only until
    // TearDown replaces the backend.
    audio = recorder.get();
    eng::AudioEngine::instance().setBackend(std::move(recorder));
    eng::AudioEngine::instance().setEffectsVolume(1.0f);
}

void PlayTestEnv::TearDown() {
    eng::Director& director = eng::Director::instance();
    director.purge();
    director.renderer().setDevice(nullptr);
    // Drained while the caches, loader and renderer still exist, so objects released late can
    // still reach them.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(eng::SpriteFrameCache::instance().failedLookups(), 0u)
        << "a screen asked for a frame no sheet has";
    EXPECT_EQ(eng::TextureCache::instance().failedLookups(), 0u)
        << "a screen asked for a file that is missing";
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAll();
    // The cache was given a raw pointer, so it must let go before the loader dies; the renderer
    // the loader uses follows, then the surface it draws on.
    eng::TextureCache::instance().setLoader(nullptr);
    loader.reset();
    // Null when SetUp's assertion stopped it early, because TearDown runs even then.
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (surface) SDL_FreeSurface(surface);
    eng::AudioEngine::instance().setBackend(nullptr);
    DataTestEnv::TearDown();
}

void PlayTestEnv::useWord(const std::string& word) {
    std::string list = "1," + word + ",";
    for (const char* folder : kFolders) {
        // Each folder gets 27 one-word files, "1" and a to z, so whichever list is drawn from
        // yields this word.
        writeFile(wordRoot + folder + "1", list);
        for (char letter = 'a'; letter <= 'z'; ++letter) writeFile(wordRoot + folder + letter, list);
    }
    dGamehandler* game = dGamehandler::SharedInstance();
    // Short letter lists are otherwise taken only by chance.
    game->fixedListUsed = true;
    game->overlapWords.clear();
}

void PlayTestEnv::classicGame(int category, int difficulty) {
    dGamehandler* game = dGamehandler::SharedInstance();
    game->mode = MODE_CLASSIC;
    game->category = category;
    for (CategoryLevel& level : game->levels) {
        level.level = static_cast<int8_t>(difficulty);
        level.easing = 0;
    }
}

void PlayTestEnv::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(dt);
}

void PlayTestEnv::tap(eng::Vec2 point) {
    eng::Director::instance().touchBegan(0, point);
    eng::Director::instance().touchEnded(0, point);
}

void PlayTestEnv::key(eng::KeyCode code) {
    eng::Director::instance().keyPressed(code);
    eng::Director::instance().keyReleased(code);
}

// The trace keeps growing, so soundsSeen marks what was handed out: with 3 seen and 5 traced, the
// last 2 come back.
std::vector<std::string> PlayTestEnv::takeSounds() {
    std::vector<std::string> names;
    std::vector<Json::Value> sounds = traced("sound");
    for (std::size_t i = soundsSeen; i < sounds.size(); ++i) names.push_back(sounds[i]["file"].asString());
    soundsSeen = sounds.size();
    return names;
}
