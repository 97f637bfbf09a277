/*
 * Feeds the frames of a room's input streams into the room, one at a time and in the order they
 * arrived. The bus callbacks only queue a frame; a scheduled task drains the queue, drops what the
 * room already has and reports refused frames through refused_.
 */
#include "play/RoomInputs.h"

#include "core/Log.h"
#include "proto/RelayFrame.h"

namespace drelvan::play {

RoomInputs::RoomInputs(std::shared_ptr<room::Room> room, bus::RoomStreams& streams,
                       core::Scheduler& scheduler, Refused refused)
    : room_(std::move(room)), streams_(streams), scheduler_(scheduler), refused_(std::move(refused)) {}

void RoomInputs::start() {
    for (int seat = 0; seat < bus::kSeatLanes; ++seat) {
        // Each subscription begins from what the room already got from that seat. It is made
        // without the lock, which arrived() takes.
        auto subscription =
            streams_.subscribe(room_->id(), bus::inputLane(seat), room_->got(seat),
                               [weak = weak_from_this(), seat](std::uint32_t, std::string_view frame) {
                                   if (auto self = weak.lock()) {
                                       self->arrived(seat, std::string(frame));
                                   }
                               });
        std::lock_guard lock(mutex_);
        subscriptions_[static_cast<std::size_t>(seat)] = std::move(subscription);
    }
}

// Frames still queued are discarded, but one that drain() has already taken out may reach the room
// after this returns.
void RoomInputs::stop() {
    std::array<bus::Subscription, 2> subscriptions;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        subscriptions.swap(subscriptions_);
    }
    for (bus::Subscription& subscription : subscriptions) {
        subscription.cancel();
    }
}

void RoomInputs::arrived(int seat, std::string frame) {
    std::lock_guard lock(mutex_);
    waiting_.emplace_back(seat, std::move(frame));
    // At most one drain task exists, which keeps the frames in order. drain() clears draining_
    // under the same lock that saw the queue empty, so no frame is left without a task.
    if (!draining_ && !stopped_) {
        // The sink runs inside the bus: the room, which sends through the bus, is called from a task.
        draining_ = true;
        scheduler_.after(core::Duration::zero(), [self = shared_from_this()] { self->drain(); });
    }
}

void RoomInputs::drain() {
    for (;;) {
        std::pair<int, std::string> next;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty() || stopped_) {
                draining_ = false;
                return;
            }
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        const auto [seat, bytes] = next;
        const std::optional<proto::ClientRelay> frame = proto::parseClientRelay(bytes);
        if (!frame) {
            core::logLine("room " + room_->id() + ": a malformed frame in the input of seat " +
                          std::to_string(seat));
            continue;
        }
        // With 7 already got, a frame numbered 7 is skipped and 8 goes to the room.
        if (frame->seq <= room_->got(seat)) {
            continue;  // taken already: sent again after a resume, or this process's own
        }
        const room::Room::Verdict verdict = room_->relay(seat, *frame);
        if (!verdict.accepted) {
            // Called without the lock, so the callback may call stop(); otherwise the loop goes on
            // with the next frame.
            refused_(seat, verdict.reason);
        }
    }
}

}  // namespace drelvan::play
