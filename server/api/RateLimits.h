// RateLimits.h: how many /api/ requests one remote address may make. Token buckets on the
// scheduler's clock, so tests move time by hand.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/Scheduler.h"
#include "http/Messages.h"

namespace api {

/** `burst` requests at once, refilled at `perSecond`. */
struct Budget {
    double burst = 0;
    double perSecond = 0;
};

struct RateLimitRules {
    /** Every /api/ request of one remote address. */
    Budget perAddress{60, 10};
    /** Sign-ins of one remote address (each may create a player). */
    Budget signInsPerAddress{10, 1.0 / 6};
    /** Addresses followed at most. Idle ones (their budget full again) are forgotten first, at most
     * once a second; until then a new address is refused. */
    std::size_t maxAddresses = 100'000;
};

/** What a take from a budget gave. */
struct Taken {
    bool allowed = true;
    drelvan::core::Duration wait{};  // refused: until the budget holds one request again
    bool firstRefused = false;       // refused, the first time since the key's budget was last full
};

/** One budget per key; safe from any thread. */
class BucketTable {
public:
    BucketTable(Budget budget, std::size_t maxKeys);

    /** Takes one request from the key's budget. */
    Taken take(const std::string& key, drelvan::core::Clock::time_point now);
    std::size_t size() const;

private:
    struct Bucket {
        double tokens = 0;
        drelvan::core::Clock::time_point at;
        bool refusing = false;  // refused since the budget was last full
    };
    double refilled(const Bucket& bucket, drelvan::core::Clock::time_point now) const;
    void forgetIdle(drelvan::core::Clock::time_point now);

    Budget budget;
    std::size_t maxKeys;
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    std::optional<drelvan::core::Clock::time_point> lastSweep;
};

/** The /api/ budgets of every remote address. */
class RateLimits {
public:
    explicit RateLimits(const drelvan::core::Scheduler& clock, RateLimitRules rules = {});

    /** 429 (with Retry-After) for a request over its address's budget; else none, and it counts. */
    std::optional<http::Response> refuse(const http::Request& request);
    std::size_t addressesFollowed() const;

private:
    const drelvan::core::Scheduler& clock;
    BucketTable all;
    BucketTable signIns;
};

/** A peer's "ADDRESS:PORT" (or "[V6]:PORT") without the port; "" stays "". */
std::string addressOf(const std::string& remote);

/** Whose budget an address spends: an IPv4 address its own (an IPv4-mapped IPv6 one too); an IPv6
 * address its /64, which one host can fill with addresses of its own choosing. */
std::string budgetKeyOf(const std::string& address);

}  // namespace api
