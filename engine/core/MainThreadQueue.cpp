// MainThreadQueue.cpp
#include "engine/core/MainThreadQueue.h"

namespace eng {

// Hands tasks from posting threads to the thread that calls drain, with one mutex guarding both
// the task list and the wake hook.
MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        wake = wake_;
    }
    // Called after unlocking, so a hook that uses the queue can't deadlock.
    if (wake) wake();
}

void MainThreadQueue::setWakeHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(hook);
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The swap lets tasks run unlocked and post more.
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace eng
