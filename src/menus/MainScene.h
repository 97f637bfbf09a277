// MainScene.h: the title screen and hub: the bobbing figure on its ropes, the mode buttons, the
// host buttons, the daily gift check and the watch for an accepted versus invitation.
#pragma once

#include "engine/core/Scene.h"
#include "ui/CButtonSprite.h"

class MainScene : public CButtonSprite {
public:
    static eng::Scene* scene();
    static MainScene* create();
    ~MainScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionFinished() override;
    void onExitTransitionStarted() override;
    void update(float dt) override;
    // Queues the ropes between the background and the other children.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void callback_btn(int tag) override;

    void loadSpriteRes();
    void loadButtonRes();
    // Grants the hint of a new day and shows the daily gift.
    void dailyHintCheck();

    bool isFigureDown = true;
    bool wasSignedIn = false;

private:
    void bobFigure(float dt);
    void watchInvitation();
    void watchSignIn();
    void openOverlay(eng::Node* overlay);
};
