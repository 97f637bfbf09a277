// Scheduler.cpp
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

// Keeps timers and per-frame updaters tagged with a raw owner pointer, and update plays the
// updaters first, then the timers. While update runs, removals only set a flag and new timers wait
// in added_, so the indices of the running loops stay valid. Once both loops are done, purge
// erases the flagged entries and the waiting timers join timers_. Pausing sets a flag too, and a
// paused timer keeps its elapsed time.
void Scheduler::schedule(Callback callback, const void* owner, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    unschedule(owner, key);
    Timer timer;
    timer.owner = owner;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.interval = std::max(0.0f, interval);
    timer.delay = std::max(0.0f, delay);
    timer.repeat = repeat;
    timer.paused = paused;
    // Timers added during an update start with the next frame, so a callback that reschedules
    // itself does not run twice in one frame.
    if (updating_)
        added_.push_back(std::move(timer));
    else
        timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* owner, const std::string& key) {
    auto matches = [&](Timer& t) { return t.owner == owner && t.key == key; };
    for (Timer& t : timers_)
        if (matches(t)) t.removed = true;
    // No loop that runs callbacks walks added_, so its entries can be erased at once, even during
    // an update.
    added_.erase(std::remove_if(added_.begin(), added_.end(), matches), added_.end());
    if (!updating_) purge();
}

void Scheduler::unscheduleAll(const void* owner) {
    for (Timer& t : timers_)
        if (t.owner == owner) t.removed = true;
    added_.erase(std::remove_if(added_.begin(), added_.end(), [&](Timer& t) { return t.owner == owner; }),
                 added_.end());
    unscheduleUpdate(owner);
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const {
    auto matches = [&](const Timer& t) { return t.owner == owner && t.key == key && !t.removed; };
    return std::any_of(timers_.begin(), timers_.end(), matches) ||
           std::any_of(added_.begin(), added_.end(), matches);
}

void Scheduler::scheduleUpdate(const void* owner, std::function<void(float)> update, bool paused) {
    for (Updater& u : updaters_)
        if (u.owner == owner && !u.removed) {
            // An owner has at most one live updater. A second call swaps the function and keeps
            // the entry's place and pause state, so `paused` counts only for a new entry.
            u.update = std::move(update);
            return;
        }
    Updater updater;
    updater.owner = owner;
    updater.update = std::move(update);
    updater.paused = paused;
    // Unlike timers, a new updater joins its list directly, so one added by another updater still
    // runs in the same frame.
    updaters_.push_back(std::move(updater));
}

void Scheduler::unscheduleUpdate(const void* owner) {
    for (Updater& u : updaters_)
        if (u.owner == owner) u.removed = true;
    if (!updating_) purge();
}

void Scheduler::pauseTarget(const void* owner) {
    for (Timer& t : timers_)
        if (t.owner == owner) t.paused = true;
    for (Timer& t : added_)
        if (t.owner == owner) t.paused = true;
    for (Updater& u : updaters_)
        if (u.owner == owner) u.paused = true;
}

void Scheduler::resumeTarget(const void* owner) {
    for (Timer& t : timers_)
        if (t.owner == owner) t.paused = false;
    for (Timer& t : added_)
        if (t.owner == owner) t.paused = false;
    for (Updater& u : updaters_)
        if (u.owner == owner) u.paused = false;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    // Index loops: callbacks may append (which goes to added_) or mark entries removed.
    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        if (updaters_[i].removed || updaters_[i].paused) continue;
        // Called from a copy, because the function may replace itself or append to updaters_,
        // which can move the stored entry.
        auto update = updaters_[i].update;
        update(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        // Fire as often as the elapsed time allows; re-read the entry after each call because a
        // callback may unschedule it.
        while (!timers_[i].removed && !timers_[i].paused) {
            Timer& t = timers_[i];
            // The first wait is the delay if there is one, later waits are the interval: delay 2
            // and interval 0.5 fire at 2, 2.5, 3.
            float due = t.started || t.delay <= 0 ? t.interval : t.delay;
            if (t.elapsed < due) break;
            bool everyFrame = due <= 0;
            // Subtracting carries the remainder over: with interval 0.5 and 1.2 elapsed, the timer
            // fires twice and keeps 0.2.
            t.elapsed = everyFrame ? 0 : t.elapsed - due;
            t.started = true;
            unsigned firedBefore = t.fired++;
            // The first call is not counted as a repeat: with repeat 2, firedBefore runs 0, 1, 2
            // and the third call is the last.
            bool last = t.repeat != kRepeatForever && firedBefore >= t.repeat;
            // Marked before the call, so isScheduled already answers false inside the last
            // callback.
            if (last) t.removed = true;
            Callback callback = t.callback;
            callback(everyFrame ? dt : due);
            // With nothing to wait for, the timer would stay due forever, so it leaves the loop
            // after one call.
            if (everyFrame) break;
        }
    }
    updating_ = false;
    purge();
    for (Timer& t : added_) timers_.push_back(std::move(t));
    added_.clear();
}

void Scheduler::purge() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    updaters_.erase(
        std::remove_if(updaters_.begin(), updaters_.end(), [](const Updater& u) { return u.removed; }),
        updaters_.end());
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = added_.size();
    for (const Timer& t : timers_)
        if (!t.removed) ++n;
    return n;
}

float Scheduler::secondsToNextCallback() const {
    for (const Updater& u : updaters_)
        if (!u.removed && !u.paused) return 0;
    float next = kNever;
    auto consider = [&](const Timer& t) {
        if (t.removed || t.paused) return;
        float due = t.started || t.delay <= 0 ? t.interval : t.delay;
        next = std::min(next, std::max(0.0f, due - t.elapsed));
    };
    for (const Timer& t : timers_) consider(t);
    for (const Timer& t : added_) consider(t);
    // Waits are counted in scaled time; dividing gives unscaled seconds, so 1 left at scale 2 is
    // 0.5.
    if (next < kNever && timeScale_ > 0) return next / timeScale_;
    return next;
}

}  // namespace eng
