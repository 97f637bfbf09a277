// LoopbackHttpServer.h: an HTTP server on a loopback port for tests of the HTTP client and what
// uses it. Each connection is served on its own thread; the replier gives the whole raw response
// for a request path, or "" to hold the connection open without answering until the server stops.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    using Replier = std::function<std::string(const std::string& path)>;

    explicit LoopbackHttpServer(Replier replier) : replier_(std::move(replier)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback interface";
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& connection : connections_) connection.join();
        ::close(listener_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return base() + path; }
    int requests(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = requests_.find(path);
        return it == requests_.end() ? 0 : it->second;
    }

    // A complete response with a declared length (or none) and the connection closed after it.
    static std::string response(const std::string& status, const std::string& body,
                                bool declareLength = true) {
        std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
        if (declareLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return head + "\r\n" + body;
    }

private:
    // Waits for the socket while watching the stop flag; false once stopping.
    bool waitReadable(int fd) const {
        while (!stop_) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) > 0) return true;
        }
        return false;
    }
    void acceptLoop() {
        while (waitReadable(listener_)) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) connections_.emplace_back([this, client] { serve(client); });
        }
    }
    void serve(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client)) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t start = request.find(' ') + 1, end = request.find(' ', start);
        std::string path = request.substr(start, end - start);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requests_[path];
        }
        std::string reply = replier_(path);
        if (reply.empty()) {
            while (waitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
        } else {
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    const Replier replier_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor thread only, then joined
    mutable std::mutex mutex_;
    std::map<std::string, int> requests_;
};
