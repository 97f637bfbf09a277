// AgreeLayer.h: the terms agreement screen: two tick boxes with links to the policy pages and an
// OK button that works once both are ticked.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

class AgreeLayer : public eng::Layer {
public:
    // The screen in a new scene, unscaled: the board scales itself to the visible area.
    static eng::Scene* scene();
    bool init() override;
    // All five menu items; dispatches on the item's tag.
    void cb_button_touched(eng::Ref* sender);

    bool isServiceChecked() const { return serviceChecked; }
    bool isPrivacyChecked() const { return privacyChecked; }
    eng::MenuItemSprite* okItem() const { return okButton; }

    ~AgreeLayer() override;

private:
    struct RowEdges {
        float left, right;
    };
    // A row's tick-box area, link and (hidden) tick mark.
    void addRow(eng::Node* board, eng::Menu* menu, const RowEdges& edges, float y, int boxTag, int linkTag,
                eng::Sprite*& check);
    void keyReleased(eng::KeyCode key, eng::Event* event);
    void removeKeyListener();

    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    bool serviceChecked = false;
    bool privacyChecked = false;
    eng::Sprite* serviceCheck = nullptr;
    eng::Sprite* privacyCheck = nullptr;
    eng::MenuItemSprite* okButton = nullptr;
    eng::KeyboardListener* keyListener = nullptr;
};
