// Scheduler.h: time for the rules (grace periods, expiry, the bot's pace). Production runs on the
// I/O threads; tests drive a manual clock, so no rule depends on sleeping.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace drelvan::core {

using Clock = std::chrono::steady_clock;
using Duration = Clock::duration;

// A scheduled task that can be called off. Cancelling after the task ran does nothing.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}
    void cancel() {
        if (cancelled_) {
            cancelled_->store(true);
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual Clock::time_point now() const = 0;
    // Runs the task once, after the delay, on some thread of the scheduler; tasks of one scheduler
    // may run concurrently, so they lock what they share.
    virtual TimerHandle after(Duration delay, std::function<void()> task) = 0;
};

}  // namespace drelvan::core
