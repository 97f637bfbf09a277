// RateLimits.cpp: token buckets per remote address (an IPv6 one by its /64), and the 429 answer.
#include "api/RateLimits.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/Log.h"

namespace api {

namespace {
using drelvan::core::Clock;
using drelvan::core::Duration;
using Seconds = std::chrono::duration<double>;

// Serves twice: as the least time between two sweeps, and as the wait told to a new key when the
// table is full, since a sweep may have made room by then.
constexpr auto kSweepInterval = std::chrono::seconds(1);
constexpr const char* kSignInPath = "/api/signin";

// Rounds up, so that a client which waits as told does not come back early: 0.06 s becomes 1 and
// 5.2 s becomes 6.
long long wholeSecondsAtLeastOne(Duration wait) {
    return std::max(1LL,
                    static_cast<long long>(std::ceil(std::chrono::duration_cast<Seconds>(wait).count())));
}
}  // namespace

BucketTable::BucketTable(Budget rules, std::size_t keys) : budget(rules), maxKeys(keys) {}

// Budgets refill by arithmetic when looked at, without a timer. With a burst of 60 at 10 a second,
// 5 tokens become 25 after 2 s, and stop at 60 after 10 s. A now older than the bucket's time,
// possible when two threads read the clock before either takes the lock, counts as no time passed.
double BucketTable::refilled(const Bucket& bucket, Clock::time_point now) const {
    double seconds = std::max(0.0, std::chrono::duration_cast<Seconds>(now - bucket.at).count());
    return std::min(budget.burst, bucket.tokens + seconds * budget.perSecond);
}

// The caller must hold the mutex. A full bucket behaves just like a new one, so erasing it changes
// no answer. The sweep walks the whole table, hence its limit in time.
void BucketTable::forgetIdle(Clock::time_point now) {
    if (lastSweep && now - *lastSweep < kSweepInterval) return;
    lastSweep = now;
    for (auto it = buckets.begin(); it != buckets.end();) {
        it = refilled(it->second, now) >= budget.burst ? buckets.erase(it) : std::next(it);
    }
}

Taken BucketTable::take(const std::string& key, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = buckets.find(key);
    if (found == buckets.end()) {
        if (buckets.size() >= maxKeys) forgetIdle(now);
        // Still full after the sweep: the key is refused without a bucket, and without asking for
        // a log line.
        if (buckets.size() >= maxKeys) return Taken{false, kSweepInterval, false};
        found = buckets.emplace(key, Bucket{budget.burst, now, false}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = refilled(bucket, now);
    bucket.at = now;
    // A flood that goes on gets one log line, not one each time a request gets through.
    if (bucket.tokens >= budget.burst) bucket.refusing = false;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return Taken{};
    }
    // The time until the missing part of a token is back: with 0.4 tokens at 10 a second, 0.6 / 10
    // = 0.06 s. A refusal takes no tokens, so repeated tries do not push the wait further out.
    Seconds wait((1.0 - bucket.tokens) / budget.perSecond);
    bool first = !bucket.refusing;
    bucket.refusing = true;
    return Taken{false, std::chrono::duration_cast<Duration>(wait), first};
}

std::size_t BucketTable::size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return buckets.size();
}

RateLimits::RateLimits(const drelvan::core::Scheduler& scheduler, RateLimitRules rules)
    : clock(scheduler),
      all(rules.perAddress, rules.maxAddresses),
      signIns(rules.signInsPerAddress, rules.maxAddresses) {}

std::optional<http::Response> RateLimits::refuse(const http::Request& request) {
    const std::string address = budgetKeyOf(addressOf(request.remote));
    const Clock::time_point now = clock.now();
    // A sign-in must pass both tables, the general one first. If that refuses, the sign-in budget
    // is untouched; if only the second refuses, the general token stays spent.
    Taken taken = all.take(address, now);
    const char* what = "requests";
    if (taken.allowed && request.path == kSignInPath) {
        taken = signIns.take(address, now);
        what = "sign-ins";
    }
    if (taken.allowed) return std::nullopt;
    long long seconds = wholeSecondsAtLeastOne(taken.wait);
    if (taken.firstRefused) {
        drelvan::core::logLine(std::string("api: too many ") + what + " from " +
                               (address.empty() ? "an unknown address" : address) + ", answering 429");
    }
    http::Response response =
        http::error(429, "too-many",
                    std::string("too many ") + what + " from this address; try again in " +
                        std::to_string(seconds) + " s");
    response.headers.emplace_back("Retry-After", std::to_string(seconds));
    return response;
}

std::size_t RateLimits::addressesFollowed() const { return all.size(); }

std::string addressOf(const std::string& remote) {
    std::size_t colon = remote.rfind(':');
    if (colon == std::string::npos) return remote;
    std::string address = remote.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
        return address.substr(1, address.size() - 2);
    }
    return address;
}

std::string budgetKeyOf(const std::string& address) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    char text[INET6_ADDRSTRLEN] = {};
    // A mapped address keeps its IPv4 part in the last four bytes. Its key is the plain IPv4 text,
    // so a client spends one budget whichever form the socket reports.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        return inet_ntop(AF_INET, &v4, text, sizeof text) ? text : address;
    }
    // Clearing the lower eight bytes gives all addresses of one /64 the same key.
    std::memset(v6.s6_addr + 8, 0, 8);
    return inet_ntop(AF_INET6, &v6, text, sizeof text) ? std::string(text) + "/64" : address;
}

}  // namespace api
