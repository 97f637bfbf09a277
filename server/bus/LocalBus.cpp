/*
 * Keeps the queue, invitations, presence and room streams in ordinary containers, each part behind
 * its own mutex. Answers are worked out under the lock and handed to the callback after it is
 * released, so a callback may call the same part again. Stream sinks differ: they run with the
 * stream lock held, which keeps replayed and new frames in order. A room's streams come into being
 * when its name is first used to append, subscribe or get a lane, and last until drop().
 */
#include "bus/LocalBus.h"

#include <algorithm>

namespace drelvan::bus {

// Search and removal share one lock, so two joining players cannot both get the same partner. With
// A waiting, B's join answers A and stores nothing; A joining again keeps its first ticket and is
// answered nothing.
void LocalMatchQueue::join(const Ticket& ticket, Answer<std::optional<Ticket>> done) {
    std::optional<Ticket> partner;
    {
        std::lock_guard lock(mutex_);
        // A player already waiting is not queued twice, nor matched with itself.
        const auto self = std::find_if(waiting_.begin(), waiting_.end(), [&](const Ticket& waiting) {
            return waiting.player == ticket.player;
        });
        if (self == waiting_.end()) {
            if (waiting_.empty()) {
                waiting_.push_back(ticket);
            } else {
                partner = std::move(waiting_.front());
                waiting_.pop_front();
            }
        }
    }
    done(std::move(partner));
}

void LocalMatchQueue::leave(const std::string& player, Answer<bool> done) {
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                     [&](const Ticket& waiting) { return waiting.player == player; });
        if (it != waiting_.end()) {
            waiting_.erase(it);
            removed = true;
        }
    }
    done(removed);
}

core::Clock::time_point LocalInviteBoard::now() const {
    return clock_ != nullptr ? clock_->now() : core::Clock::now();
}

// The end moment itself counts as expired: an invitation made at second 100 for 30 seconds is gone
// at 130.
void LocalInviteBoard::sweep(core::Clock::time_point at) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.expires <= at; });
}

void LocalInviteBoard::create(const std::string& code, const Ticket& owner, core::Duration lifetime,
                              Answer<bool> done) {
    bool created = false;
    {
        std::lock_guard lock(mutex_);
        const auto at = now();
        // Without this, emplace would find a lapsed invitation under the same code and refuse the
        // new one.
        sweep(at);
        created = entries_.emplace(code, Entry{owner, at + lifetime}).second;
    }
    done(created);
}

void LocalInviteBoard::take(const std::string& code, const std::string& taker, Answer<Taken> done) {
    Taken taken;
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(code);
        if (it != entries_.end()) {
            // Only create() sweeps, so a lapsed entry can still be found here; it is answered like
            // an unknown code.
            if (it->second.expires <= now()) {
                entries_.erase(it);
            } else if (it->second.owner.player == taker) {
                taken.own = true;
            } else {
                taken.owner = std::move(it->second.owner);
                entries_.erase(it);
            }
        }
    }
    done(std::move(taken));
}

void LocalInviteBoard::withdraw(const std::string& code, const std::string& owner, Answer<bool> done) {
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(code);
        // The owner test protects a code that was taken and then created again by another player.
        if (it != entries_.end() && it->second.owner.player == owner) {
            entries_.erase(it);
            removed = true;
        }
    }
    done(removed);
}

void LocalPresence::online(const Ticket& player) {
    std::lock_guard lock(mutex_);
    players_.insert(player.player);
}

void LocalPresence::offline(const std::string& player) {
    std::lock_guard lock(mutex_);
    players_.erase(player);
}

void LocalPresence::roomOpened(const std::string& room) {
    std::lock_guard lock(mutex_);
    rooms_.insert(room);
}

void LocalPresence::roomClosed(const std::string& room) {
    std::lock_guard lock(mutex_);
    rooms_.erase(room);
}

void LocalPresence::figures(Answer<Figures> done) {
    Figures figures;
    {
        std::lock_guard lock(mutex_);
        figures.playersOnline = players_.size();
        figures.roomsPlaying = rooms_.size();
    }
    done(figures);
}

const std::shared_ptr<LocalRoomStreams::Lanes>& LocalRoomStreams::lanesOf(const std::string& room) {
    std::shared_ptr<Lanes>& lanes = streams_[room];
    if (!lanes) {
        lanes = std::make_shared<Lanes>();
    }
    return lanes;
}

// Caller holds the streams' mutex. With 3 frames stored only number 4 is taken; a repeated 3 or an
// early 5 reaches no sink.
void LocalRoomStreams::appendTo(Stream& stream, std::uint32_t seq, std::string_view frame) {
    if (seq != stream.frames.size() + 1) {
        return;  // the room numbers without gaps; anything else is not its frame
    }
    if (!stream.frames.push_back(frame)) {
        return;
    }
    for (const auto& [id, sink] : stream.sinks) {
        // The view points into the log's buffer, which a later append may move, so a sink must
        // copy what it keeps.
        sink(seq, stream.frames.back());
    }
}

void LocalRoomStreams::append(const std::string& room, int seat, std::uint32_t seq, std::string frame) {
    std::lock_guard lock(mutex_);
    appendTo(lanesOf(room)->lanes[static_cast<std::size_t>(seat)], seq, frame);
}

// Shares ownership of the room's lanes, which saves the lookup by name. After drop() the flag
// turns appends into no-ops, so a late frame does not bring the room back.
class LocalRoomStreams::HeldLane final : public Lane {
public:
    HeldLane(LocalRoomStreams& owner, std::shared_ptr<Lanes> lanes, int lane)
        : owner_(owner), lanes_(std::move(lanes)), lane_(static_cast<std::size_t>(lane)) {}
    void append(std::uint32_t seq, std::string frame) override {
        std::lock_guard lock(owner_.mutex_);
        if (!lanes_->dropped) {
            appendTo(lanes_->lanes[lane_], seq, frame);
        }
    }

private:
    LocalRoomStreams& owner_;
    std::shared_ptr<Lanes> lanes_;
    std::size_t lane_;
};

std::unique_ptr<RoomStreams::Lane> LocalRoomStreams::lane(const std::string& room, int lane) {
    std::lock_guard lock(mutex_);
    return std::make_unique<HeldLane>(*this, lanesOf(room), lane);
}

// Replay and registration happen under one lock, so no frame is missed or sent twice between them.
// With after = 2 and 5 frames stored, the sink gets 3, 4 and 5 now, and 6 once it is appended.
Subscription LocalRoomStreams::subscribe(const std::string& room, int seat, std::uint32_t after, Sink sink) {
    std::lock_guard lock(mutex_);
    Stream& stream = lanesOf(room)->lanes[static_cast<std::size_t>(seat)];
    for (std::size_t k = after; k < stream.frames.size(); ++k) {
        sink(static_cast<std::uint32_t>(k + 1), stream.frames[k]);
    }
    const std::uint64_t id = nextSink_++;
    stream.sinks.emplace(id, std::move(sink));
    return Subscription([this, room, seat, id] {
        // Waits for a delivery in progress, which is why no frame arrives after cancel() returns;
        // a sink must not cancel from inside its own call.
        std::lock_guard cancelLock(mutex_);
        const auto it = streams_.find(room);
        if (it != streams_.end()) {
            it->second->lanes[static_cast<std::size_t>(seat)].sinks.erase(id);
        }
    });
}

// An unknown room answers an empty list, not nullopt. Index k holds number k + 1, so starting at k
// = after skips exactly the frames already seen.
void LocalRoomStreams::read(const std::string& room, int lane, std::uint32_t after,
                            Answer<std::optional<Entries>> done) {
    Entries entries;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = streams_.find(room); it != streams_.end()) {
            const Stream& stream = it->second->lanes[static_cast<std::size_t>(lane)];
            for (std::size_t k = after; k < stream.frames.size(); ++k) {
                entries.emplace_back(static_cast<std::uint32_t>(k + 1), stream.frames[k]);
            }
        }
    }
    done(std::move(entries));
}

void LocalRoomStreams::drop(const std::string& room) {
    std::lock_guard lock(mutex_);
    if (const auto it = streams_.find(room); it != streams_.end()) {
        // A held lane may keep these lanes alive after the map lets go of them; the flag tells it
        // to stop.
        it->second->dropped = true;
        streams_.erase(it);
    }
}

}  // namespace drelvan::bus
