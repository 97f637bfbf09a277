// Director.cpp
#include "engine/core/Director.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/StatusLine.h"
#include "engine/core/Transition.h"

namespace eng {

// Drives the frame and owns the scene shown. replaceScene() and handOver() only record the wanted
// scene in next_; switchScene() makes the change from mainLoop(), after actions and timers have
// run, so a scene is not taken down in the middle of its own callbacks. A fade is itself a scene
// held in running_, and when it finishes it passes its incoming scene on through handOver().
Director& Director::instance() {
    static Director* director = new Director();  // lives for the process; nodes reach it in destructors
    return *director;
}

void Director::setView(View* view) { view_ = view; }

Size Director::getWinSize() const {
    if (!view_) return Size(480, 800);
    return view_->getDesignResolutionSize();
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

void Director::runWithScene(Scene* scene) {
    // Only for the first scene; once one is running, this call does nothing and replaceScene() is
    // the way to change it.
    if (!scene || running_) return;
    next_ = scene;
    nextAlreadyEntered_ = false;
    switchScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
    // Cleared because a finishing fade may have set it for the scene this request displaces; the
    // new one still has to enter.
    nextAlreadyEntered_ = false;
}

void Director::handOver(Scene* incoming) {
    // A transition finishing: its incoming scene has entered already.
    if (next_) return;  // a newer change was asked for; it wins
    next_ = incoming;
    nextAlreadyEntered_ = true;
}

void Director::takeDown(Scene* scene) {
    if (!scene) return;
    // A scene that has already left is not sent its exit calls again, but cleanup() runs either
    // way.
    if (scene->isRunning()) {
        scene->onExitTransitionStarted();
        scene->onExit();
    }
    scene->cleanup();
}

void Director::switchScene() {
    RefPtr<Scene> next = next_;
    // Cleared before any scene code runs, so a change requested from an enter or exit call is kept
    // for the next switch.
    next_.reset();
    bool entered = nextAlreadyEntered_;
    nextAlreadyEntered_ = false;
    auto* transition = dynamic_cast<TransitionFade*>(next.get());
    auto* runningTransition = dynamic_cast<TransitionFade*>(running_.get());

    if (runningTransition) {
        if (entered && next.get() == runningTransition->incoming()) {
            // The fade handed its incoming scene over.
            runningTransition->onExit();
            runningTransition->cleanup();
            // Neither entered nor reported to the observer again: the scene has been running since
            // the fade brought it in.
            running_ = next;
            return;
        }
        // Interrupted mid-way: settle it, then treat its incoming scene as the one running.
        runningTransition->finishNow();
        // Holds the incoming scene while the fade that refers to it is torn down.
        RefPtr<Scene> settled(runningTransition->incoming());
        runningTransition->onExit();
        runningTransition->cleanup();
        running_ = settled;
    }

    if (transition) {
        // The leaving scene is given to the fade instead of being taken down here, and this must
        // happen before running_ is overwritten.
        transition->setLeaving(running_.get());
        running_ = next;
        transition->onEnter();
        return;
    }
    // Worked out before the takedown, while running_ still tells whether a scene was there before.
    SceneArrival arrival{running_ ? SceneArrival::Kind::Direct : SceneArrival::Kind::First, 0};
    takeDown(running_.get());
    running_ = next;
    // A scene handed over by a fade has entered already, and entering it twice would repeat its
    // set-up.
    if (!entered && running_) {
        running_->onEnter();
        running_->onEnterTransitionFinished();
    }
    if (sceneObserver_ && running_) sceneObserver_(running_.get(), arrival);
}

void Director::mainLoop(float dt) {
    if (frameHook_) frameHook_();
    MainThreadQueue::instance().drain();
    if (!paused_) {
        actions_.update(dt);
        scheduler_.update(dt);
    }
    if (next_) switchScene();
    // Stays false when there is no scene, so idleSeconds() does not take an empty frame for a
    // changed one.
    drawn_ = false;
    if (running_) {
        running_->visit(renderer_, AffineTransform::identity());
        Vec2 origin = getVisibleOrigin();
        Size visible = getVisibleSize();
        StatusLine::instance().draw(renderer_, origin.x, origin.y + visible.height, visible.width);
        drawn_ = renderer_.present(Color4B(0, 0, 0, 255));
    }
    if (endRequested_) {
        purge();
        // Set after purge(), which clears the flag; the other way round, the loop owner would not
        // see the end.
        ended_ = true;
    }
    AutoreleasePool::instance().drain();
    ++frames_;
}

double Director::idleSeconds() const {
    // A frame that changed the picture asks for another at once; waiting begins after one that did
    // not.
    if (drawn_ || next_ || endRequested_ || MainThreadQueue::instance().pending() > 0) return 0;
    if (dynamic_cast<TransitionFade*>(running_.get())) return 0;
    // Tested before the actions, since they stand still during a pause and must not keep the loop
    // awake.
    if (paused_) return Scheduler::kNever;
    if (actions_.hasUnpausedActions()) return 0;
    return scheduler_.secondsToNextCallback();
}

void Director::touchBegan(int id, Vec2 location) { dispatcher_.touchBegan(running_.get(), id, location); }
void Director::touchMoved(int id, Vec2 location) { dispatcher_.touchMoved(id, location); }
void Director::touchEnded(int id, Vec2 location) { dispatcher_.touchEnded(id, location); }
void Director::keyPressed(KeyCode key) { dispatcher_.keyPressed(running_.get(), key); }
void Director::keyReleased(KeyCode key) { dispatcher_.keyReleased(running_.get(), key); }

void Director::purge() {
    RefPtr<Scene> running = running_;
    // Emptied before the takedown, so exit code that asks for the running scene gets null.
    running_.reset();
    next_.reset();
    if (auto* transition = dynamic_cast<TransitionFade*>(running.get())) {
        // A fade involves two scenes: it is settled first, then the fade and its incoming scene
        // are each taken down.
        transition->finishNow();
        RefPtr<Scene> incoming(transition->incoming());
        takeDown(transition);
        takeDown(incoming.get());
    } else {
        takeDown(running.get());
    }
    // A fade keeps input off while it runs, so one cut short here must not leave it disabled.
    dispatcher_.setEnabled(true);
    paused_ = false;
    animating_ = true;
    endRequested_ = false;
    ended_ = false;
}

}  // namespace eng
