// RoomInputs.h: the frames of a room's seats that reach its process through their input streams
// (a seat served by another process, or by this one after a takeover), handed to the room one at a
// time, in each stream's order. Numbers the room took already (sent again after a resume) are
// skipped; a frame the room refuses is reported, so the seat's process can close it.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "room/Room.h"

namespace drelvan::play {

class RoomInputs : public std::enable_shared_from_this<RoomInputs> {
public:
    using Refused = std::function<void(int seat, const std::string& reason)>;
    RoomInputs(std::shared_ptr<room::Room> room, bus::RoomStreams& streams, core::Scheduler& scheduler,
               Refused refused);
    // Follows both input streams from what the room has taken.
    void start();
    void stop();

private:
    void arrived(int seat, std::string frame);
    void drain();

    std::shared_ptr<room::Room> room_;
    bus::RoomStreams& streams_;
    core::Scheduler& scheduler_;
    Refused refused_;
    std::mutex mutex_;
    std::deque<std::pair<int, std::string>> waiting_;
    bool draining_ = false;
    bool stopped_ = false;
    std::array<bus::Subscription, 2> subscriptions_;
};

}  // namespace drelvan::play
