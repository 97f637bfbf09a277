// MultiLayer.h: the versus matching screen (spinning sign over the main menu while the host looks
// for an opponent) and the VS screen (both players' boxes over the versus scene until the round
// starts); the face is chosen by dNetworkManager::matchRequested at initialisation.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

class MultiLayer : public eng::Layer {
public:
    static MultiLayer* create();

    bool init() override;
    // The two boxes slide in from the sides, meet and part.
    void vsAnimation();
    // The end of the slide-in: the red versus sign and its sound.
    void createVs(eng::Node* node);
    // Every 1.0 s.
    void updateGame(float dt);

    int tickCount = 0;
    eng::Size winSize;
    float waitClock = 0;

private:
    void matchingTick(float dt);
    void vsTick();
    // One player's box at x: flag, name and "W%d L%d" record.
    eng::Sprite* playerBox(float x, const char* nation, const char* name, int wins, int losses);
};
