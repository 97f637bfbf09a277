// RedisPresence.h: players online and rooms playing over every process. Each process renews its
// own entries; those of a process that died vanish when their lifetime runs out.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_set>

#include "bus/Bus.h"
#include "bus/RedisClient.h"

namespace drelvan::bus {

class RedisPresence final : public Presence {
public:
    explicit RedisPresence(std::shared_ptr<RedisClient> redis) : redis_(std::move(redis)) {}
    void online(const Ticket& player) override;
    void offline(const std::string& player) override;
    void roomOpened(const std::string& room) override;
    void roomClosed(const std::string& room) override;
    // While Redis is away: this process's own figures.
    void figures(Answer<Figures> done) override;
    // Renews every entry of this process (also after Redis came back).
    void renew();

private:
    void add(const std::string& set, std::vector<std::string> members);

    // Shared with answers that may arrive after the presence is gone.
    struct Own {
        std::mutex mutex;
        std::unordered_set<std::string> players;
        std::unordered_set<std::string> rooms;
    };
    std::shared_ptr<RedisClient> redis_;
    std::shared_ptr<Own> own_ = std::make_shared<Own>();
};

}  // namespace drelvan::bus
