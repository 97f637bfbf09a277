// HttpClient.h: asynchronous GET. Requests run on a small pool of worker threads; responses are
// delivered on the engine thread by the frame loop (MainThreadQueue).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {

struct HttpResponse {
    std::string url;
    long statusCode = 0;   // 0 when no HTTP answer arrived
    bool succeed = false;  // a 2xx answer whose body arrived whole and within the bound
    std::string body;      // empty unless the whole body arrived within the bound
    std::string error;     // why it failed, for the log
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    static HttpClient& instance();
    ~HttpClient();

    // Only http and https URLs are fetched (redirects too, at most a few); HTTPS peers are
    // verified. The callback runs on the thread that drains MainThreadQueue; the bounds in force
    // at the call apply to the request.
    void get(const std::string& url, Callback callback);

    // Bounds that keep a hostile or dead server from stalling or exhausting the game: a body over
    // the bound aborts the transfer (succeed = false); the timeout covers the whole request.
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    void setTimeoutSeconds(long seconds) { timeoutSeconds_ = seconds; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }
    long timeoutSeconds() const { return timeoutSeconds_; }
    // Waits until every started request has queued its response (tests, shutdown).
    void waitIdle();

private:
    HttpClient();
    struct Pool;
    std::unique_ptr<Pool> pool_;
    std::size_t maxBodyBytes_ = 4u << 20;
    long timeoutSeconds_ = 15;
};

}  // namespace eng
