// MainThreadQueue.h: work posted from any thread, run on the engine thread once per frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();
    void post(std::function<void()> task);
    // Runs what was posted before the call; tasks posted meanwhile wait for the next frame.
    void drain();
    std::size_t pending() const;
    // Called (on the posting thread) after each post, so a loop asleep in its event queue wakes.
    void setWakeHook(std::function<void()> hook);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::function<void()> wake_;
};

}  // namespace eng
