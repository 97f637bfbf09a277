// SceneCatalog.cpp
#include "app/SceneCatalog.h"

#include "app/InitScene.h"
#include "consent/AgreeLayer.h"
#include "menus/MainScene.h"
#include "more/MoreScene.h"
#include "play/BaseScene.h"
#include "play/CategoryScene.h"
#include "play/TwoPlayScene.h"
#include "stage/SceneRegistry.h"
#include "versus/MultiLayer.h"
#include "versus/MultiPlayScene.h"

// Links each scene name to the static function that builds that screen, so other code can switch
// screens by name without including their headers. Only function pointers are handed over; no
// screen is built here. The matching overlay goes through a lambda, which gives its creator the
// eng::Node* return type.
void registerScenes() {
    scenes::setCreator(SceneName::Splash, &InitScene::scene);
    scenes::setCreator(SceneName::TermsAgreement, &AgreeLayer::scene);
    scenes::setCreator(SceneName::MainMenu, &MainScene::scene);
    scenes::setCreator(SceneName::CategorySelection, &CategoryScene::scene);
    scenes::setCreator(SceneName::Play, &BaseScene::scene);
    scenes::setCreator(SceneName::TwoPlayer, &TwoPlayScene::scene);
    scenes::setCreator(SceneName::Versus, &MultiPlayScene::scene);
    scenes::setCreator(SceneName::MoreGames, &MoreScene::scene);
    scenes::setCreator(OverlayName::VersusMatching, []() -> eng::Node* { return MultiLayer::create(); });
}
