// Actions.cpp
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace eng {
namespace {
// Turns a progress value t, running from 0 to 1, into changes on a node. startWithTarget() records
// the starting state and update(t) computes the result from that state rather than from the last
// frame's value, so frame length does not build up error. Sequence and RepeatForever drive other
// actions through the same calls: Sequence converts its own t into its children's, while
// RepeatForever passes raw time on through step(). What the create() functions return is
// autoreleased, so a caller that keeps it across frames must retain it.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 to) { return autoreleased(new MoveTo(duration, to)); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create(), so a move that waits in a Sequence begins wherever
    // the node is by then.
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }
void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Needs from_, so it must follow the base call. Each restart works out a new goal: with a
    // delta of 5, a node at 10 heads for 15, and started again there it heads for 20.
    to_ = from_ + delta_;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(fromX_, toX_, t));
    target_->setScaleY(lerp(fromY_, toY_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateBy::update(float t) {
    // The angle is not wrapped, so a delta of 720 gives two full turns.
    if (target_) target_->setRotation(from_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounded, not cut off: fading from 255 to 0, t = 0.5 gives 127.5 and so 128. With t from 0 to
    // 1 the value stays between the two ends and fits the cast.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(from_, to_, t))));
}
FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    float total = 0;
    for (FiniteTimeAction* action : actions)
        if (action) total += action->getDuration();
    auto* sequence = autoreleased(new Sequence(total));
    for (FiniteTimeAction* action : actions) sequence->actions_.pushBack(action);
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only resets the position. Children are started one by one in update(), so each records the
    // state its predecessor left behind.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Just the child under way needs stopping: earlier ones were stopped as they ended and later
    // ones have not started.
    if (currentStarted_ && current_ < actions_.size()) actions_.at(current_)->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = target_;
    // Progress is turned back into seconds. With children of 1 s and 2 s, t = 0.5 gives now = 1.5:
    // the first child is finished, and the second gets (1.5 - 1) / 2 = 0.25.
    float now = t * duration_;
    float start = 0;
    for (std::size_t i = 0; i < current_; ++i) start += actions_.at(i)->getDuration();
    // Finish every action whose end has passed (each gets its final update exactly once), then
    // advance the one that is under way.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_.at(current_);
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        float d = action->getDuration();
        bool last = current_ + 1 == actions_.size();
        // The test on t closes the last child even if rounding leaves now a hair below the summed
        // durations. A child of zero length passes the first test as soon as it is reached, so it
        // runs and ends within the same update.
        if (now >= start + d || (last && t >= 1)) {
            action->update(1);
            action->stop();
            // A call-back may have stopped this sequence.
            if (!target_) return;
            start += d;
            ++current_;
            currentStarted_ = false;
            continue;
        }
        action->update(d > 0 ? (now - start) / d : 1);
        break;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = autoreleased(new RepeatForever());
    repeat->inner_ = action;
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    // A null inner action makes the repeat idle. It still counts as running, because isDone()
    // stays false.
    if (!inner_ || !target_) return;
    inner_->step(dt);
    // Carry the time past the end of one round into the next, so the rhythm never drifts.
    int rounds = 0;
    // target_ is tested each round because a call-back inside the inner action may stop this
    // repeat. The cap of 1000 bounds the work when a long frame meets a very short action.
    while (target_ && inner_->isDone() && rounds++ < 1000) {
        // With a duration of 1 and an elapsed time of 1.25, the surplus 0.25 is stepped into the
        // new round.
        float excess = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // An inner action of zero length would be done again at once, so it is restarted just once
        // per step.
        if (inner_->getDuration() <= 0 || excess <= 0) break;
        inner_->step(excess);
    }
}

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }
void CallFunc::update(float) {
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}
void CallFuncN::update(float) {
    if (fn_) fn_(target_);
}

Animation* Animation::create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->autorelease();
    animation->frames_ = frames;
    animation->delay_ = std::max(0.0f, delayPerUnit);
    // At least one loop, which keeps the frame total in Animate::update() above zero whenever
    // there are frames.
    animation->loops_ = std::max(1u, loops);
    return animation;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    // Fixed here: 4 frames at 0.1 s for 2 loops last 0.8 s.
    float duration =
        animation->delayPerUnit() * static_cast<float>(animation->frames().size() * animation->loops());
    auto* animate = autoreleased(new Animate(duration));
    animate->animation_ = animation;
    return animate;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame index equals -1, so the first update sets a frame even when it is frame 0.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    // Done before the base stop, while target_ is still set. original_ is null when the target is
    // not a Sprite or had no frame, and then nothing is restored.
    if (animation_ && animation_->restoreOriginalFrame() && original_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const std::size_t count = animation_->frames().size();
    if (!sprite || count == 0) return;
    std::size_t total = count * animation_->loops();
    // Counts frames across all loops: with 4 frames and 2 loops, t = 0.7 gives 5.6, cut to 5,
    // which is frame 1 of the second loop.
    auto index = static_cast<std::size_t>(t * static_cast<float>(total));
    // At t = 1 the index would be 8, which wraps to frame 0; the clamp to 7 ends the animation on
    // its last frame, 3.
    if (index >= total) index = total - 1;
    int frame = static_cast<int>(index % count);
    // The sprite is touched only when the frame changes, not on each update.
    if (frame != shown_) {
        sprite->setSpriteFrame(animation_->frames().at(static_cast<std::size_t>(frame)));
        shown_ = frame;
    }
}

}  // namespace eng
