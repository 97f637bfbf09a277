// BackgroundWork.h: slow work kept off the frame (decoding a large image): run on one worker
// thread, its result handed back on the engine thread through MainThreadQueue.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace eng {

class BackgroundWork {
public:
    static BackgroundWork& instance();
    ~BackgroundWork();

    // `work` runs on the worker, then `done` with its outcome on the engine thread, at the next
    // drain of MainThreadQueue after the work finished.
    template <typename Result>
    void run(std::function<Result()> work, std::function<void(Result)> done) {
        post([work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work());
            handBack([done = std::move(done), result] { done(std::move(*result)); });
        });
    }

    // Waits until every job posted so far has handed its result back (tests, shutdown).
    void waitIdle();

private:
    BackgroundWork() = default;
    void post(std::function<void()> job);
    static void handBack(std::function<void()> task);
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
