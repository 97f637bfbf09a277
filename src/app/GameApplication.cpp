// GameApplication.cpp
#include "app/GameApplication.h"

#include <memory>

#include "app/SceneCatalog.h"
#include "app/StartupTables.h"
#include "consent/AgreeManager.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/platform/Log.h"
#include "host/dNetworkManager.h"
#include "stage/SceneRegistry.h"

namespace {
// Holds the one application object and carries it through its life: module start and stop create
// and destroy it, launch prepares the view, scenes and sprite sheets and runs the first scene, and
// later calls pause, resume or refit the display. The holder is a function-local static, so it is
// built on first use.
std::unique_ptr<GameApplication>& owner() {
    static std::unique_ptr<GameApplication> app;
    return app;
}
}  // namespace

void moduleStartup() {
    eng::logDebug("main", "creating the application");
    // Destroys an earlier application before the new one is constructed; the assignment alone
    // would let both exist for a moment.
    owner().reset();
    owner() = std::make_unique<GameApplication>();
}

void moduleShutdown() { owner().reset(); }

void GameApplication::initSurfaceAttributes() {
    eng::SurfaceAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisamplingCount = 0;
    eng::Application::setSurfaceAttributes(attributes);
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    // A view that is already set is kept; the design size below is applied to it either way.
    if (!director.getView())
        director.setView(
            eng::View::create(startup::kViewName, eng::Size(startup::kDesignWidth, startup::kDesignHeight)));
    director.setDisplayStats(false);
    director.setAnimationInterval(startup::kFrameInterval);
    director.getView()->setDesignResolutionSize(startup::kDesignWidth, startup::kDesignHeight,
                                                eng::ResolutionPolicy::ExactFit);
    registerScenes();
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    // A refused sheet is only logged, and launch goes on with the others.
    for (const char* sheet : startup::kSpriteSheets)
        if (!frames.addSpriteFramesWithFile(sheet))
            eng::logWarning("main", "sprite sheet refused: %s", frames.lastRejection().c_str());

    // Agreeing on the terms screen sends the consent request itself.
    if (AgreeManager::getInstance()->is_AgreeSceneView()) {
        director.runWithScene(scenes::create(SceneName::TermsAgreement));
        return true;
    }
    dNetworkManager::SharedInstance();
    dNetworkManager::ump_consentRequest();
    director.runWithScene(scenes::create(SceneName::Splash));
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director& director = eng::Director::instance();
    director.stopAnimation();
    director.pause();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director& director = eng::Director::instance();
    director.stopAnimation();
    director.resume();
    director.startAnimation();
}

void GameApplication::applicationScreenSizeChanged(int width, int height) {
    eng::View* view = eng::Director::instance().getView();
    // Zero or negative sizes, and a call before launch has set a view, are ignored.
    if (width <= 0 || height <= 0 || !view) return;
    eng::Size frame(static_cast<float>(width), static_cast<float>(height));
    if (view->getFrameSize() == frame) return;
    view->setFrameSize(frame);
    eng::ResolutionPolicy policy = view->getResolutionPolicy();
    // Setting the design size again refits the same design area to the new frame. The view's own
    // policy is kept, with ExactFit standing in for Unknown.
    if (policy == eng::ResolutionPolicy::Unknown) policy = eng::ResolutionPolicy::ExactFit;
    view->setDesignResolutionSize(startup::kDesignWidth, startup::kDesignHeight, policy);
}
