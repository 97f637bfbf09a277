// Transition.cpp
#include "engine/core/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace eng {

// Runs a timed fade as a scene of its own that holds both the leaving and the incoming scene.
// onEnter() turns input off and starts the timer, tick() adds up time, and visit() draws one scene
// under a coloured cover. finishNow() retires the leaving scene and turns input on again; when
// time runs out, tick() then hands the incoming scene to the director.
TransitionFade* TransitionFade::create(float duration, Scene* incoming, Color3B color) {
    if (!incoming) return nullptr;
    auto* transition = createNode<TransitionFade>();
    if (!transition) return nullptr;
    transition->duration_ = std::max(0.0f, duration);
    transition->in_ = incoming;
    transition->color_ = color;
    return transition;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    Director& director = Director::instance();
    director.eventDispatcher().setEnabled(false);
    if (out_) out_->onExitTransitionStarted();
    in_->onEnter();
    schedule([this](float dt) { tick(dt); }, 0, "transition");
    if (director.sceneObserver_) director.sceneObserver_(in_.get(), {SceneArrival::Kind::Fade, duration_});
}

void TransitionFade::tick(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The small tolerance lets the fade end on time when summed frame times fall just short of the
    // duration.
    if (elapsed_ + 1e-6f < duration_) return;
    finishNow();
    Director::instance().handOver(in_.get());
}

void TransitionFade::finishNow() {
    if (finished_) return;
    // Set first, so a further call, even one made from the scene callbacks below, returns at once.
    finished_ = true;
    elapsed_ = std::max(elapsed_, duration_);
    unschedule("transition");
    if (out_) {
        // The local reference keeps the leaving scene alive through onExit() and cleanup(),
        // although out_ is already empty.
        RefPtr<Scene> out = out_;
        out_.reset();
        out->onExit();
        out->cleanup();
    }
    in_->onEnterTransitionFinished();
    Director::instance().eventDispatcher().setEnabled(true);
}

// Input is turned on here too, so a fade removed before it finished does not leave it off.
void TransitionFade::onExit() {
    Scene::onExit();
    Director::instance().eventDispatcher().setEnabled(true);
}

uint8_t TransitionFade::coverOpacity() const {
    if (duration_ <= 0 || finished_) return 0;
    // The cover rises to full at the midpoint and falls again. With a duration of 0.5, time 0.125
    // gives 0.5 and an opacity of 128, and time 0.25 gives 255.
    float half = duration_ / 2;
    float t = elapsed_ < half ? elapsed_ / half : (duration_ - elapsed_) / half;
    return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    bool firstHalf = elapsed_ < duration_ / 2;
    Scene* shown = firstHalf && out_ ? out_.get() : in_.get();
    if (shown) shown->visit(renderer, parentToWorld);
    uint8_t alpha = coverOpacity();
    if (alpha == 0) return;
    Size win = Director::instance().getWinSize();
    QuadCommand cover;
    cover.corners[0] = Vec2(0, 0);
    cover.corners[1] = Vec2(win.width, 0);
    cover.corners[2] = Vec2(0, win.height);
    cover.corners[3] = Vec2(win.width, win.height);
    cover.color = Color4B(color_.r, color_.g, color_.b, alpha);
    // Above everything the scenes drew.
    renderer.addQuad(1e9f, cover);
}

}  // namespace eng
