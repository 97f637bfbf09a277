// SceneRegistry.h: screens ask for the next screen by name; the application tells the registry
// who builds each one, so no screen needs to know another screen's class.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

enum class SceneName {
    Splash,
    TermsAgreement,
    MainMenu,
    CategorySelection,
    Play,
    TwoPlayer,
    Versus,
    MoreGames
};

// Layers that open over a running scene and belong to another screen's folder.
enum class OverlayName { VersusMatching };

enum class SceneChange { Direct, Fade };

namespace scenes {

// The game's only fade length.
constexpr float kFadeSeconds = 0.5f;

using SceneCreator = eng::Scene* (*)();
using OverlayCreator = eng::Node* (*)();

void setCreator(SceneName name, SceneCreator creator);
void setCreator(OverlayName name, OverlayCreator creator);

// A new scene of the named screen; null when nobody registered it.
eng::Scene* create(SceneName name);
// A new overlay layer; null when nobody registered it or its set-up failed.
eng::Node* create(OverlayName name);

// Replaces the running scene by a new one of the named screen, at once or through the fade.
void show(SceneName name, SceneChange change);

}  // namespace scenes
