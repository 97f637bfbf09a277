// RedisMatching.h: the quick-match queue and the invitations in Redis, each step one Lua script so
// every player is paired once, first come first served. A room lives in the process of its two
// players, so players are paired with players of the same process: each process has its queue,
// and an invitation is taken only by a player of its owner's process. The invitation codes are
// one set over every process.
#pragma once

#include <memory>

#include "bus/Bus.h"
#include "bus/RedisClient.h"

namespace drelvan::bus {

class RedisMatchQueue final : public MatchQueue {
public:
    RedisMatchQueue(std::shared_ptr<RedisClient> redis, const std::string& node);
    // While Redis is away the ticket is not queued (and answers nothing); a leave answers false,
    // so no player can be paired twice.
    void join(const Ticket& ticket, Answer<std::optional<Ticket>> done) override;
    void leave(const std::string& player, Answer<bool> done) override;

    // Keeps this process's queue from expiring; it vanishes kNodeLifetime after the process.
    void renew();

private:
    std::shared_ptr<RedisClient> redis_;
    std::string queue_;
    std::string tickets_;
};

class RedisInviteBoard final : public InviteBoard {
public:
    RedisInviteBoard(std::shared_ptr<RedisClient> redis, std::string node)
        : redis_(std::move(redis)), node_(std::move(node)) {}
    // While Redis is away: create answers false, take nothing, withdraw false. The invitation of a
    // player of another process is not taken (nothing, with a log line).
    void create(const std::string& code, const Ticket& owner, core::Duration lifetime,
                Answer<bool> done) override;
    void take(const std::string& code, const std::string& taker, Answer<Taken> done) override;
    void withdraw(const std::string& code, const std::string& owner, Answer<bool> done) override;

private:
    std::shared_ptr<RedisClient> redis_;
    std::string node_;
};

}  // namespace drelvan::bus
