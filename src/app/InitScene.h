// InitScene.h: the splash: the studio logo on white while the host's consent process runs, at
// least one second.
#pragma once

#include "engine/core/Scene.h"

class InitScene : public eng::Layer {
public:
    static eng::Scene* scene();
    bool init() override;
    // The tick, every 0.1 s: leaves for the main menu once consent has ended and ten ticks passed.
    void skip(float dt);
    int tickCount() const { return tick; }

private:
    int tick = 0;
};
