// CategoryScene.h: the choice of a classic category, with the total score and each category's
// score; leads to the play board or back to the main menu.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "ui/CButtonSprite.h"

class CategoryScene : public CButtonSprite {
public:
    static eng::Scene* scene();
    bool init() override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void callback_btn(int tag) override;

    // The score's digits, first digit at the node's origin, and a star to their left.
    void createScoreNumSpr(eng::Sprite* node, int score);
    void loadResource();
};
