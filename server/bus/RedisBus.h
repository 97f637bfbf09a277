// RedisBus.h: the bus in Redis, shared by every server process given the same --redis address.
// Two connections: one for commands, one subscribed to the room streams' channels and to this
// process's own channel. The process's node name is random; its live key expires soon after the
// process is gone.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <functional>
#include <memory>

#include "bus/Bus.h"
#include "bus/RedisClient.h"
#include "bus/RedisMatching.h"
#include "bus/RedisPresence.h"
#include "bus/RedisRoomStreams.h"
#include "bus/RedisRooms.h"
#include "bus/RedisUrl.h"

namespace drelvan::bus {

class RedisBus final : public Bus {
public:
    RedisBus(boost::asio::io_context& io, const RedisAddress& address);
    ~RedisBus() override;
    RedisBus(const RedisBus&) = delete;
    RedisBus& operator=(const RedisBus&) = delete;

    // Connects, running the io_context on this thread meanwhile; answers whether both
    // connections came up within the wait. Later losses are retried for as long as the bus lives.
    bool start(core::Duration wait);
    // Gives this process's players and rooms up and closes both connections, then calls `then`
    // (on an I/O thread); nothing is answered after it returns but failures.
    void stop(std::function<void()> then = nullptr);

    MatchQueue& queue() override { return queue_; }
    InviteBoard& invites() override { return invites_; }
    Presence& presence() override { return presence_; }
    RoomStreams& streams() override { return streams_; }
    const std::string& node() const override { return node_; }
    RoomDirectory* directory() override { return &rooms_; }

private:
    void subscriberUp();
    void onPush(const RedisReply& reply);
    void tick();
    void beat();

    std::string node_;
    std::shared_ptr<RedisClient> commands_;
    std::shared_ptr<RedisClient> subscriber_;
    RedisMatchQueue queue_;
    RedisInviteBoard invites_;
    RedisPresence presence_;
    RedisRoomStreams streams_;
    RedisRooms rooms_;
    boost::asio::io_context& io_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::steady_timer ticker_;
    core::Clock::time_point lastBeat_{};
    core::Clock::time_point lastRenew_{};
    std::atomic<bool> stopped_ = false;
};

}  // namespace drelvan::bus
