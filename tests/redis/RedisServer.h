// RedisServer.h: a real redis-server for one test: loopback, a port picked free, a temporary
// directory, no persistence, owned by the test (stopped by its pid).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackPort.h"

namespace drelvan::testing {

class RedisServer {
public:
    RedisServer() : port_(freeLoopbackPort()) {
        char pattern[] = "/tmp/drelvan-redis-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("no temporary directory");
        }
        dir_ = pattern;
        start();
    }
    ~RedisServer() {
        stop(SIGTERM);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    // Gone at once, as a crashed machine would be; start() brings up an empty one on the same port.
    void kill() { stop(SIGKILL); }

    void start() {
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("no pipe");
        }
        const std::string port = std::to_string(port_);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save",
                     "", "--appendonly", "no", "--daemonize", "no", "--dir", dir_.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        waitReady(out[0]);
    }

    // One command on a connection of its own, for a test to look at or change what Redis holds.
    std::vector<std::string> command(const std::vector<std::string>& args) const {
        redisContext* context = redisConnect("127.0.0.1", port_);
        if (context == nullptr || context->err != 0) {
            redisFree(context);
            throw std::runtime_error("cannot reach the test's redis-server");
        }
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context, static_cast<int>(args.size()), argv.data(), lengths.data()));
        std::vector<std::string> out;
        if (reply != nullptr) {
            if (reply->type == REDIS_REPLY_ARRAY) {
                for (std::size_t i = 0; i < reply->elements; ++i) {
                    out.emplace_back(reply->element[i]->str == nullptr ? "" : reply->element[i]->str,
                                     reply->element[i]->len);
                }
            } else if (reply->type == REDIS_REPLY_INTEGER) {
                out.push_back(std::to_string(reply->integer));
            } else if (reply->str != nullptr) {
                out.emplace_back(reply->str, reply->len);
            }
            freeReplyObject(reply);
        }
        redisFree(context);
        return out;
    }

private:
    void waitReady(int fd) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string seen;
        char buffer[4096];
        while (seen.find("Ready to accept connections") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd poller{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&poller, 1, static_cast<int>(left.count())) <= 0) {
                ::close(fd);
                throw std::runtime_error("redis-server did not start: " + seen);
            }
            const ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n <= 0) {
                ::close(fd);
                throw std::runtime_error("redis-server ended: " + seen);
            }
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        // Its later log lines are read and dropped, so it never blocks on a full pipe.
        std::thread([fd] {
            char sink[4096];
            while (::read(fd, sink, sizeof(sink)) > 0) {
            }
            ::close(fd);
        }).detach();
    }

    void stop(int signal) {
        if (pid_ > 0) {
            ::kill(pid_, signal);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    std::uint16_t port_;
    std::string dir_;
    pid_t pid_ = -1;
};

}  // namespace drelvan::testing
