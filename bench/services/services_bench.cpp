// services_bench.cpp: score submissions per second and their latency through the /api/ handler
// (parsing, checks, the store's durable transaction; no network), on SQLite and on PostgreSQL.
//   services_bench [SECONDS] [THREADS]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/ServicesApi.h"
#include "support/PostgresCluster.h"

namespace {

using Clock = std::chrono::steady_clock;

// An empty token leaves the authorization header out, which is how sign-in is called before any
// token exists.
http::Request post(const std::string& path, const std::string& body, const std::string& token) {
    http::Request request;
    request.method = "POST";
    request.path = path;
    request.headers.emplace_back("content-type", "application/json");
    if (!token.empty()) request.headers.emplace_back("authorization", "Bearer " + token);
    request.body = body;
    return request;
}

// Searches for the nine characters of `"token":"` and takes the 64 that follow, without parsing
// the JSON. It depends on the handler writing the key with no space after the colon and on a token
// of at least 64 characters.
std::string tokenOf(const std::string& body) {
    std::size_t at = body.find("\"token\":\"") + 9;
    return body.substr(at, 64);
}

// Signs in one player per thread, then has the threads submit through one shared handler and store
// until time is up, so the figures include whatever contention the threads cause each other.
void run(const char* name, store::Store& db, double seconds, int threads) {
    services::GameServices rules(db, [] { return static_cast<store::Seconds>(std::time(nullptr)); });
    api::ServicesApi api(rules);
    std::vector<std::string> tokens;
    for (int i = 0; i < threads; ++i) {
        std::string body =
            api.handle(post("/api/signin", "{\"name\":\"bench" + std::to_string(i) + "\"}", ""))->body;
        tokens.push_back(tokenOf(body));
        // Sent before the clock starts, so it counts neither in the latencies nor among the
        // refused.
        api.handle(post("/api/scores", "{\"board\":20,\"score\":9}", tokens.back()));
    }
    std::atomic<bool> stop{false};
    // Sized before any worker starts. Each thread appends to its own inner vector, so no lock is
    // needed as long as the outer one is not resized while they run.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads));
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < threads; ++i) {
        // `i` is copied because the loop changes it while the thread runs; the rest is borrowed
        // from this function, which joins the workers before its locals go.
        workers.emplace_back([&, i] {
            int n = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                // Scores cycle through 0 to 9, so n = 10 sends 0 again. The body is built before
                // the timer starts, but wrapping it in a request is timed.
                std::string body = "{\"board\":20,\"score\":" + std::to_string(n++ % 10) + "}";
                Clock::time_point begin = Clock::now();
                std::optional<http::Response> answer =
                    api.handle(post("/api/scores", body, tokens[static_cast<std::size_t>(i)]));
                std::chrono::duration<double, std::milli> took = Clock::now() - begin;
                // A refused submission still adds its latency below, so the printed rate covers
                // refusals too.
                if (!answer || answer->status != 200) ++refused;
                latencies[static_cast<std::size_t>(i)].push_back(took.count());
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    // Workers look at the flag between submissions, so each finishes the one in hand. The vectors
    // may be read only after these joins, and the elapsed time is taken after them to cover those
    // last submissions.
    for (std::thread& worker : workers) worker.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const std::vector<double>& each : latencies) all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    // Needs the sorted vector. The rank is cut to a whole index: with 200 samples, p99 is 0.99 *
    // 199 = 197.01, so element 197.
    auto at = [&](double q) {
        return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))];
    };
    std::printf(
        "%-10s %2d threads: %7.0f submissions/s, p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu, %d refused)\n",
        name, threads, static_cast<double>(all.size()) / elapsed, at(0.5), at(0.99),
        all.empty() ? 0 : all.back(), all.size(), refused.load());
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    int threads = argc > 2 ? std::atoi(argv[2]) : 8;
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a literal.
    char pattern[] = "/tmp/drelvan-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        // The inner block destroys the store before its directory is removed.
        std::unique_ptr<store::Store> sqlite = store::openStore("", dir);
        run("sqlite", *sqlite, seconds, threads);
    }
    std::filesystem::remove_all(dir);
    // Declared before the store that connects to it, so on return the store is destroyed first.
    PostgresCluster cluster(true);
    std::unique_ptr<store::Store> postgres = store::openStore(cluster.url(), "");
    run("postgresql", *postgres, seconds, threads);
    return 0;
}
