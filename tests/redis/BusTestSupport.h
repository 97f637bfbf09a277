// BusTestSupport.h: a bus on its own I/O threads, answers awaited with a deadline, and a sink that
// records the frames it is handed.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "RedisServer.h"
#include "bus/LocalBus.h"
#include "bus/RedisBus.h"

namespace drelvan::testing {

using namespace std::chrono_literals;

inline constexpr auto kAnswerDeadline = 10s;

// Calls call(answer) and waits for the answer.
template <class T, class Call>
T await(Call call) {
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    call([promise](T value) { promise->set_value(std::move(value)); });
    if (future.wait_for(kAnswerDeadline) != std::future_status::ready) {
        throw std::runtime_error("no answer from the bus");
    }
    return future.get();
}

// A RedisBus as one server process has it: its own io_context and threads.
class RedisNode {
public:
    explicit RedisNode(const RedisServer& redis, int threads = 2)
        : bus_(io_, *bus::parseRedisUrl(redis.url())), work_(boost::asio::make_work_guard(io_)) {
        for (int i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { io_.run(); });
        }
        if (!bus_.start(kAnswerDeadline)) {
            throw std::runtime_error("the bus did not reach redis");
        }
    }
    ~RedisNode() {
        work_.reset();
        io_.stop();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    bus::RedisBus& bus() { return bus_; }

private:
    boost::asio::io_context io_;
    bus::RedisBus bus_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

struct Frame {
    std::uint32_t seq;
    std::string bytes;
    bool operator==(const Frame&) const = default;
};

class Recorder {
public:
    bus::RoomStreams::Sink sink() {
        return [this](std::uint32_t seq, std::string_view frame) {
            std::lock_guard lock(mutex_);
            frames_.push_back(Frame{seq, std::string(frame)});
            changed_.notify_all();
        };
    }
    // The frames once at least count arrived (or what came before the deadline).
    std::vector<Frame> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kAnswerDeadline, [&] { return frames_.size() >= count; });
        return frames_;
    }
    std::vector<Frame> now() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Frame> frames_;
};

inline std::vector<Frame> numbered(std::uint32_t from, std::uint32_t to) {
    std::vector<Frame> out;
    for (std::uint32_t seq = from; seq <= to; ++seq) {
        out.push_back(Frame{seq, "frame " + std::to_string(seq)});
    }
    return out;
}

}  // namespace drelvan::testing
