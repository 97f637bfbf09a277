// HttpClient.cpp: a fixed pool of worker threads running queued GETs, answering through the
// engine thread's queue.
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/platform/CurlGet.h"
#include "engine/platform/Trace.h"

namespace eng {
namespace {
// Enough for a catalogue's images to download side by side, few enough to stay cheap.
constexpr std::size_t kWorkers = 4;
}  // namespace

struct HttpClient::Pool {
    struct Request {
        std::string url;
        Callback callback;
        CurlLimits limits;
    };

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Request> queue;
    std::vector<std::thread> workers;
    std::size_t unfinished = 0;  // queued or running
    bool stopping = false;
    std::atomic<bool> cancel{false};

    void run() {
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                request = std::move(queue.front());
                queue.pop_front();
            }
            HttpResponse response = curlGet(request.url, request.limits, cancel);
            // Every answer reaches the engine thread, and the trace, even without a callback, so a
            // black-box test can tell when the game has taken it in.
            MainThreadQueue::instance().post([callback = std::move(request.callback), response = std::move(response)] {
                Trace::instance().event("http", {{"status", Trace::num(response.statusCode)},
                                                 {"ok", Trace::boolean(response.succeed)}});
                if (callback) callback(response);
            });
            std::lock_guard<std::mutex> lock(mutex);
            if (--unfinished == 0) idle.notify_all();
        }
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : pool_(std::make_unique<Pool>()) {
    // The queue must outlive this client: its workers post into it until they are joined.
    MainThreadQueue::instance();
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        pool_->stopping = true;
        pool_->queue.clear();
    }
    pool_->cancel = true;
    pool_->wake.notify_all();
    for (std::thread& worker : pool_->workers) worker.join();
    curl_global_cleanup();
}

void HttpClient::get(const std::string& url, Callback callback) {
    std::lock_guard<std::mutex> lock(pool_->mutex);
    if (pool_->workers.empty()) {
        for (std::size_t i = 0; i < kWorkers; ++i)
            pool_->workers.emplace_back([pool = pool_.get()] { pool->run(); });
    }
    pool_->queue.push_back({url, std::move(callback), {maxBodyBytes_, timeoutSeconds_}});
    ++pool_->unfinished;
    pool_->wake.notify_one();
}

void HttpClient::waitIdle() {
    std::unique_lock<std::mutex> lock(pool_->mutex);
    pool_->idle.wait(lock, [this] { return pool_->unfinished == 0; });
}

}  // namespace eng
