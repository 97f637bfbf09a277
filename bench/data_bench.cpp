// data_bench.cpp: cost of a word draw (classic, survival, versus) and of building the cloud snapshot,
// on the shipped word lists and a temporary writable directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/dDataManager.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostCalls.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"

namespace {

// Takes every host message and keeps nothing, so long runs do not grow a record.
class DiscardingHostCalls : public eng::RecordingHostCalls {
public:
    bool callStaticVoid(const std::string&, const std::string&, const std::string&,
                        const std::vector<eng::HostArg>&) override {
        return true;
    }
};

// A fresh game on the shipped lists for one benchmark.
class Game {
public:
    Game() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drelvan-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        eng::FileUtils::instance().setWritablePath(dir_);
        eng::FileUtils::instance().setSearchPaths({DRELVAN_ASSETS});
        eng::HostCalls::install(&host_);
        eng::WallClock::freezeAt(1700000000000LL);
        reset();
    }
    ~Game() {
        reset();
        eng::HostCalls::install(nullptr);
        eng::WallClock::reset();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

private:
    static void reset() {
        dGamehandler::resetSharedInstance();
        dDataManager::resetSharedInstance();
        dNetworkManager::resetSharedInstance();
    }
    std::string dir_;
    DiscardingHostCalls host_;
};

void drawLoop(benchmark::State& state, int mode, int level, int survivalCount) {
    Game game;
    dGamehandler* handler = dGamehandler::SharedInstance();
    dDataManager* data = dDataManager::SharedInstance();
    handler->mode = mode;
    for (CategoryLevel& record : handler->levels) record.level = static_cast<int8_t>(level);
    for (auto _ : state) {
        eng::WallClock::advance(1);
        handler->category = CATEGORY_EVERY;
        handler->survivalCount =
            survivalCount < 0 ? static_cast<int>(state.iterations() % 40) : survivalCount;
        data->loadQuestion();
        benchmark::DoNotOptimize(handler->question.data());
    }
}

// Classic, new player: the fixed list of a random category, and the saved draw counter.
void BM_LoadQuestionClassicFixed(benchmark::State& state) { drawLoop(state, MODE_CLASSIC, 1, 0); }
// Classic, top level: a random letter list.
void BM_LoadQuestionClassicLetter(benchmark::State& state) { drawLoop(state, MODE_CLASSIC, 10, 0); }
// Survival, the whole ladder in turn (food/animal fixed lists, then letter lists).
void BM_LoadQuestionSurvival(benchmark::State& state) { drawLoop(state, MODE_SURVIVAL, 1, -1); }
// Versus: the same draw without the save, message 60 instead.
void BM_LoadQuestionVersus(benchmark::State& state) { drawLoop(state, MODE_VERSUS, 1, 0); }

void BM_SaveSnapshot(benchmark::State& state) {
    Game game;
    dDataManager* data = dDataManager::SharedInstance();
    data->foodscore = 1234;
    data->survivalfirst = 56;
    for (auto _ : state) data->saveSnapshot();
}

// One saved-data write (what a classic or survival draw adds to the versus draw).
void BM_SaveOftenData(benchmark::State& state) {
    Game game;
    dDataManager* data = dDataManager::SharedInstance();
    for (auto _ : state) data->saveOftenData(DATA_ADMOBCOUNT, 1);
}

BENCHMARK(BM_LoadQuestionClassicFixed);
BENCHMARK(BM_LoadQuestionClassicLetter);
BENCHMARK(BM_LoadQuestionSurvival);
BENCHMARK(BM_LoadQuestionVersus);
BENCHMARK(BM_SaveSnapshot);
BENCHMARK(BM_SaveOftenData);

}  // namespace

BENCHMARK_MAIN();
