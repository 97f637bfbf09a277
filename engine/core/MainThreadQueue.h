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

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
