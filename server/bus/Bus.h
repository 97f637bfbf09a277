// Bus.h: what every server process of one pool shares: the quick-match queue, the invitations,
// presence, and the rooms' ordered streams. LocalBus keeps them in the process; a Redis back end
// maps them onto lists (queue), keys with expiry (invitations, presence) and streams (rooms).
// Every operation answers through a callback, which may run before the call returns (in-process)
// or later on an I/O thread (over the network); callers hold no lock of theirs across a call.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Scheduler.h"

namespace drelvan::bus {

// A player waiting for a match or holding an invitation.
struct Ticket {
    Ticket() = default;
    Ticket(std::string who, std::string where, std::string seatProfile = {})
        : player(std::move(who)), node(std::move(where)), profile(std::move(seatProfile)) {}
    std::string player;   // the seat's public id, never its secret
    std::string node;     // the process holding the player's connection
    std::string profile;  // what a room of another process needs to seat the player (opaque here)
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

// A room's streams, each numbered from 1 by its one writer: lanes 0 and 1 are what the room sent
// each seat; inputLane(seat) what that seat's player sent the room (numbered by the player); the
// journal every event the room applied, in the order applied.
inline constexpr int kSeatLanes = 2;
inline constexpr int kJournalLane = 4;
inline constexpr int kLanes = 5;
inline constexpr int inputLane(int seat) { return 2 + seat; }

class RoomStreams {
public:
    virtual ~RoomStreams() = default;
    using Sink = std::function<void(std::uint32_t seq, std::string_view frame)>;
    using Entries = std::vector<std::pair<std::uint32_t, std::string>>;
    // A number already in the stream, or one past the next, is not taken.
    virtual void append(const std::string& room, int lane, std::uint32_t seq, std::string frame) = 0;
    // Hands the sink every frame after `after`, in order, then each new frame as it is appended,
    // until cancelled. A sink only queues the frame (it must not call back into the bus).
    virtual Subscription subscribe(const std::string& room, int lane, std::uint32_t after, Sink sink) = 0;
    // Every frame after `after`, in order; nothing when the stream cannot be read.
    virtual void read(const std::string& room, int lane, std::uint32_t after,
                      Answer<std::optional<Entries>> done) = 0;
    virtual void drop(const std::string& room) = 0;

    // One lane of one room, for the room's own frames: a bus may keep the stream itself instead of
    // finding the room at every frame. Appends after the room's streams were dropped are not kept.
    class Lane {
    public:
        virtual ~Lane() = default;
        virtual void append(std::uint32_t seq, std::string frame) = 0;
    };
    virtual std::unique_ptr<Lane> lane(const std::string& room, int lane) {
        return std::make_unique<NamedLane>(*this, room, lane);
    }

private:
    class NamedLane final : public Lane {
    public:
        NamedLane(RoomStreams& streams, std::string room, int lane)
            : streams_(streams), room_(std::move(room)), lane_(lane) {}
        void append(std::uint32_t seq, std::string frame) override {
            streams_.append(room_, lane_, seq, std::move(frame));
        }

    private:
        RoomStreams& streams_;
        std::string room_;
        int lane_;
    };
};

// Where the rooms of a pool of processes are: which process runs each one (its owner), the seats
// by the hash of their secret, and short messages between processes. Only a shared bus has one.
class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    struct RoomRecord {
        std::string seed;  // the room's random choices follow from it
        std::array<std::string, 2> profiles;
        int botSeat = -1;  // the seat of the server's bot, or -1
    };
    struct SeatRecord {
        std::string room;
        int seat = 0;
        std::string player;
        std::string profile;
    };
    struct FoundSeat {
        SeatRecord record;
        std::uint32_t sent = 0;  // frames in the seat's output stream
        std::uint32_t got = 0;   // frames in its input stream
    };
    // The room runs here from now on.
    virtual void open(const std::string& room, const RoomRecord& record) = 0;
    // The seat is served by this process; secretHash finds it again from any process.
    virtual void seat(const std::string& secretHash, const SeatRecord& record) = 0;
    virtual void findSeat(const std::string& secretHash, Answer<std::optional<FoundSeat>> done) = 0;
    struct Claim {
        enum class Owner { Here, Elsewhere, Gone } owner = Owner::Gone;
        // Set when this call made this process the owner (the one before is gone): rebuild it.
        std::optional<RoomRecord> takenOver;
    };
    // Takes the room over when its owner is gone; answers who runs it now.
    virtual void claim(const std::string& room, Answer<Claim> done) = 0;
    // Whether this process still runs the room (false also when that cannot be told).
    virtual void owns(const std::string& room, Answer<bool> done) = 0;
    // Runs when this process finds it was taken for gone (its live key had lapsed: a stall, or
    // Redis away): other processes may have taken its rooms over.
    virtual void onLapse(std::function<void()> handler) = 0;
    // A message to the process running the room, or to the one serving a seat of it.
    virtual void mailOwner(const std::string& room, std::string text) = 0;
    virtual void mailSeat(const std::string& room, int seat, std::string text) = 0;
    virtual void mail(const std::string& node, std::string text) = 0;
    // Set before the first message can arrive; runs on an I/O thread.
    virtual void onMail(std::function<void(const std::string& text)> handler) = 0;
    // The room ended here: its records go.
    virtual void close(const std::string& room) = 0;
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
    // Null when every room lives in this process.
    virtual RoomDirectory* directory() { return nullptr; }
};

}  // namespace drelvan::bus
