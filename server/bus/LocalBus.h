// LocalBus.h: the bus inside one process, the embedded default. Thread-safe; answers run before
// the call returns, outside the bus's locks.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bus/Bus.h"
#include "bus/FrameLog.h"

namespace drelvan::bus {

class LocalMatchQueue final : public MatchQueue {
public:
    void join(const Ticket& ticket, Answer<std::optional<Ticket>> done) override;
    void leave(const std::string& player, Answer<bool> done) override;

private:
    std::mutex mutex_;
    // Holds at most one ticket: join() appends only when nobody waits, and otherwise takes the
    // front one.
    std::deque<Ticket> waiting_;
};

class LocalInviteBoard final : public InviteBoard {
public:
    explicit LocalInviteBoard(const core::Scheduler* clock) : clock_(clock) {}
    void create(const std::string& code, const Ticket& owner, core::Duration lifetime,
                Answer<bool> done) override;
    void take(const std::string& code, const std::string& taker, Answer<Taken> done) override;
    void withdraw(const std::string& code, const std::string& owner, Answer<bool> done) override;

private:
    struct Entry {
        Ticket owner;
        core::Clock::time_point expires;
    };
    core::Clock::time_point now() const;
    // Caller holds mutex_.
    void sweep(core::Clock::time_point now);

    // Not owned, so it has to outlive the board.
    const core::Scheduler* clock_;
    std::mutex mutex_;
    // May contain lapsed entries until create() sweeps or take() meets them.
    std::unordered_map<std::string, Entry> entries_;
};

// Sets, not counters: a player reported online twice counts once, and a single offline() removes
// it.
class LocalPresence final : public Presence {
public:
    void online(const Ticket& player) override;
    void offline(const std::string& player) override;
    void roomOpened(const std::string& room) override;
    void roomClosed(const std::string& room) override;
    void figures(Answer<Figures> done) override;

private:
    std::mutex mutex_;
    std::unordered_set<std::string> players_;
    std::unordered_set<std::string> rooms_;
};

// One mutex covers all rooms. Lanes and subscriptions handed out refer back to this object, so it
// must outlive their use.
class LocalRoomStreams final : public RoomStreams {
public:
    void append(const std::string& room, int seat, std::uint32_t seq, std::string frame) override;
    Subscription subscribe(const std::string& room, int seat, std::uint32_t after, Sink sink) override;
    void read(const std::string& room, int lane, std::uint32_t after,
              Answer<std::optional<Entries>> done) override;
    void drop(const std::string& room) override;
    std::unique_ptr<Lane> lane(const std::string& room, int lane) override;

private:
    // The next sequence number is not stored: it is frames.size() + 1.
    struct Stream {
        FrameLog frames;
        // Ordered by id, so sinks get a frame in the order they subscribed.
        std::map<std::uint64_t, Sink> sinks;
    };
    struct Lanes {
        std::array<Stream, kLanes> lanes;
        // Guarded by the streams' mutex_. Once true it stays true; a room reusing the name gets
        // new Lanes.
        bool dropped = false;
    };
    class HeldLane;
    // Creates the lanes when the name is new. Caller holds mutex_, and the reference is good until
    // the room is dropped.
    const std::shared_ptr<Lanes>& lanesOf(const std::string& room);
    static void appendTo(Stream& stream, std::uint32_t seq, std::string_view frame);

    std::mutex mutex_;
    // By room, then lane: a frame's lookup copies no key. Shared with the rooms' own lanes.
    std::unordered_map<std::string, std::shared_ptr<Lanes>> streams_;
    // Shared by all rooms and never reset, so a late cancel cannot remove another subscriber's
    // sink.
    std::uint64_t nextSink_ = 1;
};

// Each part has its own lock, so work on one does not wait for another. directory() keeps its null
// default.
class LocalBus final : public Bus {
public:
    // The clock decides when invitations expire; null means the steady clock.
    explicit LocalBus(const core::Scheduler* clock = nullptr) : invites_(clock) {}
    MatchQueue& queue() override { return queue_; }
    InviteBoard& invites() override { return invites_; }
    Presence& presence() override { return presence_; }
    RoomStreams& streams() override { return streams_; }
    const std::string& node() const override { return node_; }

private:
    LocalMatchQueue queue_;
    LocalInviteBoard invites_;
    LocalPresence presence_;
    LocalRoomStreams streams_;
    std::string node_ = "local";
};

}  // namespace drelvan::bus
