// ManualScheduler.h: a scheduler whose clock moves only when a test says so; due tasks run in
// time order on the test's thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "core/Scheduler.h"

namespace drelvan::testing {

class ManualScheduler final : public core::Scheduler {
public:
    core::Clock::time_point now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    core::TimerHandle after(core::Duration delay, std::function<void()> task) override {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        tasks_.emplace(std::make_pair(now_ + delay, next_++), Task{std::move(task), cancelled});
        return core::TimerHandle(cancelled);
    }

    // Moves the clock on, running every task that falls due, tasks they schedule included.
    void advance(core::Duration by) {
        core::Clock::time_point until;
        {
            std::lock_guard lock(mutex_);
            until = now_ + by;
        }
        for (;;) {
            Task task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty() || tasks_.begin()->first.first > until) {
                    now_ = until;
                    return;
                }
                now_ = std::max(now_, tasks_.begin()->first.first);
                task = std::move(tasks_.begin()->second);
                tasks_.erase(tasks_.begin());
            }
            if (!task.cancelled->load()) {
                task.run();
            }
        }
    }

    // Runs what is due now (tasks scheduled with no delay).
    void runDue() { advance(core::Duration::zero()); }

private:
    struct Task {
        std::function<void()> run;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    mutable std::mutex mutex_;
    core::Clock::time_point now_{};
    std::uint64_t next_ = 0;
    std::map<std::pair<core::Clock::time_point, std::uint64_t>, Task> tasks_;
};

}  // namespace drelvan::testing
