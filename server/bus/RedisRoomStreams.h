// RedisRoomStreams.h: the rooms' ordered streams in Redis, one stream per room and seat, so a seat
// can be served by any process. A frame is taken only as the next of its stream and published on
// the stream's channel; a subscriber reads what it missed from the stream and the rest from the
// channel, and reads the stream again whenever the channel shows a gap (a lost connection, a
// subscription not yet confirmed). Frames Redis has not taken yet are kept and sent again once it
// is back, in order.
#pragma once

#include <memory>

#include "bus/Bus.h"
#include "bus/RedisClient.h"

namespace drelvan::bus {

class RedisRoomStreams final : public RoomStreams {
public:
    // commands: an ordinary connection; subscriber: one in subscriber mode whose replies reach onPush.
    RedisRoomStreams(std::shared_ptr<RedisClient> commands, std::shared_ptr<RedisClient> subscriber);
    ~RedisRoomStreams() override;
    void append(const std::string& room, int seat, std::uint32_t seq, std::string frame) override;
    Subscription subscribe(const std::string& room, int seat, std::uint32_t after, Sink sink) override;
    void read(const std::string& room, int lane, std::uint32_t after,
              Answer<std::optional<Entries>> done) override;
    void drop(const std::string& room) override;

    void onPush(const RedisReply& reply);
    // The subscriber connection is up again: every channel is subscribed anew.
    void subscriberUp();
    // Sends again what Redis refused or never answered, and reads again what a subscription may
    // have missed.
    void repair();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace drelvan::bus
