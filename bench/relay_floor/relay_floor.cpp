// relay_floor: what the kernel alone costs a relay on this machine. One thread on one core does
// what the play server's relay cannot avoid for each frame: an edge-triggered epoll wait, a recv from
// the sender's TCP socket over loopback and a send to the receiver's, nothing else (no WebSocket, no
// rooms). Client threads on the other cores send timestamped frames at a set total rate with the
// same jittered pauses as server_load. Its CPU per frame is the floor under the server's figure.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// At the defaults each pair sends 50,000 / 1450, or about 34.5 frames a second, which is a mean
// pause of 29 ms. The jitter of 0.5 spreads the pauses from about 14.5 to 43.5 ms.
struct Options {
    int pairs = 1450;
    double framesPerSecond = 50000;  // over every pair
    double jitter = 0.5;             // pauses within +/- this share of their mean
    double seconds = 10;
    double warmup = 2;
    int relayCore = -1;
    int clientThreads = 4;
    bool extraRead = true;  // read again after data until the socket is empty, as Asio does
};

// The frame must stay large enough for the clock stamp that client() copies to its start; the rest
// is zeros. Sender, relay and receiver all count frames by this size.
constexpr std::size_t kFrameBytes = 20;     // about a key's relay frame on the wire
// Bucket i counts latencies of i whole microseconds, and the one extra bucket at the end takes
// everything from 1 s up.
constexpr int kLatencyBuckets = 1'000'000;  // microseconds, up to 1 s

void usage() {
    std::puts(
        "usage: relay_floor [--pairs N] [--rate FRAMES_PER_S] [--jitter J] [--seconds S] [--relay-core C]\n"
        "                   [--client-threads T] [--no-extra-read]");
}

// Exits on bad input instead of returning: status 2 for an unknown option or a missing value, 0
// for --help.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--pairs")
            o.pairs = std::atoi(next());
        else if (a == "--rate")
            o.framesPerSecond = std::atof(next());
        else if (a == "--jitter")
            o.jitter = std::atof(next());
        else if (a == "--seconds")
            o.seconds = std::atof(next());
        else if (a == "--relay-core")
            o.relayCore = std::atoi(next());
        else if (a == "--client-threads")
            o.clientThreads = std::atoi(next());
        else if (a == "--no-extra-read")
            o.extraRead = false;
        else {
            usage();
            std::exit(a == "--help" ? 0 : 2);
        }
    }
    // Text that is not a number reads as 0, which is refused here for pairs, rate, seconds and
    // client threads. Jitter must stay below 1 so that the shortest pause is still above zero.
    if (o.pairs < 1 || o.framesPerSecond <= 0 || o.seconds <= 0 || o.clientThreads < 1 || o.jitter < 0 ||
        o.jitter >= 1) {
        usage();
        std::exit(2);
    }
    return o;
}

void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// Applies to the calling thread. With only set, the thread may run on that core alone; otherwise
// on every core except it, so a core of -1 excludes none. A choice that leaves the set empty, such
// as keeping clients off the single core of a one-core machine, makes the call fail and ends the
// program.
void pin(int core, bool only) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = 0; c < cores; ++c)
        if (only ? c == core : c != core) CPU_SET(c, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) fail("sched_setaffinity");
}

// User + system time of the calling thread, in clock ticks, the way server_load reads a process.
long threadTicks() {
    // This path names whichever thread opens it, so the relay has to call this itself; main would
    // get its own time.
    std::ifstream stat("/proc/thread-self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The thread name may contain spaces or parentheses, so the fields are counted from after the
    // last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < text.size()) {
        const auto space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    // Fields after the name start at "state"; utime and stime are the 12th and 13th of them.
    return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : 0;
}

// The read loops in relay() and client() end when recv reports an empty socket, which needs
// non-blocking mode. TCP_NODELAY sends each small frame at once instead of holding it back to join
// it with later ones.
void setNonBlocking(int fd) {
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) fail("fcntl");
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// The options are set before any thread starts and only read afterwards. Main raises the two
// flags; the relay thread stores its two results once, on its way out, and main reads them after
// joining it.
struct Shared {
    Options options;
    std::atomic<bool> measuring{false};
    std::atomic<bool> stopping{false};
    std::atomic<long> relayed{0};
    std::atomic<long> relayTicks{0};
};

// The relay: socket 2k and 2k+1 (in the order accepted) are each other's peers.
void relay(Shared& shared, std::vector<int> sockets) {
    if (shared.options.relayCore >= 0) pin(shared.options.relayCore, true);
    const int epoll = epoll_create1(0);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN | EPOLLET;
        // The event carries the index into sockets, not the descriptor, because the peer is found
        // from the index: flipping the lowest bit turns 6 into 7 and 7 into 6.
        event.data.u64 = i;
        if (epoll_ctl(epoll, EPOLL_CTL_ADD, sockets[i], &event) != 0) fail("epoll_ctl");
    }
    std::vector<epoll_event> events(128);
    char buffer[4096];
    long ticksAtStart = -1;
    long frames = 0;
    while (!shared.stopping) {
        // The baseline is taken once, on the first pass that sees measuring set, and the frame
        // count restarts with it. Ticks and frames then cover the same span, without the warm-up.
        if (ticksAtStart < 0 && shared.measuring) {
            ticksAtStart = threadTicks();
            frames = 0;
        }
        // The 50 ms limit lets the loop notice the flags even when no frames arrive.
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 50);
        for (int e = 0; e < n; ++e) {
            const std::size_t from = events[e].data.u64;
            const int peer = sockets[from ^ 1];
            for (;;) {
                const ssize_t got = recv(sockets[from], buffer, sizeof buffer, 0);
                if (got <= 0) break;
                // A send that is refused or only partly taken ends the program, so a full socket
                // buffer cannot quietly lose or cut frames and flatter the result.
                if (send(peer, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL | MSG_DONTWAIT) != got)
                    fail("relay send");
                // One read may hold several frames: 60 bytes count as 3.
                frames += got / static_cast<ssize_t>(kFrameBytes);
                // A read that did not fill the buffer took all there was, and later data raises a
                // new edge-triggered event, so the second recv can be skipped. By default it is
                // made anyway, and its cost is part of the figure.
                if (!shared.options.extraRead && static_cast<std::size_t>(got) < sizeof buffer) break;
            }
        }
    }
    // Read by the relay thread itself, after its last frame and before it ends.
    shared.relayTicks = threadTicks() - ticksAtStart;
    shared.relayed = frames;
    close(epoll);
}

// Each client thread fills its own histogram, so adding needs no lock. Main merges them after the
// threads have ended.
struct Histogram {
    std::vector<std::uint32_t> counts = std::vector<std::uint32_t>(kLatencyBuckets + 1);
    long total = 0;
    void add(Clock::duration d) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
        ++counts[static_cast<std::size_t>(std::clamp<long long>(us, 0, kLatencyBuckets))];
        ++total;
    }
    // Walks up the buckets until more than the wanted number of samples has been seen: of 1000
    // samples, 0.5 stops at the bucket holding the 501st smallest. The bucket index is in
    // microseconds and the result in milliseconds, so bucket 2350 gives 2.35. With no samples it
    // returns the top value, 1000 ms.
    double percentile(double p) const {
        const long wanted = static_cast<long>(p * static_cast<double>(total));
        long seen = 0;
        for (std::size_t us = 0; us < counts.size(); ++us) {
            seen += counts[us];
            if (seen > wanted) return static_cast<double>(us) / 1000.0;
        }
        return static_cast<double>(kLatencyBuckets) / 1000.0;
    }
};

// One client thread: both ends of its pairs. Each pair sends from one end, then the other.
void client(Shared& shared, std::vector<std::pair<int, int>> pairs, std::uint32_t seed, Histogram& latency) {
    // Keeps the clients off the relay's core, so their work does not compete with what is being
    // measured.
    pin(shared.options.relayCore, false);
    const Options& o = shared.options;
    const double perPair = o.framesPerSecond / o.pairs;
    // The seed is fixed for each thread, so the sequence of pauses is the same from run to run.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> spread(1.0 - o.jitter, 1.0 + o.jitter);
    auto pause = [&] {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(spread(rng) / perPair));
    };

    const int epoll = epoll_create1(0);
    // Both ends are watched because both receive: a frame sent from one end comes back out of the
    // relay at the other.
    for (const auto& [a, b] : pairs)
        for (const int fd : {a, b}) {
            epoll_event event{};
            event.events = EPOLLIN | EPOLLET;
            event.data.fd = fd;
            if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) != 0) fail("epoll_ctl");
        }
    using Due = std::pair<Clock::time_point, std::size_t>;
    // The earliest send time is on top. Each pair has one entry, replaced by its next time
    // whenever it sends.
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    std::vector<bool> fromFirst(pairs.size(), true);
    const auto start = Clock::now();
    // The first sends already wait a jittered pause, so the pairs do not all start at the same
    // instant.
    for (std::size_t i = 0; i < pairs.size(); ++i) due.push({start + pause(), i});

    std::vector<epoll_event> events(64);
    char buffer[4096];
    while (!shared.stopping) {
        auto now = Clock::now();
        while (!due.empty() && due.top().first <= now) {
            const std::size_t i = due.top().second;
            due.pop();
            char frame[kFrameBytes] = {};
            // The stamp is the time read before this loop. Frames due together share it, so a
            // later one's latency includes the time spent sending those before it.
            const auto stamp = now.time_since_epoch().count();
            std::memcpy(frame, &stamp, sizeof stamp);
            const int fd = fromFirst[i] ? pairs[i].first : pairs[i].second;
            fromFirst[i] = !fromFirst[i];
            if (send(fd, frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame))
                fail("send");
            // The next pause counts from now, not from the time the frame was due. A late wake
            // therefore pushes back the sends after it, and the achieved rate can fall below the
            // one asked for.
            due.push({now + pause(), i});
        }
        // The wait is cut to whole milliseconds, so with 0.7 ms left epoll_wait returns at once
        // and the loop polls until the frame is due rather than oversleeping. An overdue frame
        // gives a negative wait, which is raised to 0 because -1 would mean waiting without limit.
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(due.top().first - Clock::now());
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()),
                                 static_cast<int>(std::max<long long>(wait.count(), 0)));
        // One arrival time serves the whole batch, taken before any of it is read, so the client's
        // own reading is not counted as relay latency.
        now = Clock::now();
        for (int e = 0; e < n; ++e) {
            for (;;) {
                const ssize_t got = recv(events[e].data.fd, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                // TCP may deliver several frames in one read, so each stamp is taken from its own
                // offset: 0, 20, 40 and so on.
                for (ssize_t at = 0; at + static_cast<ssize_t>(kFrameBytes) <= got;
                     at += static_cast<ssize_t>(kFrameBytes)) {
                    Clock::rep stamp;
                    std::memcpy(&stamp, buffer + at, sizeof stamp);
                    if (shared.measuring) latency.add(now - Clock::time_point(Clock::duration(stamp)));
                }
            }
        }
    }
    close(epoll);
}

}  // namespace

int main(int argc, char** argv) {
    Shared shared;
    shared.options = parse(argc, argv);
    const Options& o = shared.options;

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the kernel picks a free one. getsockname writes it back into
    // address, which the connects below then use.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4096) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("listen");

    // Each pair's two ends are connected one after the other, so accepted sockets pair up in order.
    std::vector<int> relaySockets;
    std::vector<std::vector<std::pair<int, int>>> pairsOf(static_cast<std::size_t>(o.clientThreads));
    for (int p = 0; p < o.pairs; ++p) {
        int ends[2];
        // Connecting and accepting alternate on this one thread, so pair p ends up at places 2p
        // and 2p + 1 of relaySockets, as the relay's peer lookup needs. The sockets become
        // non-blocking only afterwards, which keeps connect and accept simple blocking calls.
        for (int& end : ends) {
            end = socket(AF_INET, SOCK_STREAM, 0);
            if (connect(end, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fail("connect");
            const int accepted = accept(listener, nullptr, nullptr);
            if (accepted < 0) fail("accept");
            setNonBlocking(accepted);
            setNonBlocking(end);
            relaySockets.push_back(accepted);
        }
        // Pairs are dealt out in turn: with 4 client threads, pair 5 goes to thread 1.
        pairsOf[static_cast<std::size_t>(p % o.clientThreads)].push_back({ends[0], ends[1]});
    }

    std::thread relayThread(relay, std::ref(shared), relaySockets);
    // Sized once before the threads start, because each thread holds a reference to its element
    // and growing the vector would move them.
    std::vector<Histogram> latencies(static_cast<std::size_t>(o.clientThreads));
    std::vector<std::thread> clients;
    for (int t = 0; t < o.clientThreads; ++t)
        clients.emplace_back(client, std::ref(shared), pairsOf[static_cast<std::size_t>(t)],
                             static_cast<std::uint32_t>(t + 1),
                             std::ref(latencies[static_cast<std::size_t>(t)]));

    // The relay and clients already run at full rate during the warm-up, but neither frames nor
    // latencies from it are kept.
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    shared.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    shared.stopping = true;
    // The joins must come before the results are read: the relay stores its totals only at its
    // end, and the histograms are not locked.
    relayThread.join();
    for (auto& c : clients) c.join();

    Histogram all;
    for (const auto& h : latencies) {
        for (std::size_t i = 0; i < h.counts.size(); ++i) all.counts[i] += h.counts[i];
        all.total += h.total;
    }
    const double frames = static_cast<double>(shared.relayed.load());
    const double cpu =
        static_cast<double>(shared.relayTicks.load()) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("relay floor: %d pairs, %.0f frames/s asked, pauses +/- %.0f %%, %s, %.1f s\n", o.pairs,
                o.framesPerSecond, o.jitter * 100, o.extraRead ? "read until empty" : "one read a wake",
                o.seconds);
    std::printf("  relayed frames/s      %.0f\n", frames / o.seconds);
    std::printf("  relay latency p50     %.3f ms\n", all.percentile(0.50));
    std::printf("  relay latency p99     %.3f ms\n", all.percentile(0.99));
    std::printf("  relay latency p99.9   %.3f ms\n", all.percentile(0.999));
    std::printf("  relay CPU             %.0f %% of one core\n", 100.0 * cpu / o.seconds);
    // For example, 500 ticks at 100 a second are 5 s of CPU; over 500,000 frames that is 10 us
    // each. With no frames it prints 0 instead of dividing by zero.
    std::printf("  CPU per frame         %.1f us\n", frames > 0 ? 1e6 * cpu / frames : 0.0);
    return 0;
}
