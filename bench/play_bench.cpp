// play_bench.cpp: the play board's costs: one frame of a classic word in play, updated and drawn by
// the SDL software renderer into a 480 x 800 surface, and one guess tapped on the keyboard.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/StartupTables.h"
#include "data/dDataManager.h"
#include "engine/backends/Backends.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "host/dNetworkManager.h"
#include "play/BaseScene.h"
#include "play/BoardLayout.h"
#include "rules/dGamehandler.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWord = "strawberry";
constexpr const char* kFolders[] = {"Food/", "Animal/", "Contry/", "Job/", "Sports/", "Fashion/"};
// Right and wrong letters in turn; the word is complete after the last one.
constexpr const char* kGuesses = "sqtxrjakwbey";

// A saved game in a directory of its own, the shipped sheets on a software renderer, and word lists
// that hold only kWord, so every board is the same.
class PlayBench {
public:
    PlayBench() {
        std::string pattern = (fs::temp_directory_path() / "drelvan-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern + "/";
        std::string words = dir_ + "words/";
        for (const char* folder : kFolders) {
            fs::create_directories(words + folder);
            std::string list = std::string("1,") + kWord + ",";
            writeFile(words + folder + "1", list);
            for (char letter = 'a'; letter <= 'z'; ++letter) writeFile(words + folder + letter, list);
        }
        eng::FileUtils::instance().setWritablePath(dir_ + "save/");
        eng::FileUtils::instance().setSearchPaths({words, std::string(DRELVAN_ASSETS) + "/"});
        eng::installPlatformAssetSource();
        eng::WallClock::freezeAt(1700000000000LL);

        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        loader_ = std::make_unique<eng::SdlTextureLoader>(renderer_);
        eng::Director& director = eng::Director::instance();
        director.purge();
        eng::View* view = eng::View::create("bench", eng::Size(480, 800));
        view->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::ExactFit);
        director.setView(view);
        device_ = std::make_unique<eng::SdlRenderDevice>(renderer_, view);
        director.renderer().setDevice(device_.get());
        eng::TextureCache::instance().setLoader(loader_.get());
        for (const char* sheet : startup::kSpriteSheets)
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }

    ~PlayBench() {
        eng::Director& director = eng::Director::instance();
        director.purge();
        director.renderer().setDevice(nullptr);
        eng::AutoreleasePool::instance().drain();
        eng::SpriteFrameCache::instance().removeAll();
        eng::TextureCache::instance().removeAll();
        eng::TextureCache::instance().setLoader(nullptr);
        loader_.reset();
        device_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        dGamehandler::resetSharedInstance();
        dDataManager::resetSharedInstance();
        dNetworkManager::resetSharedInstance();
        eng::WallClock::reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A fresh classic word with nothing pre-revealed, shown for one frame.
    BaseScene* newWord() {
        dGamehandler* game = dGamehandler::SharedInstance();
        game->mode = MODE_CLASSIC;
        game->category = CATEGORY_FOOD;
        game->fixedListUsed = true;
        game->overlapWords.clear();
        for (CategoryLevel& level : game->levels) level = CategoryLevel{10, 0, {}};
        eng::Scene* scene = BaseScene::scene();
        eng::Director::instance().purge();
        eng::Director::instance().runWithScene(scene);
        eng::Director::instance().mainLoop(1.0f / 60);
        return dynamic_cast<BaseScene*>(scene->getChildren().at(0));
    }

    static void tapKey(char letter) {
        int tag = letter - 'a';
        for (const board::KeyRow& row : board::kKeyRows) {
            if (tag < row.firstLetter || tag >= row.firstLetter + row.count) continue;
            eng::Vec2 at(row.firstX + board::kKeyStep * static_cast<float>(tag - row.firstLetter), row.y);
            eng::Director::instance().touchBegan(0, at);
            eng::Director::instance().touchEnded(0, at);
        }
    }

private:
    static void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string dir_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::SdlTextureLoader> loader_;
    std::unique_ptr<eng::SdlRenderDevice> device_;
};

// One frame of a word in play with two ropes cut: clouds, the pulsing heart, the hint timer, and
// every sprite and rope drawn in software.
void BM_PlayBoardFrame(benchmark::State& state) {
    PlayBench bench;
    bench.newWord();
    PlayBench::tapKey('q');
    PlayBench::tapKey('x');
    for (auto _ : state) eng::Director::instance().mainLoop(1.0f / 60);
}
BENCHMARK(BM_PlayBoardFrame)->Unit(benchmark::kMicrosecond);

// One tapped guess in the middle of a round, right or wrong: hit-testing, the bubble, revealing or
// cutting a rope, the hearts digit and the end-of-round check.
void BM_GuessMidRound(benchmark::State& state) {
    PlayBench bench;
    bench.newWord();
    const std::string guesses = kGuesses;
    std::size_t next = 0;
    for (auto _ : state) {
        PlayBench::tapKey(guesses[next]);
        if (++next == guesses.size() - 1) {
            state.PauseTiming();
            bench.newWord();
            next = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GuessMidRound)->Unit(benchmark::kMicrosecond);

// The guess that completes the word: the result panel, the saved totals, the score reports and
// the snapshot.
void BM_GuessThatEndsTheRound(benchmark::State& state) {
    PlayBench bench;
    const std::string guesses = kGuesses;
    for (auto _ : state) {
        state.PauseTiming();
        bench.newWord();
        for (std::size_t i = 0; i + 1 < guesses.size(); ++i) PlayBench::tapKey(guesses[i]);
        state.ResumeTiming();
        PlayBench::tapKey(guesses.back());
    }
}
BENCHMARK(BM_GuessThatEndsTheRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
