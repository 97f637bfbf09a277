// SceneRegistry.cpp
#include "stage/SceneRegistry.h"

#include <map>

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/Log.h"

namespace scenes {
namespace {

// Keeps two tables of creator functions, one for scenes and one for overlays, and builds a screen
// when its name is asked for. Each table is created on first use, so registration does not depend
// on the order in which static objects are set up. Creators must be registered before show() or
// create() needs them.
std::map<SceneName, SceneCreator>& sceneCreators() {
    static std::map<SceneName, SceneCreator> creators;
    return creators;
}

std::map<OverlayName, OverlayCreator>& overlayCreators() {
    static std::map<OverlayName, OverlayCreator> creators;
    return creators;
}

}  // namespace

// Registering a name again replaces its earlier creator.
void setCreator(SceneName name, SceneCreator creator) { sceneCreators()[name] = creator; }

void setCreator(OverlayName name, OverlayCreator creator) { overlayCreators()[name] = creator; }

eng::Scene* create(SceneName name) {
    auto found = sceneCreators().find(name);
    if (found == sceneCreators().end() || !found->second) {
        eng::logWarning("main", "no creator for scene %d", static_cast<int>(name));
        return nullptr;
    }
    return found->second();
}

eng::Node* create(OverlayName name) {
    auto found = overlayCreators().find(name);
    // Unlike a missing scene, a missing overlay is not logged.
    if (found == overlayCreators().end() || !found->second) return nullptr;
    return found->second();
}

void show(SceneName name, SceneChange change) {
    eng::Scene* next = create(name);
    // Without a new scene the running one simply stays.
    if (!next) return;
    eng::Director& director = eng::Director::instance();
    if (change == SceneChange::Fade)
        director.replaceScene(eng::TransitionFade::create(kFadeSeconds, next));
    else
        director.replaceScene(next);
}

}  // namespace scenes
