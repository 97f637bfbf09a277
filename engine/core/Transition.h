// Transition.h: the fade through a colour from one scene to the next.
#pragma once

#include "engine/core/Scene.h"

namespace eng {

// Timeline over `duration`: at 0 the incoming scene enters and the leaving one is told its exit
// transition started; the leaving scene is drawn, darkening, for the first half and the incoming
// one, lightening, for the second; at the end the leaving scene exits and is cleaned up, and the
// incoming one hears that its enter transition finished. Both scenes keep running meanwhile.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming, Color3B color = Color3B::black());
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    Scene* incoming() const { return in_.get(); }
    Scene* leaving() const { return out_.get(); }
    // Ends at once (another change was asked for mid-way).
    void finishNow();
    // Opacity of the cover, 0..255, at the current time.
    uint8_t coverOpacity() const;

private:
    friend class Director;
    void setLeaving(Scene* scene) { out_ = scene; }
    void tick(float dt);
    float duration_ = 0.5f, elapsed_ = 0;
    bool finished_ = false;
    Color3B color_;
    RefPtr<Scene> in_, out_;
};

}  // namespace eng
