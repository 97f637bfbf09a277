// main.cpp: drelvan-server, the game-services server: options, the port, the play service and the
// HTTP routes, then the I/O threads until SIGTERM or SIGINT.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "ServerOptions.h"
#include "ServicesSetup.h"
#include "bus/LocalBus.h"
#include "bus/RedisBus.h"
#include "bus/RedisLimits.h"
#include "core/AsioScheduler.h"
#include "core/Log.h"
#include "net/HttpRoutes.h"
#include "net/NetLimits.h"
#include "net/Server.h"
#include "play/PlayService.h"
#include "room/VersusResults.h"

namespace {

using namespace drelvan;

// Bounds only the default taken from the machine's core count in defaults().
constexpr unsigned kMaxDefaultThreads = 4;
// At 20 ms a look, the 2 s of net::kShutdownGrace allow about 100 looks at the connection count.
constexpr auto kShutdownPoll = std::chrono::milliseconds(20);
constexpr auto kSharedFiguresEvery = std::chrono::seconds(1);

// The data directory goes by XDG_DATA_HOME, then HOME, then a name relative to the working
// directory. A variable that is set but empty counts as unset; otherwise the path would start at
// the file system's root.
OptionDefaults defaults() {
    OptionDefaults out;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        out.dataDir = std::string(xdg) + "/drelvan-server";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        out.dataDir = std::string(home) + "/.local/share/drelvan-server";
    } else {
        out.dataDir = "drelvan-server-data";
    }
    out.contentDir = DRELVAN_SOURCE_CONTENT;
    out.assetsDir = DRELVAN_SOURCE_ASSETS;
    // hardware_concurrency() may answer 0 when it cannot tell, so the result is held between 1 and
    // 4: 0 gives 1, 2 gives 2, 16 gives 4.
    out.threads = std::max(1u, std::min(kMaxDefaultThreads, std::thread::hardware_concurrency()));
    return out;
}

void registerHealth(net::HttpRoutes& routes) {
    routes.exact("GET", "/healthz",
                 [](const net::HttpRequest&) { return net::HttpResponse::text(200, "ok"); });
}

// Players online and rooms playing over every process sharing the bus, asked once a second.
struct SharedFigures {
    // Atomic because the bus's answer may write them on one thread while a reader asks on another;
    // both read 0 until the first answer.
    std::atomic<int> playersOnline = 0;
    std::atomic<int> roomsPlaying = 0;
};

// Asks once, then arms a timer that calls this again, so the rounds go on until the context stops.
// The pending handlers hold plain references: io, bus and figures have to outlive the run.
void followSharedFigures(boost::asio::io_context& io, bus::Bus& bus, SharedFigures& figures) {
    bus.presence().figures([&figures](bus::Presence::Figures now) {
        figures.playersOnline = static_cast<int>(now.playersOnline);
        figures.roomsPlaying = static_cast<int>(now.roomsPlaying);
    });
    auto timer = std::make_shared<boost::asio::steady_timer>(io, kSharedFiguresEvery);
    // The handler holds the timer itself, since this function returns at once and destroying the
    // timer would cancel the wait.
    timer->async_wait([&io, &bus, &figures, timer](const boost::system::error_code& ec) {
        if (!ec) {
            followSharedFigures(io, bus, figures);
        }
    });
}

// Stops the I/O threads once every play connection has closed or the grace has passed, and the
// shared bus (if any) has let go of this process's rooms.
void stopWhenClosed(boost::asio::io_context& io, net::Server& server, core::Clock::time_point deadline,
                    bus::RedisBus* redis) {
    // The deadline is a fixed point in time handed from round to round, so arming the timer again
    // does not lengthen the grace.
    auto timer = std::make_shared<boost::asio::steady_timer>(io, kShutdownPoll);
    timer->async_wait([&io, &server, deadline, timer, redis](const boost::system::error_code&) {
        if (server.playConnections() == 0 || core::Clock::now() >= deadline) {
            // Redis needs the context running to finish its stop, so io.stop() waits for its
            // callback. Without io.stop() the timers still pending would keep the threads inside
            // run().
            if (redis) {
                redis->stop([&io] { io.stop(); });
            } else {
                io.stop();
            }
            return;
        }
        stopWhenClosed(io, server, deadline, redis);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The exit status is 2 for wrong options, 1 for something that failed while starting, and 0
    // after the help text or a normal stop.
    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), defaults());
    if (!parsed.options) {
        std::cerr << "drelvan-server: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const ServerOptions& options = *parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    std::optional<bus::RedisAddress> redisAddress;
    if (options.redisUrl) {
        redisAddress = bus::parseRedisUrl(*options.redisUrl);
        if (!redisAddress) {
            std::cerr << "drelvan-server: --redis wants redis://HOST[:PORT]\n" << usageText();
            return 2;
        }
    }

    boost::asio::io_context io(static_cast<int>(options.threads));
    core::AsioScheduler scheduler(io);
    std::unique_ptr<bus::Bus> sharedBus;
    bus::RedisBus* redisBus = nullptr;
    if (redisAddress) {
        auto redis = std::make_unique<bus::RedisBus>(io, *redisAddress);
        if (!redis->start(bus::kRedisStartWait)) {
            std::cerr << "drelvan-server: cannot reach Redis at " << redisAddress->text() << "\n";
            return 1;
        }
        core::logLine("bus: Redis at " + redisAddress->text() + ", node " + redis->node());
        // Borrowed, and taken before the ownership moves to sharedBus. It stays null with the
        // local bus, which is how stopWhenClosed() knows there is nothing to wait for.
        redisBus = redis.get();
        sharedBus = std::move(redis);
    } else {
        sharedBus = std::make_unique<bus::LocalBus>();
    }
    bus::Bus& bus = *sharedBus;
    room::VersusResults versusResults;

    play::PlayConfig playConfig;
    playConfig.assetsDir = options.assetsDir;
    playConfig.bot = options.bot;
    playConfig.botAfter =
        std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(options.botAfterSeconds));
    play::PlayService playService(scheduler, bus, versusResults, playConfig);

    net::HttpRoutes routes;
    registerHealth(routes);
    // The server is made after the routes, and set here before it starts; the live figures ask it.
    net::Server* listening = nullptr;
    SharedFigures sharedFigures;
    std::unique_ptr<ServicesSetup> services;
    try {
        LiveCounts counts;
        if (redisAddress) {
            followSharedFigures(io, bus, sharedFigures);
            counts.playersOnline = [&sharedFigures] { return sharedFigures.playersOnline.load(); };
            counts.roomsPlaying = [&sharedFigures] { return sharedFigures.roomsPlaying.load(); };
        } else {
            // Captures the variable, not its value: the pointer is still null here, and a copy
            // would count 0 for good.
            counts.playersOnline = [&listening] {
                return listening ? static_cast<int>(listening->playConnections()) : 0;
            };
            counts.roomsPlaying = [&playService] { return static_cast<int>(playService.lobby().rooms()); };
        }
        services = setUpServices(options, routes, versusResults, std::move(counts), scheduler);
    } catch (const std::exception& error) {
        std::cerr << "drelvan-server: " << error.what() << "\n";
        return 1;
    }

    net::ListenConfig listen;
    listen.address = options.listenAddress;
    listen.port = options.listenPort;
    // Has to agree with the number of threads that call io.run() below. Sessions then go without
    // strands, and a second thread could run two handlers of one connection at once.
    listen.oneIoThread = options.threads == 1;
    if (options.tlsCert) {
        listen.tls = net::TlsFiles{*options.tlsCert, *options.tlsKey};
    }
    // Declared after the routes and services, so it is destroyed before them: its destructor waits
    // for workers that may still be inside a route's handler.
    net::Server server(io, listen, routes, playService.handlers());
    listening = &server;
    std::string bound;
    try {
        bound = server.start();
    } catch (const std::exception& error) {
        std::cerr << "drelvan-server: " << error.what() << "\n";
        return 1;
    }
    // Set only now because the bound address carries the real port, which the system picks when
    // the port asked for is 0.
    services->setOrigin(std::string(listen.tls ? "https://" : "http://") + bound);
    std::printf("drelvan-server listening on %s\n", bound.c_str());
    // Output to a pipe is held back until flushed, and a parent process waiting for this line
    // would not see it.
    std::fflush(stdout);
    core::logLine("listening on " + bound + (listen.tls ? " (TLS)" : "") + " with " +
                  std::to_string(options.threads) + " I/O threads");

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int signal) {
        if (ec) {
            return;
        }
        core::logLine("signal " + std::to_string(signal) + ": closing every connection");
        // This only begins the closes. They need the I/O threads to go through, so stopping the
        // context is left to stopWhenClosed().
        server.shutdown();
        stopWhenClosed(io, server, core::Clock::now() + net::kShutdownGrace, redisBus);
    });

    std::vector<std::thread> threads;
    // Counts from 1 because the main thread serves too: with 4 threads, three are made here and
    // the fourth is main's own io.run().
    for (unsigned i = 1; i < options.threads; ++i) {
        threads.emplace_back([&io] { io.run(); });
    }
    io.run();
    for (std::thread& thread : threads) {
        thread.join();
    }
    core::logLine("stopped");
    return 0;
}
