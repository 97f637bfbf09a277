// RedisRooms.h: the room directory in Redis. A room's owner key names the process running it; a
// process's live key (renewed by the bus) says it still runs. A process serving a seat of a room
// whose owner is gone takes the room over in one script, so exactly one process does. Messages
// between processes go on each process's own channel.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "bus/Bus.h"
#include "bus/RedisClient.h"

namespace drelvan::bus {

class RedisRooms final : public RoomDirectory {
public:
    RedisRooms(std::shared_ptr<RedisClient> redis, std::string node);
    void open(const std::string& room, const RoomRecord& record) override;
    void seat(const std::string& secretHash, const SeatRecord& record) override;
    void findSeat(const std::string& secretHash, Answer<std::optional<FoundSeat>> done) override;
    void claim(const std::string& room, Answer<Claim> done) override;
    void owns(const std::string& room, Answer<bool> done) override;
    void onLapse(std::function<void()> handler) override;
    void mailOwner(const std::string& room, std::string text) override;
    void mailSeat(const std::string& room, int seat, std::string text) override;
    void mail(const std::string& node, std::string text) override;
    void onMail(std::function<void(const std::string& text)> handler) override;
    void close(const std::string& room) override;

    // A message published on this process's channel.
    void delivered(const std::string& text);
    // Keeps this process's live key; one found lapsed is reported.
    void renew();

private:
    std::shared_ptr<RedisClient> redis_;
    std::string node_;
    std::mutex mutex_;
    std::function<void(const std::string&)> handler_;
    std::function<void()> lapse_;
    bool renewed_ = false;  // the live key was set once: a later missing one had lapsed
};

}  // namespace drelvan::bus
