// Matchmaker.h: quick match and invitations over the bus. Pairing is the bus's atomic step, so
// with any number of simultaneous joins every player is matched once, first come first served, and
// an invitation joins exactly its owner and the one who takes its code.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "bus/Bus.h"
#include "core/Scheduler.h"

namespace drelvan::match {

using namespace std::chrono_literals;

inline constexpr auto kInviteLifetime = 300s;
// Fresh codes tried when a drawn one is taken.
inline constexpr int kCodeAttempts = 8;

struct MatchConfig {
    bool bot = true;
    core::Duration botAfter = 5s;
    core::Duration inviteLifetime = kInviteLifetime;
};

// What the matchmaker found; called on whatever thread finished the bus operation.
class MatchEvents {
public:
    virtual ~MatchEvents() = default;
    // first: the one who waited (or invited); second: the one who arrived.
    virtual void paired(const bus::Ticket& first, const bus::Ticket& second) = 0;
    // The player waited the bot's time and nobody came; it has left the queue.
    virtual void botWanted(const bus::Ticket& waiting) = 0;
    virtual void inviteExpired(const bus::Ticket& owner) = 0;
    virtual void inviteDeclined(const bus::Ticket& owner) = 0;
};

class Matchmaker {
public:
    Matchmaker(bus::Bus& bus, core::Scheduler& scheduler, MatchConfig config, MatchEvents& events);

    // Pairs with the player waiting longest, or queues; answers true when queued.
    void quick(const bus::Ticket& ticket, bus::Answer<bool> queued);
    void cancelQuick(const std::string& player);

    // Answers the new code, or nothing when no free code was found.
    void invite(const bus::Ticket& owner, bus::Answer<std::optional<std::string>> code);
    void withdraw(const std::string& code, const std::string& owner);

    enum class Join { Paired, Unknown, Own };
    void join(const bus::Ticket& ticket, const std::string& code, bus::Answer<Join> done);
    // Answers whether there was such an invitation (its owner hears of it).
    void decline(const std::string& player, const std::string& code, bus::Answer<bool> done);

    int inviteSeconds() const;

private:
    void tryCode(const bus::Ticket& owner, int attemptsLeft, bus::Answer<std::optional<std::string>> done);

    bus::Bus& bus_;
    core::Scheduler& scheduler_;
    MatchConfig config_;
    MatchEvents& events_;
};

}  // namespace drelvan::match
