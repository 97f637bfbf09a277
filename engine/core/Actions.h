// Actions.h: the concrete actions: moves, scales, rotations, fades, delays, sequences, repeats,
// call-backs and frame animation. Every create() returns an autoreleased action.
#pragma once

#include <functional>
#include <initializer_list>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefVector.h"

namespace eng {

// Describes what happens to a node over time and leaves the clock to the base classes. The
// property actions derive from ActionInterval, read the node's value in startWithTarget() and
// write a blend of it in update(t). Sequence and RepeatForever hold other actions and forward to
// them, and the call-backs derive from ActionInstant. Constructors are not public, so objects are
// made on the heap by create(), as reference counting needs.
class Node;
class SpriteFrame;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, Vec2 to) : ActionInterval(duration), to_(to) {}
    // from_ is filled in at the start. Both are protected because MoveBy sets to_ itself.
    Vec2 from_, to_;
};

// A MoveTo whose goal is worked out when it starts; the interpolation is inherited unchanged.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;

private:
    // The empty goal is a placeholder until startWithTarget() replaces it.
    MoveBy(float duration, Vec2 delta) : MoveTo(duration, {}), delta_(delta) {}
    Vec2 delta_;
};

// The goal is an absolute scale, not a factor on the current one: scaling a node at 2 to 3 ends at
// 3, not 6. The axes are blended separately.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Relative to the rotation at the start, so running it again turns the node further.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    float from_ = 0, delta_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    uint8_t from_ = 255, to_;
};

// Rises from the opacity the node has at the start, not from 0. A node already at 255 shows no
// change, so make it transparent first.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Leaves the node in place at opacity 0; it does not remove it.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Has no update() of its own: it changes nothing and serves to take up time, such as a gap between
// two steps of a Sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs its actions one after another; time left over when one ends flows into the next.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(float duration) : ActionInterval(duration) {}
    // Owned here, so children live as long as the sequence even though create() received them
    // autoreleased.
    RefVector<FiniteTimeAction> actions_;
    // Index of the child under way; it equals the size of the list once all have ended.
    std::size_t current_ = 0;
    // Whether the child at current_ has had startWithTarget() without its stop(), so that start
    // and stop stay paired.
    bool currentStarted_ = false;
};

// Runs until it is removed from outside, by ActionManager::removeAction() for example. It
// overrides step() and not update(), because the inner action keeps its own time.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    // The duration of 0 is not used for timing. Inside a Sequence it would add no time, and as a
    // Sequence drives its children by update(), the inner action would not advance.
    RepeatForever() : ActionInterval(0) {}
    RefPtr<ActionInterval> inner_;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Like CallFunc, but hands over the node the action runs on, so the function need not capture it.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

// Frames shown in turn, each for delayPerUnit seconds, `loops` times.
class Animation : public Ref {
public:
    static Animation* create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops = 1);
    const RefVector<SpriteFrame>& frames() const { return frames_; }
    float delayPerUnit() const { return delay_; }
    unsigned loops() const { return loops_; }
    // Whether the sprite returns to the frame it had before the animation when it ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool restoreOriginalFrame() const { return restore_; }

private:
    Animation() = default;
    // Shared data only: playback state lives in Animate, so one Animation can serve several
    // sprites.
    RefVector<SpriteFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Plays an Animation on a Sprite target.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Animate(float duration) : ActionInterval(duration) {}
    // Not null in an object made by create(), which refuses a null animation; update() relies on
    // this.
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    // Index of the frame last set on the sprite, or -1 before the first.
    int shown_ = -1;
};

}  // namespace eng
