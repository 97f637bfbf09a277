// server_load: a load benchmark of drelvan-server with its own native clients. It starts the
// server pinned to one core (--server-core, 0 by default), then, each phase bounded in time, on
// loopback only:
//   relay    N rooms of two scripted players playing real rounds (offers, keys, solved words,
//            rematches) at a set key rate; relayed frames a second, relay latency percentiles;
//   match    pairs where one player waits and the other asks: time to "matched", percentiles;
//   idle     K connections that said hello and ping every 4 s, held by client processes of their
//            own; the server's RSS and CPU (with --idle-servers P: P server processes on the same
//            core, one bus in a redis-server, the connections spread over them).
// Server CPU is read from /proc (user + system time of the server process over the phase). With
// --redis the server's bus is a redis-server of the benchmark's own (loopback, a free port, no
// persistence, pinned to the core after the server's), whose CPU the relay phase reports too.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RedisServer.h"
#include "proto/RelayFrame.h"
#include "room/Round.h"
#include "room/WordBank.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using drelvan::proto::HostCode;

// TCP tells connections apart by both addresses and both ports, so each further source address
// brings a fresh range of ephemeral ports towards the same server port.
constexpr int kLoopbackSources = 8;  // 127.0.0.1 to .8, so ephemeral ports do not run out
// idlePhase prints count() as seconds, so a change of unit here must be carried into that line
// too.
constexpr auto kPingEvery = std::chrono::seconds(4);
// Waited between building up the connections and the first CPU reading, so that the cost of
// connecting stays out of the measured interval.
constexpr auto kSettle = std::chrono::seconds(2);

struct Options {
    std::string server;
    std::string assets;
    // Zero skips the relay phase, as zero in matchTrials or idle skips theirs.
    int rooms = 1000;
    double keysPerSecond = 20;  // each mover, below the server's 30 a second
    // Each pause between keys is the mean times a uniform draw in [1 - J, 1 + J]: people do not
    // press on a metronome, and equal pauses keep every room's keys arriving in the same instant.
    double keyJitter = 0.5;
    int relaySeconds = 15;
    int matchTrials = 2000;
    int idle = 20000;
    int idleSeconds = 10;
    int idleServers = 1;  // server processes sharing the idle connections, one bus in Redis
    int clientThreads = 4;
    // A virtual machine's cores need not be equal: pick the server's (and the bus's, the next one).
    int serverCore = 0;
    bool redis = false;
};

// ---- the server process ----

struct ServerChild {
    // Also the key to the server's data directory, see dataDirOf.
    pid_t pid = -1;
    std::uint16_t port = 0;
};

// The child builds this path from getpid() and the parent from what fork returned. exec keeps the
// pid, so both arrive at the same directory without passing it between them.
std::string dataDirOf(pid_t server) { return "/tmp/drelvan-server-load-" + std::to_string(server); }

// Forks and execs the server, then blocks until its first line of output, which carries the port
// it listens on. A server that exits before printing a line ends in an exception here.
ServerChild startServer(const Options& options, const std::string& redisUrl) {
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe");
    }
    ServerChild child;
    child.pid = ::fork();
    if (child.pid == 0) {
        // The affinity is set before exec because it survives exec and is inherited by threads, so
        // the whole server stays on this one core.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(options.serverCore, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        ::dup2(out[1], STDOUT_FILENO);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDERR_FILENO);
        std::string dataDir = dataDirOf(::getpid());
        std::vector<std::string> arguments{options.server, "--no-bot", "--threads", "1",
                                           "--data-dir",   dataDir,    "--assets",  options.assets};
        if (!redisUrl.empty()) {
            arguments.insert(arguments.end(), {"--redis", redisUrl});
        }
        // These pointers lead into the strings of `arguments`, so that vector must be complete by
        // now: a later insert could move the strings and leave argv dangling.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(options.server.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* stream = ::fdopen(out[0], "r");
    char line[256];
    // Returns null once the pipe has no writer left. The parent closed its own write end above,
    // without which a failed exec would leave this call waiting for good.
    if (std::fgets(line, sizeof line, stream) == nullptr) {
        throw std::runtime_error("the server did not start");
    }
    const std::string text(line);
    // Takes the number after the last colon: a line ending in ":41873" gives 41873, and stoi stops
    // at the newline.
    child.port = static_cast<std::uint16_t>(std::stoi(text.substr(text.rfind(':') + 1)));
    return child;
}

// Waits for the process to end before removing its directory, so the server cannot write there
// during the removal. There is no time limit on the wait.
void stopServer(const ServerChild& server) {
    ::kill(server.pid, SIGTERM);
    int status = 0;
    ::waitpid(server.pid, &status, 0);
    // Selects the overload that reports through an error code, so a missing directory or a failed
    // removal does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(dataDirOf(server.pid), ignored);
}

// Totals since the process began. A phase takes one reading before and one after, and uses the
// difference in CPU time.
struct Usage {
    double cpuSeconds = 0;
    double userSeconds = 0;  // of cpuSeconds, the time outside the kernel
    long rssKiB = 0;
};

// The process must not have been reaped yet: with an empty stat file the substr below throws
// std::out_of_range.
Usage usageOf(pid_t pid) {
    Usage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program name in parentheses, which may itself hold spaces or
    // parentheses. Starting two characters after the last ')' lands on field 3 whatever the name
    // is.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    // Counts fields as the proc manual does: 14 is user time and 15 is system time, both in clock
    // ticks. With 250 and 150 at 100 ticks a second the result is 4.0 CPU seconds, 2.5 of them
    // user time.
    for (int i = 3; i <= 15; ++i) {
        fields >> field;
        if (i == 14) usage.userSeconds = std::stod(field);
        if (i == 15) usage.cpuSeconds = usage.userSeconds + std::stod(field);
    }
    usage.cpuSeconds /= static_cast<double>(::sysconf(_SC_CLK_TCK));
    usage.userSeconds /= static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        // The kernel gives this figure in kB. If the line is absent, rssKiB stays 0.
        if (key == "VmRSS:") {
            status >> usage.rssKiB;
        }
    }
    return usage;
}

// ---- figures ----

struct Latencies {
    // The players that add samples run on several client threads.
    std::mutex mutex;
    std::vector<double> micros;
    void add(Clock::duration d) {
        std::lock_guard lock(mutex);
        micros.push_back(std::chrono::duration<double, std::micro>(d).count());
    }
    // Sorts the samples in place and picks the one at index floor(p * n): with 200 samples, p =
    // 0.5 reads index 100. The answer is in microseconds, and 0 when nothing was recorded.
    double percentile(double p) {
        std::lock_guard lock(mutex);
        if (micros.empty()) return 0;
        std::sort(micros.begin(), micros.end());
        // The min matters when p * n reaches n, as with p = 1, where the index would be one past
        // the end.
        return micros[std::min(micros.size() - 1,
                               static_cast<std::size_t>(p * static_cast<double>(micros.size())))];
    }
};

// ---- one connection ----

class Player;

// The two players of one room share a thread and this record.
struct Pair {
    // Seat 0 invites and seat 1 joins. Each player holds the pair as well, a cycle of shared
    // pointers that relayPhase breaks by hand at its end.
    std::shared_ptr<Player> seat[2];
};

// What the players and the phases share. The counters and flags are atomic because client threads
// and the main thread both touch them; the plain fields are set before client threads start. A
// forked idle client works on its own copy, so its counts must travel back through a pipe.
struct Shared {
    Options options;
    drelvan::room::WordBank words;
    std::atomic<long> relayed{0};
    // Opens and closes the measured window: outside it the game goes on, but frames and latencies
    // are not recorded.
    std::atomic<bool> measuring{false};
    // Raised before connections are closed on purpose, so that the read errors this causes do not
    // count as failures and the key and ping timers stop renewing themselves.
    std::atomic<bool> stopping{false};
    std::atomic<int> connected{0};
    std::atomic<int> failed{0};
    Latencies relay;
    Latencies match;
    std::uint16_t port = 0;
    pid_t redis = -1;  // the bus's redis-server, with --redis
};

// One WebSocket client. Its handlers all run on the single thread of its io_context, so it has no
// locks, and other threads must post to that context to call it. Each pending operation holds a
// shared pointer to the player, which therefore has to be made with make_shared.
class Player : public std::enable_shared_from_this<Player> {
public:
    enum class Role { Relay, MatchWaiter, MatchAsker, Idle };

    Player(asio::io_context& io, Shared& shared, Role role, int source)
        : io_(io),
          shared_(shared),
          role_(role),
          source_(source),
          ws_(io),
          timer_(io),
          pinger_(io),
          rng_(std::random_device{}()) {}

    std::shared_ptr<Pair> pair;
    int index = 0;
    // Gets the text messages other than the welcome. The relay phase uses it too, to form its
    // rooms.
    std::function<void(const std::string&)> onText;  // for the match phase

    // Connects, upgrades to WebSocket and sends the hello; `ready` runs when the server's welcome
    // arrives, not when the socket connects.
    void start(std::function<void()> ready) {
        ready_ = std::move(ready);
        auto& socket = beast::get_lowest_layer(ws_).socket();
        beast::error_code ec;
        // The socket is opened by hand because it must be bound to its source address before the
        // connect. Port 0 leaves the choice of port to the kernel.
        socket.open(tcp::v4(), ec);
        socket.bind(
            tcp::endpoint(
                asio::ip::make_address_v4("127.0.0." + std::to_string(1 + source_ % kLoopbackSources)), 0),
            ec);
        beast::get_lowest_layer(ws_).async_connect(
            tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), shared_.port),
            [self = shared_from_this()](beast::error_code error) {
                if (error) return self->fail();
                // Without this, Nagle's algorithm could hold back small frames, and the latency
                // figures would include that delay.
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
                beast::get_lowest_layer(self->ws_).expires_never();
                self->ws_.async_handshake("127.0.0.1", "/play", [self](beast::error_code e) {
                    if (e) return self->fail();
                    // Queued before anything else, so the hello is the first message the server
                    // sees on this connection.
                    self->sendText(R"({"t":"hello","name":"load","nation":"KR","wins":1,"losses":1})");
                    self->read();
                    self->ping(true);
                });
            });
    }

    void sendText(std::string text) { queue(std::move(text), true); }

    // Sends one game message as a binary frame. All codes draw on the same counter, which gives
    // the first frame number 1.
    void relay(HostCode code, int a, int b = 0) {
        if (code == HostCode::Key) {
            // The clock starts when the key enters the queue, so time spent behind earlier frames
            // is part of the latency.
            sentKeys_.push_back(Clock::now());
        }
        queue(drelvan::proto::encodeClientRelay({++sent_, code, a, b}), false);
    }

    // Drops the TCP connection without a WebSocket closing handshake. Pending operations then end
    // with an error, which counts as a failure unless `stopping` is set.
    void close() {
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

    // Send times of keys the partner has not received yet, oldest first. The partner takes them
    // off from its own handler, without a lock because both seats share one io_context.
    std::deque<Clock::time_point> sentKeys_;

private:
    // A broken connection can report an error from both the read and the write; the flag makes it
    // count once.
    void fail() {
        if (!failedOnce_) {
            failedOnce_ = true;
            ++shared_.failed;
        }
    }

    // The first ping comes at a random point of the interval: players connect at any moment, and
    // connections made together would otherwise all ping in the same few milliseconds.
    void ping(bool first = false) {
        if (first) {
            // Drawn in clock ticks, from 0 to one tick short of the whole interval.
            std::uniform_int_distribution<long long> within(0, Clock::duration(kPingEvery).count() - 1);
            pinger_.expires_after(Clock::duration(within(rng_)));
        } else {
            pinger_.expires_after(kPingEvery);
        }
        pinger_.async_wait([self = shared_from_this()](beast::error_code ec) {
            // Returning without a new wait is what ends the chain of pings.
            if (ec || self->shared_.stopping) return;
            self->sendText(R"({"t":"ping"})");
            self->ping();
        });
    }

    // Beast allows one write at a time on a stream, so messages line up here and a write starts
    // only if none is under way.
    void queue(std::string data, bool text) {
        out_.push_back({std::move(data), text});
        if (!writing_) write();
    }

    // Sends the front of the queue. The buffer points into that element, which stays in place
    // while others are pushed behind it, since push_back on a deque does not move existing
    // elements.
    void write() {
        writing_ = true;
        // The stream keeps this mode until told otherwise, and text and binary messages are mixed
        // in the queue, so it is set for each write.
        ws_.text(out_.front().second);
        ws_.async_write(asio::buffer(out_.front().first),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            if (ec) return self->fail();
                            // Only now may the message go: until completion the write was still
                            // reading from it.
                            self->out_.pop_front();
                            if (!self->out_.empty()) self->write();
                        });
    }

    // Handles one message at a time and asks for the next only after the handler has run.
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (!self->shared_.stopping) self->fail();
                return;
            }
            // The message is copied out and the buffer emptied first, because the next read
            // appends to whatever is left in it.
            const std::string data = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            // Describes the message just read, so it must be asked before the next read begins.
            if (self->ws_.got_text()) {
                self->text(data);
            } else {
                self->binary(data);
            }
            self->read();
        });
    }

    // Finds message types by searching for the quoted word rather than parsing the JSON. The
    // welcome is consumed here and not passed on to onText.
    void text(const std::string& message) {
        if (message.find("\"welcome\"") != std::string::npos) {
            ++shared_.connected;
            if (ready_) ready_();
            return;
        }
        if (onText) onText(message);
    }

    // Drives the scripted game of a Relay player from the server's frames; the first payload byte
    // selects the step. Other roles ignore binary frames.
    void binary(const std::string& data) {
        const auto frame = drelvan::proto::parseServerFrame(data);
        if (!frame || role_ != Role::Relay) return;
        // Stands before the test of the kind, so each frame that parses is counted, not just those
        // that move the game.
        if (shared_.measuring) ++shared_.relayed;
        if (frame->kind != drelvan::proto::ServerKind::ByteMessage || frame->payload.empty()) return;
        const std::string& m = frame->payload;
        switch (m[0]) {
            case 'b':
                round_.reset();
                break;
            case 'f':
                // The word and the first mover are kept until 'g' starts the round. The casts read
                // the bytes as signed whether or not char is signed on the platform. A failed
                // lookup leaves an empty word.
                word_ =
                    shared_.words.word(static_cast<std::int8_t>(m[1]), m[3], static_cast<std::int8_t>(m[4]))
                        .value_or("");
                first_ = m[2] == 0;
                break;
            case 'g':
                // Each client keeps its own copy of the round, in which it is player 0 and the
                // opponent player 1, so the two copies are mirror images.
                round_.emplace(word_, first_ ? 0 : 1);
                if (first_) scheduleKey();
                break;
            case 'h': {
                // Pairs this key with the oldest send time of the partner, which relies on keys
                // arriving in the order they were sent.
                auto& other = pair->seat[1 - index]->sentKeys_;
                if (!other.empty()) {
                    if (shared_.measuring) shared_.relay.add(Clock::now() - other.front());
                    // Taken off outside the measured window as well; otherwise the later keys
                    // would be matched with the wrong send times.
                    other.pop_front();
                }
                // The time is already noted by now: a key that arrives between rounds counts for
                // latency but has no round to be played in.
                if (!round_) break;
                round_->press(1, m[1], m[2] != 0);
                // The opponent's key may have ended the round in a draw or handed over the turn.
                // In the remaining case the opponent moves again and there is nothing to do.
                if (round_->drawn()) {
                    rematch();
                } else if (round_->mover() == 0) {
                    scheduleKey();
                }
                break;
            }
            case 'k':
                rematch();
                break;
            default:
                break;
        }
    }

    // Each player has a single key timer. Setting it again cancels the earlier wait, whose handler
    // then sees an error and does nothing, so at most one key is pending.
    void scheduleKey() {
        const double jitter = shared_.options.keyJitter;
        std::uniform_real_distribution<double> spread(1.0 - jitter, 1.0 + jitter);
        // With 20 keys a second and a jitter of 0.5 the pauses run from 25 to 75 ms, 50 ms on
        // average.
        const auto interval = std::chrono::duration<double>(spread(rng_) / shared_.options.keysPerSecond);
        timer_.expires_after(std::chrono::duration_cast<Clock::duration>(interval));
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec && !self->shared_.stopping) self->key();
        });
    }

    // Plays one key. The round is checked again because it may have ended or been reset while the
    // timer ran.
    void key() {
        if (!round_ || round_->over() || round_->mover() != 0) return;
        // Mostly hits, sometimes a miss: rounds of a dozen or so keys.
        std::vector<int> hits, misses;
        for (int k = 0; k < drelvan::room::kKeys; ++k) {
            if (round_->used(k)) continue;
            (round_->contains(k) ? hits : misses).push_back(k);
        }
        // Misses on purpose one time in three, and also when no hit is left to play; with no
        // misses left it has to hit.
        const bool miss = !misses.empty() && (hits.empty() || rng_() % 3 == 0);
        const auto& from = miss ? misses : hits;
        const int k = from[rng_() % from.size()];
        // The key is applied to the local round before the outcome is tested below; the client
        // does not wait for an answer from the server.
        round_->press(0, k, !miss);
        relay(HostCode::Key, k, miss ? 0 : 1);
        // A solved word is announced with a message of its own before the rematch. If the round
        // goes on and the turn has passed, the next step comes from the opponent's 'h' frame.
        if (round_->solved()) {
            relay(HostCode::WordSolved, 0);
            rematch();
        } else if (round_->drawn()) {
            rematch();
        } else if (round_->mover() == 0) {
            scheduleKey();
        }
    }

public:
    // Draws a category from 20 to 25 and a letter until the bank has words for the two, then sends
    // the word as letter and index, followed by the category.
    void offer() {
        // A word that can be played: any letter list, an index the lists hold (at most 127).
        for (;;) {
            const int category = 20 + static_cast<int>(rng_() % 6);
            const char letter = static_cast<char>('a' + rng_() % 26);
            const int count = shared_.words.agreeableCount(category, letter);
            // Also keeps the modulo below from dividing by zero.
            if (count == 0) continue;
            relay(HostCode::WordOffer, letter, static_cast<int>(rng_() % static_cast<unsigned>(count)));
            relay(HostCode::CategoryOffer, category);
            return;
        }
    }

private:
    // Resetting the round first means that a key timer still running finds no round and plays
    // nothing.
    void rematch() {
        round_.reset();
        offer();
        relay(HostCode::Rematch, 0);
    }

    asio::io_context& io_;
    Shared& shared_;
    Role role_;
    int source_;
    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer timer_;
    asio::steady_timer pinger_;
    beast::flat_buffer buffer_;
    // Each entry is the data and whether it goes out as text. While writing_ is set, the front
    // entry belongs to the write in progress.
    std::deque<std::pair<std::string, bool>> out_;
    bool writing_ = false;
    bool failedOnce_ = false;
    std::uint32_t sent_ = 0;
    std::function<void()> ready_;
    std::string word_;
    bool first_ = false;
    // Empty between rounds, which key() and the 'h' frame take as a sign not to play.
    std::optional<drelvan::room::Round> round_;
    std::mt19937 rng_;
};

// Cuts a string value out of compact JSON: it expects no spaces around the colon and no escaped
// quotes. For "code" in {"code":"AB12"} the match is at 1, the value starts at 1 + 4 + 4 = 9 and
// runs to the next quote. A missing field gives an empty string.
std::string field(const std::string& message, const std::string& name) {
    const std::size_t at = message.find("\"" + name + "\":\"");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 4;
    return message.substr(start, message.find('"', start) - start);
}

// ---- client threads ----

struct Clients {
    std::vector<std::unique_ptr<asio::io_context>> ios;
    // Without a work guard, run() would return as soon as a context had nothing to do, before the
    // first player is posted to it.
    std::vector<std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>>> guards;
    std::vector<std::thread> threads;

    Clients(int count, int serverCoreIndex) {
        const unsigned cores = std::thread::hardware_concurrency();
        const auto serverCore = static_cast<unsigned>(serverCoreIndex);
        for (int i = 0; i < count; ++i) {
            ios.push_back(std::make_unique<asio::io_context>(1));
            guards.push_back(std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
                ios.back()->get_executor()));
            // The raw pointer stays valid while the vector grows, because only the unique_ptr
            // moves and not the context it owns.
            threads.emplace_back([io = ios.back().get(), cores, serverCore] {
                cpu_set_t set;
                CPU_ZERO(&set);
                // Clients stay off the server's core.
                for (unsigned c = 0; c < cores; ++c) {
                    if (c != serverCore) CPU_SET(c, &set);
                }
                ::sched_setaffinity(0, sizeof set, &set);
                io->run();
            });
        }
    }
    // The same number leads to the same context each time, which lets a phase later post a close
    // to the thread that runs the player.
    asio::io_context& io(std::size_t i) { return *ios[i % ios.size()]; }
    // stop() makes run() return in spite of the guards and pending operations. The threads are
    // joined before the members, and with them the contexts, are destroyed.
    ~Clients() {
        for (auto& io : ios) io->stop();
        for (auto& t : threads) t.join();
    }
};

// Polls every 20 ms on the calling thread, so what the predicate reads must be atomic or otherwise
// shared properly. Answers false when the limit passes first.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Forms the rooms, lets them settle, measures between two CPU readings, prints the figures and
// takes the rooms down again.
void relayPhase(Shared& shared, pid_t server) {
    const Options& o = shared.options;
    Clients clients(o.clientThreads, o.serverCore);
    std::vector<std::shared_ptr<Pair>> pairs;
    std::atomic<int> formed{0};
    for (int r = 0; r < o.rooms; ++r) {
        auto pair = std::make_shared<Pair>();
        asio::io_context& io = clients.io(static_cast<std::size_t>(r));
        for (int s = 0; s < 2; ++s) {
            pair->seat[s] = std::make_shared<Player>(io, shared, Player::Role::Relay, r * 2 + s);
            pair->seat[s]->pair = pair;
            pair->seat[s]->index = s;
        }
        Player* owner = pair->seat[0].get();
        Player* joiner = pair->seat[1].get();
        // The callback is stored inside the owner itself, so it holds plain pointers: shared ones
        // would form a cycle. The pair keeps both players alive meanwhile.
        owner->onText = [owner, joiner, &formed](const std::string& message) {
            if (message.find("\"invited\"") != std::string::npos) {
                joiner->sendText(R"({"t":"join","code":")" + field(message, "code") + R"("})");
            } else if (message.find("\"matched\"") != std::string::npos) {
                owner->offer();
                // Counted on the owner's side only, so each room adds one.
                ++formed;
            }
        };
        joiner->onText = [joiner](const std::string& message) {
            if (message.find("\"matched\"") != std::string::npos) joiner->offer();
        };
        // The owner invites once the joiner is welcomed: a join written while the joiner's own
        // handshake is still out would reach the server before its hello.
        asio::post(io, [pair] {
            pair->seat[1]->start([pair] {
                pair->seat[0]->start([owner = pair->seat[0].get()] { owner->sendText(R"({"t":"invite"})"); });
            });
        });
        pairs.push_back(pair);
        // Pauses after each 200 rooms, so that not all connections knock at the server at once.
        if (r % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A shortfall is reported but does not stop the phase, which then measures the rooms that did
    // form.
    if (!waitUntil([&] { return formed.load() >= o.rooms; }, std::chrono::seconds(60))) {
        std::cerr << "relay: only " << formed.load() << " of " << o.rooms << " rooms formed\n";
    }
    std::this_thread::sleep_for(kSettle);
    const Usage before = usageOf(server);
    const Usage redisBefore = shared.redis > 0 ? usageOf(shared.redis) : Usage{};
    shared.relayed = 0;
    shared.measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.relaySeconds));
    shared.measuring = false;
    // The rates use the time that really passed, which may be a little more than the seconds asked
    // for.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = usageOf(server);
    const Usage redisAfter = shared.redis > 0 ? usageOf(shared.redis) : Usage{};
    shared.stopping = true;
    std::printf("relay: %d rooms, %.0f keys/s per mover (pauses +/- %.0f %%), %.1f s\n", o.rooms,
                o.keysPerSecond, 100 * o.keyJitter, seconds);
    const double frames = static_cast<double>(shared.relayed.load());
    std::printf("  relayed frames/s      %.0f\n", frames / seconds);
    std::printf("  relay latency p50     %.3f ms\n", shared.relay.percentile(0.50) / 1000);
    std::printf("  relay latency p99     %.3f ms\n", shared.relay.percentile(0.99) / 1000);
    std::printf("  relay latency p99.9   %.3f ms\n", shared.relay.percentile(0.999) / 1000);
    // With 7.5 s of CPU over 15 s and 300000 frames, this reports 50 % of a core and 25 us a
    // frame.
    const double cpu = after.cpuSeconds - before.cpuSeconds;
    const double user = after.userSeconds - before.userSeconds;
    std::printf("  server CPU            %.0f %% of one core (%.0f %% outside the kernel)\n",
                100 * cpu / seconds, 100 * user / seconds);
    if (frames > 0) {
        std::printf("  server CPU a frame    %.1f us (%.1f us outside the kernel)\n", 1e6 * cpu / frames,
                    1e6 * user / frames);
    }
    std::printf("  server RSS            %.1f MiB\n", static_cast<double>(after.rssKiB) / 1024);
    if (shared.redis > 0) {
        std::printf("  redis-server CPU      %.0f %% of one core\n",
                    100 * (redisAfter.cpuSeconds - redisBefore.cpuSeconds) / seconds);
    }
    std::printf("  failed connections    %d\n", shared.failed.load());
    // Closing is posted to the thread that owns the players. Resetting both pair pointers breaks
    // the cycle between pair and players, so that they can be freed.
    for (std::size_t r = 0; r < pairs.size(); ++r) {
        asio::post(clients.io(r), [pair = pairs[r]] {
            pair->seat[0]->close();
            pair->seat[1]->close();
            pair->seat[0]->pair.reset();
            pair->seat[1]->pair.reset();
        });
    }
    // Gives the posted closes time to finish while `stopping` is still set; their read errors
    // would otherwise be counted as failures. The flag is then cleared for the next phase.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shared.stopping = false;
}

// Runs the trials as a chain: each match closes its two players and starts the next trial, all on
// one client thread.
void matchPhase(Shared& shared) {
    const Options& o = shared.options;
    Clients clients(1, o.serverCore);
    asio::io_context& io = clients.io(0);
    std::atomic<int> done{0};
    std::atomic<int> next{0};
    // A std::function declared ahead of the lambda, so that the lambda can call itself by name.
    std::function<void()> trial;
    trial = [&] {
        const int n = next++;
        if (n >= o.matchTrials) return;
        auto waiter = std::make_shared<Player>(io, shared, Player::Role::MatchWaiter, n);
        auto asker = std::make_shared<Player>(io, shared, Player::Role::MatchAsker, n + 1);
        // Written by the waiter's callback and read by the asker's, hence shared between the two.
        auto askedAt = std::make_shared<Clock::time_point>();
        asker->onText = [&, asker, waiter, askedAt](const std::string& message) {
            if (message.find("\"matched\"") != std::string::npos) {
                shared.match.add(Clock::now() - *askedAt);
                asker->close();
                waiter->close();
                ++done;
                trial();
            }
        };
        waiter->onText = [asker, askedAt](const std::string& message) {
            // The asker asks only after the server has confirmed the waiter as queued. The time
            // measured runs from that request to the asker's "matched".
            if (message.find("\"queued\"") != std::string::npos) {
                *askedAt = Clock::now();
                asker->sendText(R"({"t":"quick"})");
            }
        };
        // The asker connects first and then stays silent, so connection set-up does not enter the
        // measured time.
        asker->start([waiter] { waiter->start([waiter] { waiter->sendText(R"({"t":"quick"})"); }); });
    };
    // One queue for everyone: trials run one after another, so each asker finds exactly its waiter.
    asio::post(io, [&] { trial(); });
    waitUntil([&] { return done.load() >= o.matchTrials; }, std::chrono::seconds(120));
    std::printf("match: %d trials, an opponent waiting each time\n", done.load());
    std::printf("  matching p50          %.3f ms\n", shared.match.percentile(0.50) / 1000);
    std::printf("  matching p99          %.3f ms\n", shared.match.percentile(0.99) / 1000);
}

// One client process of the idle phase: opens `count` connections to the port, reports how many
// said hello (and how many failed) on reportFd, holds them until stopFd closes, then exits.
[[noreturn]] void holdIdleConnections(Shared& shared, std::uint16_t port, int count, int reportFd,
                                      int stopFd) {
    shared.port = port;
    shared.connected = 0;
    // The fork copied the counts of earlier phases, and the match phase closes its players without
    // setting `stopping`, which counts as failures.
    shared.failed = 0;
    {
        // Created after the fork, since a forked process has only the thread that called fork.
        Clients clients(shared.options.clientThreads, shared.options.serverCore);
        std::vector<std::shared_ptr<Player>> players;
        for (int i = 0; i < count; ++i) {
            auto player = std::make_shared<Player>(clients.io(static_cast<std::size_t>(i)), shared,
                                                   Player::Role::Idle, i);
            asio::post(clients.io(static_cast<std::size_t>(i)), [player] { player->start([] {}); });
            players.push_back(player);
            if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Waits for the welcomes and failures together to reach the count, so that broken
        // connections do not hold up the report until the time limit.
        waitUntil([&] { return shared.connected.load() + shared.failed.load() >= count; },
                  std::chrono::seconds(120));
        const std::string report =
            std::to_string(shared.connected.load()) + " " + std::to_string(shared.failed.load()) + "\n";
        (void)!::write(reportFd, report.data(), report.size());
        char byte = 0;
        // Nothing is written to this pipe. The read returns 0 when the last write end is closed,
        // which is the signal to let go.
        while (::read(stopFd, &byte, 1) > 0) {
        }
        shared.stopping = true;
        for (std::size_t i = 0; i < players.size(); ++i) {
            asio::post(clients.io(i), [player = players[i]] { player->close(); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ::_exit(0);
}

// The idle connections, spread evenly over the servers (all pinned to the same core), each
// server's share held by a client process of its own: one process cannot open more files than the
// open-files limit, on either side.
void idlePhase(Shared& shared, const std::vector<ServerChild>& servers) {
    const Options& o = shared.options;
    // Adds up CPU and memory over the servers. As they share a core, the summed CPU time can be
    // given as a percentage of that one core.
    const auto usageOfAll = [&servers] {
        Usage total;
        for (const ServerChild& server : servers) {
            const Usage one = usageOf(server.pid);
            total.cpuSeconds += one.cpuSeconds;
            total.rssKiB += one.rssKiB;
        }
        return total;
    };
    // The memory before any idle connection, against which the cost of each connection is worked
    // out.
    const Usage empty = usageOfAll();
    struct Holder {
        pid_t pid = -1;
        FILE* report = nullptr;
        int stop = -1;
    };
    std::vector<Holder> holders;
    const int share = o.idle / static_cast<int>(servers.size());
    for (std::size_t k = 0; k < servers.size(); ++k) {
        // The first server takes the remainder: 20000 over 3 servers gives 6668, 6666 and 6666.
        const int count = share + (k == 0 ? o.idle % static_cast<int>(servers.size()) : 0);
        int report[2];
        int stop[2];
        if (::pipe(report) != 0 || ::pipe(stop) != 0) {
            throw std::runtime_error("pipe");
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            ::close(stop[1]);
            // The fork also copied the write ends of the earlier holders' stop pipes. Left open
            // here, they would keep those holders from seeing the end of their pipe, and the final
            // waitpid would hang.
            for (const Holder& other : holders) {
                ::close(other.stop);
            }
            holdIdleConnections(shared, servers[k].port, count, report[1], stop[0]);
        }
        ::close(report[1]);
        ::close(stop[0]);
        holders.push_back({pid, ::fdopen(report[0], "r"), stop[1]});
    }
    int held = 0;
    int failed = 0;
    for (const Holder& holder : holders) {
        int one = 0;
        int bad = 0;
        // Blocks until the holder reports. One that died first gives an end of file and adds
        // nothing to either count.
        if (std::fscanf(holder.report, "%d %d", &one, &bad) == 2) {
            held += one;
            failed += bad;
        }
    }
    std::this_thread::sleep_for(kSettle);
    const Usage before = usageOfAll();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.idleSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = usageOfAll();
    std::printf(
        "idle: %d connections asked of %zu server process%s on core %d, %d held (said hello), %d failed\n",
        o.idle, servers.size(), servers.size() == 1 ? "" : "es", o.serverCore, held, failed);
    // The growth since the first reading divided by the connections held; the max avoids dividing
    // by zero when none were.
    std::printf("  server RSS            %.1f MiB (%.1f MiB before; %.1f KiB a connection)\n",
                static_cast<double>(after.rssKiB) / 1024, static_cast<double>(empty.rssKiB) / 1024,
                static_cast<double>(after.rssKiB - empty.rssKiB) / std::max(1, held));
    std::printf("  server CPU            %.1f %% of one core (pings every %lld s)\n",
                100 * (after.cpuSeconds - before.cpuSeconds) / seconds,
                static_cast<long long>(kPingEvery.count()));
    // The pipe must be closed before the wait, because its closing is what makes the holder exit.
    for (const Holder& holder : holders) {
        ::close(holder.stop);
        std::fclose(holder.report);
        int status = 0;
        ::waitpid(holder.pid, &status, 0);
    }
}

// Raises the open-files limit towards what the phases need; answers the limit reached. The server
// inherits it, so it is also the most connections the server can hold.
long raiseOpenFiles(int wanted) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t target = static_cast<rlim_t>(wanted);
    if (limit.rlim_cur < target) {
        // Tries to raise the hard limit along with the soft one, which takes privileges. If that
        // is refused, the soft limit goes up to the existing hard limit instead.
        rlimit raised{std::max(target, limit.rlim_cur), std::max(target, limit.rlim_max)};
        if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
            raised = {limit.rlim_max, limit.rlim_max};
            ::setrlimit(RLIMIT_NOFILE, &raised);
        }
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
    std::printf("open files limit: %llu\n", static_cast<unsigned long long>(limit.rlim_cur));
    return static_cast<long>(limit.rlim_cur);
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering shows each figure as it is printed, even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // The one option without a value, so it is handled before the check for one.
        if (name == "--redis") {
            o.redis = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "server_load: " << name << " needs a value\n";
            return 2;
        }
        const std::string value = argv[++i];
        if (name == "--server")
            o.server = value;
        else if (name == "--assets")
            o.assets = value;
        else if (name == "--rooms")
            o.rooms = std::stoi(value);
        else if (name == "--keys-per-second")
            o.keysPerSecond = std::stod(value);
        else if (name == "--key-jitter")
            o.keyJitter = std::clamp(std::stod(value), 0.0, 1.0);
        else if (name == "--seconds")
            o.relaySeconds = std::stoi(value);
        else if (name == "--match-trials")
            o.matchTrials = std::stoi(value);
        else if (name == "--idle")
            o.idle = std::stoi(value);
        else if (name == "--idle-seconds")
            o.idleSeconds = std::stoi(value);
        else if (name == "--idle-servers")
            o.idleServers = std::max(1, std::stoi(value));
        else if (name == "--client-threads")
            o.clientThreads = std::stoi(value);
        else if (name == "--server-core")
            o.serverCore = std::clamp(std::stoi(value), 0, static_cast<int>(std::thread::hardware_concurrency()) - 1);
        else {
            std::cerr << "server_load: unknown option " << name << "\n";
            return 2;
        }
    }
    if (o.server.empty() || o.assets.empty()) {
        std::cerr
            << "usage: server_load --server PATH --assets DIR [--rooms N] [--keys-per-second K] [--key-jitter J]\n"
               "                   [--seconds S] [--match-trials N] [--idle N] [--idle-seconds S] [--idle-servers P]\n"
               "                   [--client-threads T] [--server-core C] [--redis]\n";
        return 2;
    }
    // Descriptors kept back for what a process opens besides its idle connections.
    constexpr int kSpareFiles = 100;
    // Each room takes two connections. The defaults ask for 20000 + 2000 + 1024 = 23024 files.
    const long files = raiseOpenFiles(o.idle + o.rooms * 2 + 1024);
    // The limit holds for each process, so it is compared with one server's share: with 4096 files
    // and 2 servers the total is capped at 3996 * 2 = 7992.
    if (o.idle / o.idleServers > files - kSpareFiles) {
        o.idle = static_cast<int>(files - kSpareFiles) * o.idleServers;
        std::printf("idle connections capped at %d by the open-files limit\n", o.idle);
    }
    Shared shared;
    shared.options = o;
    shared.words = drelvan::room::WordBank::load(o.assets);
    std::optional<drelvan::testing::RedisServer> redis;
    const auto startRedis = [&] {
        redis.emplace();
        cpu_set_t one;
        CPU_ZERO(&one);
        // Wraps around: with 4 cores and the server on core 3, the bus goes to core 0.
        CPU_SET((o.serverCore + 1) % static_cast<int>(std::thread::hardware_concurrency()), &one);
        ::sched_setaffinity(redis->pid(), sizeof one, &one);
        shared.redis = redis->pid();
    };
    if (o.redis) startRedis();
    // Comes after the start of Redis, because the server is given the bus's address on its command
    // line.
    std::vector<ServerChild> servers{startServer(o, redis ? redis->url() : std::string())};
    shared.port = servers[0].port;
    std::printf("server pid %d on port %u, pinned to core %d, 1 I/O thread%s\n", servers[0].pid,
                servers[0].port, o.serverCore, redis ? ", its bus in a redis-server on the next core" : "");
    if (o.rooms > 0) relayPhase(shared, servers[0].pid);
    if (o.matchTrials > 0) matchPhase(shared);
    if (o.idle > 0 && o.idleServers > 1) {
        // Several processes on one core serve one pool of players through one bus.
        stopServer(servers[0]);
        servers.clear();
        // A redis-server already started for --redis is used again.
        if (!redis) startRedis();
        for (int k = 0; k < o.idleServers; ++k) servers.push_back(startServer(o, redis->url()));
    }
    if (o.idle > 0) idlePhase(shared, servers);
    for (const ServerChild& server : servers) stopServer(server);
    return 0;
}
