// RedisMatching.h: the quick-match queue and the invitations in Redis, each step one Lua script so
// every player is paired once, first come first served. One queue and one set of codes over every
// process; a ticket names the process holding its player, and one whose process is gone is never
// paired.
#pragma once

#include <memory>

#include "bus/Bus.h"
#include "bus/RedisClient.h"

namespace drelvan::bus {

class RedisMatchQueue final : public MatchQueue {
public:
    explicit RedisMatchQueue(std::shared_ptr<RedisClient> redis);
    // While Redis is away the ticket is not queued (and answers nothing); a leave answers false,
    // so no player can be paired twice.
    void join(const Ticket& ticket, Answer<std::optional<Ticket>> done) override;
    void leave(const std::string& player, Answer<bool> done) override;

    // Keeps the queue from expiring.
    void renew();

private:
    std::shared_ptr<RedisClient> redis_;
    std::string queue_;
    std::string tickets_;
};

class RedisInviteBoard final : public InviteBoard {
public:
    explicit RedisInviteBoard(std::shared_ptr<RedisClient> redis) : redis_(std::move(redis)) {}
    // While Redis is away: create answers false, take nothing, withdraw false.
    void create(const std::string& code, const Ticket& owner, core::Duration lifetime,
                Answer<bool> done) override;
    void take(const std::string& code, const std::string& taker, Answer<Taken> done) override;
    void withdraw(const std::string& code, const std::string& owner, Answer<bool> done) override;

private:
    std::shared_ptr<RedisClient> redis_;
};

}  // namespace drelvan::bus
