// MoreScene.h: the more-games screen: twelve game icons on the catalogue's background, each
// opening that game's store page through the host, with "more", start and close buttons.
#pragma once

#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "more/MoreManager.h"

class MoreScene : public eng::Layer {
public:
    // The catalogue screen; the main menu instead when the catalogue cannot be built.
    static eng::Scene* scene();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    void menuItemsCallback(eng::Ref* sender);
    void menuStartCallback(eng::Ref* sender);
    void menuMoreCallback(eng::Ref* sender);

    _IconInfo icons[MoreManager::kIconCount];
    _MoreEtcImgInfo etc;

private:
    bool addIcons(float k);
    eng::MenuItemSprite* makeItem(const std::string& file, void (MoreScene::*callback)(eng::Ref*));
    void toMainMenu();
    bool leaving = false;
};
