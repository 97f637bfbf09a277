// StartupTest.cpp: the launch sequence, the splash and the application hooks, on the real sheets
// drawn by the software renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "../data/DataTestEnv.h"
#include "app/GameApplication.h"
#include "app/InitScene.h"
#include "app/StartupTables.h"
#include "data/dDataManager.h"
#include "engine/backends/Backends.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "menus/MainScene.h"

namespace {

// Launches the game against a recording host and a software renderer, then advances the Director
// by hand and looks at which scene runs. The launch helper calls moduleStartup and then the
// application's launch hook, frames moves time on in steps of a sixtieth of a second, and showing
// names the layer on top. The engine's Director, caches, audio engine and application object are
// process-wide, so SetUp fills them before each launch and TearDown empties them in an order that
// lets every user of a resource go before the resource.
constexpr const char* kConsentEnded = "com/tavelin/drelvan/NetworkJNI.ump_getConsentProcessEnd";

class Startup : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        eng::FileUtils::instance().setSearchPaths({std::string(DRELVAN_ASSETS) + "/"});
        eng::installPlatformAssetSource();
        // Drawing goes to a 480 x 800 surface in memory, so no window is needed. The renderer
        // needs the surface and the loader needs the renderer, hence the order of creation here
        // and the reverse order in TearDown.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        loader_ = std::make_unique<eng::SdlTextureLoader>(renderer_);
        eng::TextureCache::instance().setLoader(loader_.get());
        eng::Director::instance().purge();
        eng::Director::instance().setView(nullptr);
        // The engine takes ownership on the next line; this raw pointer only lets tests read what
        // was played and must not be used once the backend is replaced.
        audio_ = new eng::RecordingAudioBackend();
        eng::AudioEngine::instance().setBackend(std::unique_ptr<eng::AudioBackend>(audio_));
        // By default the consent process counts as finished, so the splash is free to leave. Tests
        // that want it held change this answer.
        host.answers[kConsentEnded] = true;
    }
    void TearDown() override {
        eng::Director& d = eng::Director::instance();
        // Scenes are purged and the pool drained first, because nodes still alive could hold
        // textures. The caches are emptied before the loader and renderer go, since destroying an
        // SDL renderer also frees its textures and a later release would touch freed memory.
        d.purge();
        eng::AutoreleasePool::instance().drain();
        moduleShutdown();
        d.renderer().setDevice(nullptr);
        eng::SpriteFrameCache::instance().removeAll();
        eng::TextureCache::instance().removeAll();
        eng::TextureCache::instance().setLoader(nullptr);
        loader_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        eng::AudioEngine::instance().setBackend(nullptr);
        DataTestEnv::TearDown();
    }
    bool launch() {
        moduleStartup();
        return eng::Application::getInstance()->applicationDidFinishLaunching();
    }
    void frames(int n) {
        // The step is fixed and independent of real time, so n frames are n/60 of a second and
        // tick counts can be predicted.
        for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(1.0f / 60);
    }
    // The class of the layer being shown, through a fade to its incoming scene.
    template <typename T>
    bool showing() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        // During a fade the running scene is the transition itself, whose children are not the
        // wanted layer. Looking at the incoming scene means a change counts as soon as its fade
        // begins.
        if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) scene = fade->incoming();
        // Just the first child is examined, and an empty scene gives false before at(0) is
        // reached.
        return scene && scene->getChildrenCount() > 0 && dynamic_cast<T*>(scene->getChildren().at(0));
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::SdlTextureLoader> loader_;
    eng::RecordingAudioBackend* audio_ = nullptr;
};

TEST_F(Startup, LaunchSetsUpTheViewFrameRateDesignSpaceAndSheetsThenShowsTheSplash) {
    ASSERT_TRUE(launch());
    eng::Director& d = eng::Director::instance();
    ASSERT_NE(d.getView(), nullptr);
    EXPECT_EQ(d.getView()->name(), "drelvan");
    EXPECT_EQ(d.getView()->getDesignResolutionSize(), eng::Size(480, 800));
    EXPECT_EQ(d.getView()->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d.isDisplayStats());
    // A frame of each of the seven sheets.
    for (const char* frame : {"CategoryFood.webp", "Everyday.webp", "Getfree.webp", "Pause.webp",
                              "ResultBox.webp", "Bg.webp", "Window.webp"})
        EXPECT_TRUE(eng::SpriteFrameCache::instance().hasFrame(frame)) << frame;
    EXPECT_TRUE(showing<InitScene>());
    // An assertion, because front() on an empty list is undefined. The next check then shows that
    // the consent request comes before any other host call.
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front().method, "ump_consentRequest");
}

TEST_F(Startup, AViewMadeByTheHostStaysInUse) {
    eng::View* hostView = eng::View::create("host", eng::Size(1080, 1920));
    // SetUp cleared the view, so this one is registered before the launch looks for it. Its frame
    // differs from the design size, which shows that the design size is applied to a host's view
    // too.
    eng::Director::instance().setView(hostView);
    ASSERT_TRUE(launch());
    EXPECT_EQ(eng::Director::instance().getView(), hostView);
    EXPECT_EQ(hostView->getDesignResolutionSize(), eng::Size(480, 800));
}

TEST_F(Startup, SplashSendsTheVersusRecordAndAppliesTheSoundSettingBeforeAnySound) {
    dDataManager::SharedInstance()->saveRareData(DATA_MULTIWIN, 3);
    dDataManager::SharedInstance()->saveRareData(DATA_MULTILOSE, 4);
    dDataManager::SharedInstance()->saveBaseData(DATA_SOUND, false);
    // Saving comes first, then the reset and the clearing of recorded calls, so what is checked
    // below is produced by the launch itself. The expected message holds its number, the wins and
    // the losses.
    resetSingletons();
    host.clear();
    ASSERT_TRUE(launch());
    EXPECT_EQ(hostMessages(117), (std::vector<std::vector<int>>{{117, 3, 4}}));
    EXPECT_EQ(eng::AudioEngine::instance().effectsVolume(), 0.0f);
    EXPECT_EQ(eng::AudioEngine::instance().musicVolume(), 0.0f);
    EXPECT_TRUE(audio_->played.empty());
}

TEST_F(Startup, WithConsentEndedTheSplashLeavesOnItsTenthTickNeverEarlier) {
    ASSERT_TRUE(launch());
    // Ticks are six frames apart, so the tenth falls on frame 60. Frame 59 is the last one before
    // it, and frame 61 lets the Director carry out the requested change.
    frames(59);  // nine ticks
    EXPECT_TRUE(showing<InitScene>());
    frames(2);  // the tenth tick, and the change it asked for
    EXPECT_TRUE(showing<MainScene>());
}

TEST_F(Startup, TheSplashStaysWhileTheConsentProcessRuns) {
    host.answers[kConsentEnded] = false;
    ASSERT_TRUE(launch());
    // Five seconds, or about fifty ticks: well past the tenth, so only the consent answer is
    // holding the splash.
    frames(300);
    EXPECT_TRUE(showing<InitScene>());
    host.answers.erase(kConsentEnded);  // a host that cannot answer counts as not ended
    frames(60);
    EXPECT_TRUE(showing<InitScene>());
    host.answers[kConsentEnded] = true;
    // Eight frames are enough for one more tick and the scene change, but not for ten new ticks:
    // the minimum stay is not counted again after consent ends.
    frames(8);
    EXPECT_TRUE(showing<MainScene>());
}

TEST_F(Startup, ScreenSizeChangesReapplyTheDesignResolutionOnlyWhenTheyChangeSomething) {
    ASSERT_TRUE(launch());
    eng::Application* app = eng::Application::getInstance();
    eng::View* view = eng::Director::instance().getView();
    eng::Size before = view->getFrameSize();
    struct Case {
        int w, h;
    };
    // A zero width, a negative height and the current size are each ignored.
    for (Case ignored : {Case{0, 800}, Case{480, -1},
                         Case{static_cast<int>(before.width), static_cast<int>(before.height)}}) {
        app->applicationScreenSizeChanged(ignored.w, ignored.h);
        EXPECT_EQ(view->getFrameSize(), before);
    }
    app->applicationScreenSizeChanged(1080, 2400);
    EXPECT_EQ(view->getFrameSize(), eng::Size(1080, 2400));
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(480, 800));
    EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    // ExactFit scales each axis on its own: 1080 / 480 = 2.25 and 2400 / 800 = 3.
    EXPECT_FLOAT_EQ(view->scaleX(), 2.25f);
    EXPECT_FLOAT_EQ(view->scaleY(), 3.0f);

    // The policy is spoiled on purpose, so that finding ExactFit afterwards proves the size change
    // applied it again.
    view->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::Unknown);
    app->applicationScreenSizeChanged(720, 1280);
    EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
}

TEST_F(Startup, BackgroundStopsAndPausesAndForegroundResumesTheSameScene) {
    ASSERT_TRUE(launch());
    frames(3);
    eng::Application* app = eng::Application::getInstance();
    eng::Scene* splash = eng::Director::instance().getRunningScene();
    // No frame runs between this reading and the last one, so equal counts mean that the hooks
    // neither tick the splash nor restart it.
    int ticks = static_cast<InitScene*>(splash->getChildren().at(0))->tickCount();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::instance().isAnimating());
    EXPECT_TRUE(eng::Director::instance().isPaused());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::instance().isAnimating());
    EXPECT_FALSE(eng::Director::instance().isPaused());
    EXPECT_EQ(eng::Director::instance().getRunningScene(), splash);
    EXPECT_EQ(static_cast<InitScene*>(splash->getChildren().at(0))->tickCount(), ticks);
}

TEST_F(Startup, ANewStartReplacesTheEarlierApplicationObjectAndShutdownDestroysIt) {
    moduleStartup();
    ASSERT_NE(eng::Application::getInstance(), nullptr);
    // Started again without a shutdown in between. One shutdown must then be enough to leave no
    // application object.
    moduleStartup();
    EXPECT_NE(dynamic_cast<GameApplication*>(eng::Application::getInstance()), nullptr);
    moduleShutdown();
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
}

}  // namespace
