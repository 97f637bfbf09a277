// BackgroundWork.cpp
#include "engine/core/BackgroundWork.h"

#include "engine/core/MainThreadQueue.h"

namespace eng {

// Runs posted jobs one at a time, in order, on a single worker thread. mutex_ guards the queue and
// both flags; wake_ signals new work or shutdown, idle_ an empty queue. The destructor drops jobs
// not yet begun and waits for the one under way.
BackgroundWork& BackgroundWork::instance() {
    static BackgroundWork work;
    return work;
}

BackgroundWork::~BackgroundWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundWork::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        // Started by the first job, under the lock, so two posting threads cannot both create it.
        if (!worker_.joinable()) worker_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
}

void BackgroundWork::handBack(std::function<void()> task) {
    MainThreadQueue::instance().post(std::move(task));
}

void BackgroundWork::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundWork::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked while the job runs, so other threads can post meanwhile; busy_ tells waitIdle()
        // that the empty queue is not yet idle.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace eng
