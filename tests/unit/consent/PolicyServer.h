// PolicyServer.h: a loopback HTTP server for the policy-version check: one canned answer for every
// request, and a count of the requests by path.
#pragma once

#include <mutex>
#include <string>

#include "support/LoopbackHttpServer.h"

class PolicyServer {
public:
    PolicyServer()
        : server_([this](const std::string&) {
              std::lock_guard<std::mutex> lock(mutex_);
              return LoopbackHttpServer::response(status_, body_);
          }) {}
    std::string base() const { return server_.base(); }

    // What every request is answered with: a status line's code and text, and the body.
    void answer(const std::string& status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = body;
    }
    int requests(const std::string& path) const { return server_.requests(path); }

private:
    std::mutex mutex_;
    std::string status_ = "200 OK";
    std::string body_ = "{}";
    LoopbackHttpServer server_;  // last: its threads stop before the answer they read goes
};
