// Bus.h: what every server process of one pool shares: the quick-match queue, the invitations,
// presence, and the rooms' ordered streams. LocalBus keeps them in the process; a Redis back end
// maps them onto lists (queue), keys with expiry (invitations, presence) and streams (rooms).
// Every operation answers through a callback, which may run before the call returns (in-process)
// or later on an I/O thread (over the network); callers hold no lock of theirs across a call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Scheduler.h"

namespace drelvan::bus {

// A player waiting for a match or holding an invitation.
struct Ticket {
    std::string player;  // the seat's public id, never its secret
    std::string node;    // the process holding the player's connection
};

template <class T>
using Answer = std::function<void(T)>;

// Ends a subscription; after cancel() returns no more frames reach its sink.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    void cancel() {
        if (cancel_) {
            cancel_();
            cancel_ = nullptr;
        }
    }

private:
    std::function<void()> cancel_;
};

// First come, first served.
class MatchQueue {
public:
    virtual ~MatchQueue() = default;
    // In one atomic step: when another player waits, removes the one waiting longest and answers
    // it (the pair is matched); otherwise appends the ticket and answers nothing.
    virtual void join(const Ticket& ticket, Answer<std::optional<Ticket>> done) = 0;
    // Removes the player if it still waits; answers whether it did (false: matched meanwhile).
    virtual void leave(const std::string& player, Answer<bool> done) = 0;
};

class InviteBoard {
public:
    virtual ~InviteBoard() = default;
    // Answers false when the code is already in use.
    virtual void create(const std::string& code, const Ticket& owner, core::Duration lifetime,
                        Answer<bool> done) = 0;
    struct Taken {
        std::optional<Ticket> owner;  // nothing: unknown, expired, or the taker's own
        bool own = false;             // the taker owns it: it stays
    };
    // In one atomic step removes the invitation and answers its owner, unless the taker owns it.
    virtual void take(const std::string& code, const std::string& taker, Answer<Taken> done) = 0;
    // Removes the invitation only while it is still the owner's; answers whether it did.
    virtual void withdraw(const std::string& code, const std::string& owner, Answer<bool> done) = 0;
};

class Presence {
public:
    virtual ~Presence() = default;
    virtual void online(const Ticket& player) = 0;
    virtual void offline(const std::string& player) = 0;
    virtual void roomOpened(const std::string& room) = 0;
    virtual void roomClosed(const std::string& room) = 0;
    struct Figures {
        std::size_t playersOnline = 0;
        std::size_t roomsPlaying = 0;
    };
    virtual void figures(Answer<Figures> done) = 0;
};

// Per room and seat, the frames the room sent to that seat, numbered by the room from 1.
class RoomStreams {
public:
    virtual ~RoomStreams() = default;
    using Sink = std::function<void(std::uint32_t seq, const std::string& frame)>;
    // The room is the only writer of its streams and numbers frames 1, 2, 3... per seat.
    virtual void append(const std::string& room, int seat, std::uint32_t seq, std::string frame) = 0;
    // Hands the sink every frame after `after`, in order, then each new frame as it is appended,
    // until cancelled. A sink only queues the frame (it must not call back into the bus).
    virtual Subscription subscribe(const std::string& room, int seat, std::uint32_t after, Sink sink) = 0;
    virtual void drop(const std::string& room) = 0;
};

class Bus {
public:
    virtual ~Bus() = default;
    virtual MatchQueue& queue() = 0;
    virtual InviteBoard& invites() = 0;
    virtual Presence& presence() = 0;
    virtual RoomStreams& streams() = 0;
    // This process's name in tickets.
    virtual const std::string& node() const = 0;
};

}  // namespace drelvan::bus
