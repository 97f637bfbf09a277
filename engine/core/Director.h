// Director.h: runs the frame loop: input, scheduled callbacks and actions, scene changes, drawing
// and the end-of-frame autorelease. One per process.
//
// A frame (mainLoop):
//   1. work posted to the engine thread runs (host callbacks, HTTP responses)
//   2. unless paused: actions, then per-frame updates, then timers, all by the frame's delta
//   3. a pending scene change happens
//   4. the running scene is drawn, then the host's status line over it
//   5. the autorelease pool is drained and the frame counter moves on
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"

namespace eng {

class Scene;
class TransitionFade;

// How a scene came to be shown: as the first one, at once, or through a fade of `seconds`.
struct SceneArrival {
    enum class Kind { First, Direct, Fade } kind = Kind::First;
    float seconds = 0;
};

class Director {
public:
    static Director& instance();

    void setView(View* view);
    View* getView() const { return view_.get(); }
    // The design size in points (the frame size while no design resolution is set).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Scene* scene);
    // The change happens at the start of the next frame. A TransitionFade keeps the leaving scene
    // running and drawn until its midpoint; input is off for the whole transition.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    bool isSceneChangePending() const { return next_.get() != nullptr; }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    // Paused: drawing goes on, time stands still for actions and timers.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // The loop owner stops calling mainLoop while the animation is stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the loop to finish; the running scene is taken down at the end of the frame, after
    // which hasEnded() tells the loop owner to stop.
    // Ends the application after this frame; `why` is what a scripted run that ends early reports.
    void end(std::string why = "the game asked to end") {
        endRequested_ = true;
        endReason_ = std::move(why);
    }
    const std::string& endReason() const { return endReason_; }
    bool isEndRequested() const { return endRequested_ || ended_; }
    bool hasEnded() const { return ended_; }

    // One frame of dt seconds.
    void mainLoop(float dt);
    // Whether the last frame reached the screen (an unchanged frame is skipped when the renderer
    // skips those).
    bool lastFrameDrawn() const { return drawn_; }
    // How long the loop owner may wait for input before the next frame has work: 0 while actions
    // run, updates are scheduled, a scene change or posted work is pending, or the last frame
    // changed the picture; else the time to the next timer.
    double idleSeconds() const;
    int64_t frameCount() const { return frames_; }

    // Input in design coordinates, delivered to the running scene's listeners.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // Told each time a scene (not a transition) becomes the one shown, and how; a faded scene is
    // told at the start of its fade.
    using SceneObserver = std::function<void(Scene*, SceneArrival)>;
    void setSceneObserver(SceneObserver observer) { sceneObserver_ = std::move(observer); }
    // Runs first thing every frame (the host's callback queue).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return dispatcher_; }
    Renderer& renderer() { return renderer_; }

    // Drops the scenes and pending changes and clears the end request (tests, and the end of the
    // run).
    void purge();

private:
    friend class TransitionFade;
    Director() = default;
    void switchScene();
    void handOver(Scene* incoming);
    void takeDown(Scene* scene);

    RefPtr<View> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool nextAlreadyEntered_ = false;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;
    Renderer renderer_;
    double interval_ = 1.0 / 60;
    bool stats_ = false, paused_ = false, animating_ = true, endRequested_ = false, ended_ = false;
    bool drawn_ = false;
    int64_t frames_ = 0;
    SceneObserver sceneObserver_;
    std::string endReason_;
    std::function<void()> frameHook_;
};

}  // namespace eng
