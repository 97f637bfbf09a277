// redis_bus_bench: the bus's own costs, on loopback, bounded in time. It starts its own
// redis-server (or, with --local, uses the in-process bus), then:
//   relay  N room streams, each appended to by one process at a set rate and read by another
//          (two RedisBus instances, each with its own connections and I/O thread): frames a
//          second, append-to-sink latency percentiles, frames missing or out of order;
//   match  pairs where one player waits and the other joins: join-to-answer latency percentiles.
// CPU: this program's user + system time, and redis-server's, over the relay phase.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "RedisServer.h"
#include "bus/LocalBus.h"
#include "bus/RedisBus.h"

namespace {

using namespace drelvan;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The defaults ask for 500 rooms x 20 frames = 10,000 frames a second, so about 100,000 frames
// over the ten seconds.
struct Options {
    bool local = false;
    int rooms = 500;
    double framesPerSecond = 20;  // per room
    int seconds = 10;
    int matchPairs = 2000;
};

// An unknown option, a missing value or text that does not convert gives nullopt, and main then
// prints the usage. Numbers out of range are clamped rather than refused: "--rooms 0" runs with 1
// room. The lower bounds also keep the divisions by rooms and by rate in relay() away from zero.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--local") {
            options.local = true;
            continue;
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        try {
            if (name == "--rooms") {
                options.rooms = std::clamp(std::stoi(value), 1, 20000);
            } else if (name == "--rate") {
                options.framesPerSecond = std::clamp(std::stod(value), 0.1, 1000.0);
            } else if (name == "--seconds") {
                options.seconds = std::clamp(std::stoi(value), 1, 120);
            } else if (name == "--match-pairs") {
                options.matchPairs = std::clamp(std::stoi(value), 1, 100000);
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return options;
}

double cpuSecondsOfSelf() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ')', so splitting
    // starts after the last ')'. A process that is gone leaves the text empty, and the result is
    // 0.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double user = 0;
    double system = 0;
    // The text now begins at field 3, the state, so k carries the field numbers of the stat line:
    // 14 is user time and 15 is system time, both in clock ticks.
    for (int k = 3; fields >> field; ++k) {
        if (k == 14) {
            user = std::stod(field);
        } else if (k == 15) {
            system = std::stod(field);
            break;
        }
    }
    // Ticks become seconds here: at 100 ticks a second, 200 user and 50 system ticks give 2.5 s.
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Samples in milliseconds. The lock lets bus callbacks add while another thread reads.
struct Latencies {
    std::mutex mutex;
    std::vector<double> ms;
    void add(double value) {
        std::lock_guard lock(mutex);
        ms.push_back(value);
    }
    double at(double share) {
        std::lock_guard lock(mutex);
        if (ms.empty()) {
            return 0;
        }
        std::sort(ms.begin(), ms.end());
        // The index is the share of the count, cut to a whole number: of 1000 samples, 0.5 picks
        // index 500. A share of 1 would point one past the end, so the index is capped at the last
        // sample. The sort is in place and repeated on each call, which is fine once the timing is
        // over.
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * static_cast<double>(ms.size())))];
    }
};

// A bus with its own I/O thread, as one server process has it.
struct Node {
    boost::asio::io_context io;
    std::unique_ptr<bus::Bus> bus;
    // Without the guard, io.run() would return as soon as it had nothing to do, before a bus is
    // attached. It must stay declared before the thread, because members are built in order and
    // the thread calls run() at once.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{
        boost::asio::make_work_guard(io)};
    std::thread thread;

    Node() : thread([this] { io.run(); }) {}
    // The thread is joined before the members go, so no handler is still running on this
    // io_context when the bus is destroyed. The bus is declared after io and so is destroyed
    // before it.
    ~Node() {
        work.reset();
        io.stop();
        thread.join();
    }
};

// The frame is the steady clock's raw nanosecond count in the machine's own byte order. That is
// enough because the same program reads it back in ageMs().
std::string stamp() {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    std::string frame(sizeof ns, '\0');
    std::memcpy(frame.data(), &ns, sizeof ns);
    return frame;
}

double ageMs(std::string_view frame) {
    long long ns = 0;
    std::memcpy(&ns, frame.data(), std::min(frame.size(), sizeof ns));
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return static_cast<double>(now - ns) / 1e6;
}

// Subscribes a sink to each room through the reader, appends stamped frames through the writer at
// a fixed pace, waits for stragglers and prints the figures. The sinks write to this function's
// locals, so the subscriptions are cancelled before it returns.
void relay(const Options& options, bus::Bus& writer, bus::Bus& reader, pid_t redisPid) {
    Latencies latencies;
    std::atomic<long long> delivered = 0;
    std::atomic<long long> outOfOrder = 0;
    // Each room numbers its frames from 1, matching the round computed in the send loop.
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(options.rooms), 1);
    std::vector<bus::Subscription> subscriptions;
    for (int room = 0; room < options.rooms; ++room) {
        subscriptions.push_back(reader.streams().subscribe(
            "bench" + std::to_string(room), 0, 0, [&, room](std::uint32_t seq, std::string_view frame) {
                auto& next = expected[static_cast<std::size_t>(room)];
                if (seq != next) {
                    ++outOfOrder;
                }
                // The expectation restarts from the frame that came, so a single gap counts once:
                // 1, 2, 4, 5 gives one out of order. A swap counts more: 1, 3, 2, 4 gives three.
                next = seq + 1;
                latencies.add(ageMs(frame));
                ++delivered;
            }));
    }
    std::this_thread::sleep_for(500ms);  // the subscriptions settle before frames are timed

    const double cpuBefore = cpuSecondsOfSelf();
    const double redisBefore = redisPid > 0 ? cpuSecondsOf(redisPid) : 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    // Frames go out evenly spread, room after room, as players' keys would.
    const auto gap = std::chrono::duration<double>(1.0 / (options.framesPerSecond * options.rooms));
    long long sent = 0;
    while (Clock::now() < end) {
        // With 500 rooms, frames 0 to 499 are number 1 of rooms 0 to 499, and frame 500 is number
        // 2 of room 0.
        const auto round = static_cast<std::uint32_t>(sent / options.rooms + 1);
        const int room = static_cast<int>(sent % options.rooms);
        writer.streams().append("bench" + std::to_string(room), 0, round, stamp());
        ++sent;
        // Each wake time is computed from the start, not from the last frame, so delays do not add
        // up. After a slow append the loop sends without sleeping until it has caught up. At the
        // defaults the gap is 0.1 ms.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(gap * sent));
    }
    // Frames still on their way get up to 5 seconds to arrive; what has not come by then is
    // reported as missing.
    const auto drainUntil = Clock::now() + 5s;
    while (delivered < sent && Clock::now() < drainUntil) {
        std::this_thread::sleep_for(10ms);
    }
    // The elapsed time includes the drain, and so do both CPU figures, so the rates and core
    // shares below are over sending plus draining.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSecondsOfSelf() - cpuBefore;
    const double redisCpu = redisPid > 0 ? cpuSecondsOf(redisPid) - redisBefore : 0;
    for (bus::Subscription& subscription : subscriptions) {
        subscription.cancel();
    }
    std::printf("relay: %d streams at %.0f frames/s each for %d s\n", options.rooms, options.framesPerSecond,
                options.seconds);
    std::printf("  frames appended %lld, delivered %lld (%.0f a second), missing %lld, out of order %lld\n",
                sent, delivered.load(), static_cast<double>(delivered.load()) / elapsed,
                sent - delivered.load(), outOfOrder.load());
    std::printf("  append to sink: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n", latencies.at(0.5),
                latencies.at(0.99), latencies.at(0.999));
    std::printf("  CPU: this program %.2f s (%.0f%% of a core)", cpu, 100 * cpu / elapsed);
    if (redisPid > 0) {
        std::printf(", redis-server %.2f s (%.0f%% of a core)", redisCpu, 100 * redisCpu / elapsed);
    }
    std::printf("\n");
}

// Runs the pairs one at a time, so the queue should hold just the one waiting player when the
// second arrives. The first pair that does not match ends the phase without percentiles.
void match(const Options& options, bus::Bus& bus) {
    Latencies latencies;
    for (int pair = 0; pair < options.matchPairs; ++pair) {
        const std::string waiting = "w" + std::to_string(pair);
        const std::string arriving = "a" + std::to_string(pair);
        std::promise<void> queued;
        bus.queue().join(bus::Ticket{waiting, bus.node()},
                         [&](std::optional<bus::Ticket>) { queued.set_value(); });
        // The clock for the second player starts only after the first join has been answered;
        // otherwise the measurement could include the first player's queueing.
        queued.get_future().wait();
        std::promise<bool> paired;
        const auto asked = Clock::now();
        bus.queue().join(bus::Ticket{arriving, bus.node()}, [&](std::optional<bus::Ticket> partner) {
            // The sample is stored before the promise is set, so by the time the loop moves on it
            // is already in the list.
            latencies.add(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            paired.set_value(partner && partner->player == waiting);
        });
        if (!paired.get_future().get()) {
            std::printf("match: pair %d not paired as expected\n", pair);
            return;
        }
    }
    std::printf("match: %d pairs, one waiting: join to answer p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms\n",
                options.matchPairs, latencies.at(0.5), latencies.at(0.99), latencies.at(0.999));
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: redis_bus_bench [--local] [--rooms N] [--rate FRAMES_PER_S] [--seconds S] "
                     "[--match-pairs N]\n";
        return 2;
    }
    if (options->local) {
        bus::LocalBus local;
        std::printf("bus: in-process\n");
        // One in-process bus serves as both writer and reader, and the pid of -1 leaves out the
        // redis-server CPU figure.
        relay(*options, local, local, -1);
        match(*options, local);
        return 0;
    }
    // The server is declared before the two nodes, so on return their buses are destroyed while it
    // still exists.
    drelvan::testing::RedisServer redis;
    Node writer;
    Node reader;
    for (Node* node : {&writer, &reader}) {
        auto bus = std::make_unique<bus::RedisBus>(node->io, *bus::parseRedisUrl(redis.url()));
        if (!bus->start(5s)) {
            std::cerr << "redis_bus_bench: no redis-server\n";
            return 1;
        }
        node->bus = std::move(bus);
    }
    std::printf("bus: Redis on loopback, two processes' buses\n");
    relay(*options, *writer.bus, *reader.bus, redis.pid());
    // Both players of a pair join through the writer's bus, so this phase does not cross between
    // the two buses.
    match(*options, *writer.bus);
    return 0;
}
