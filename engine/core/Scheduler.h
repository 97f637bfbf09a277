// Scheduler.h: per-frame and interval callbacks, stepped by the director's frame delta.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = ~0u;

    // Calls back after `delay` (or after `interval` when there is no delay), then every `interval`
    // (0: every frame), `repeat` more times after
    // the first (kRepeatForever: until unscheduled). Replaces a timer with the same owner and key.
    // An interval timer fires once per elapsed interval, so a long frame can fire it several times
    // and uneven frames never drift the schedule.
    void schedule(Callback callback, const void* owner, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const void* owner, const std::string& key);
    void unscheduleAll(const void* owner);
    bool isScheduled(const void* owner, const std::string& key) const;

    // update(dt) of an owner every frame, before the timers.
    void scheduleUpdate(const void* owner, std::function<void(float)> update, bool paused);
    void unscheduleUpdate(const void* owner);

    void pauseTarget(const void* owner);
    void resumeTarget(const void* owner);

    void update(float dt);
    void setTimeScale(float scale) { timeScale_ = scale; }
    std::size_t timerCount() const;
    // Seconds of time until the next callback is due: 0 with a per-frame update or timer running,
    // kNever with nothing scheduled (paused owners count as nothing).
    static constexpr float kNever = 1e9f;
    float secondsToNextCallback() const;

private:
    struct Timer {
        const void* owner = nullptr;
        std::string key;
        Callback callback;
        float interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = 0, fired = 0;
        bool paused = false, removed = false, started = false;
    };
    struct Updater {
        const void* owner = nullptr;
        std::function<void(float)> update;
        bool paused = false, removed = false;
    };
    void purge();

    std::vector<Timer> timers_;
    std::vector<Updater> updaters_;
    std::vector<Timer> added_;
    bool updating_ = false;
    float timeScale_ = 1;
};

}  // namespace eng
