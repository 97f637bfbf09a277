// Room.h: one versus room of two seats. It numbers what it sends each seat (from 1) into the bus's
// room streams, so a seat that comes back gets what it missed once and in order, and runs the room
// rules: 'b' when both are in; 'f' (per seat) then 'g' once both games offered; every key as 'h'
// to the other, checked against the round; 54 as 'k'; 56 or a seat gone as 'j'; 55 from both as
// 'b' again; every 117 as the opponent record. Thread-safe.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "proto/RelayFrame.h"
#include "room/Agreement.h"
#include "room/Round.h"
#include "room/VersusResults.h"
#include "room/WordBank.h"

namespace drelvan::room {

struct SeatProfile {
    std::string player;    // public id
    proto::Opponent card;  // wins, losses, nation, name as the other player sees them
    std::optional<std::string> servicesToken;
    // Stands for the token when the player's connection is on another process.
    std::optional<std::string> servicesTokenHash;
    bool bot = false;
};

// A profile as another process receives it: the card, and the token's hash only.
std::string profileText(const SeatProfile& profile);
std::optional<SeatProfile> profileFromText(const std::string& player, const std::string& text);

struct RoomContext {
    bus::RoomStreams& streams;
    core::Scheduler& scheduler;
    const WordBank& words;
    const VersusResults& results;
    RandomDraw draw;
    // Called once, when the room has ended and its hold time passed; the owner forgets it then.
    std::function<void(const std::string& room)> closed;
    // Every event the room applies goes into its journal before what it sends, so another process
    // can rebuild the room from it (with a draw that follows from a stored seed).
    bool journal = false;
};

class Room : public std::enable_shared_from_this<Room> {
public:
    Room(std::string id, std::array<SeatProfile, 2> seats, RoomContext context);
    ~Room();

    // Sends each seat the other's card, then 'b' to both.
    void start();

    struct Verdict {
        bool accepted = true;
        std::string reason;  // why the sender must be closed with 1008
    };
    // One relay frame of the seat's player.
    Verdict relay(int seat, const proto::ClientRelay& frame);
    // The seat's player left on purpose (host message 56 or a clean close).
    void leave(int seat);
    // The seat's connection was lost, the last frame heard at that time; the other hears 'j' unless
    // the seat is back in time.
    void lost(int seat, core::Clock::time_point lastHeard);
    // The seat is connected again.
    void back(int seat);
    // Another process runs the room now: this copy sends, journals and decides nothing more.
    void abandon();
    // One thing a seat and the room exchanged: a frame sent to the seat (as its stream holds it,
    // numbered) or a relay frame taken from it.
    struct Exchange {
        bool taken = false;
        std::string frame;
        proto::ClientRelay relay;
    };
    // Rebuilds a room from its journal, started first unless start() ran: what it sends again is
    // already numbered in the streams (and not taken twice there), and no result is published
    // again. Answers what historySeat (unless -1) exchanged with the room meanwhile, in order.
    std::vector<Exchange> replay(const std::vector<std::string>& journal, int historySeat = -1);

    const std::string& id() const { return id_; }
    // The last of the seat's own sequence numbers the room took.
    std::uint32_t got(int seat) const;
    // How many frames the room sent the seat.
    std::uint32_t sent(int seat) const;
    // The room has ended (a seat left or is gone): nothing more is played in it.
    bool ended() const;

private:
    enum class Phase { Offers, Playing, Finished, Ended };
    struct Seat {
        SeatProfile profile;
        std::uint32_t sent = 0;
        std::uint32_t got = 0;
        Offer offer;
        bool rematch = false;
        bool lost = false;
        core::TimerHandle grace;
    };
    using Results = std::vector<VersusResult>;

    void begin();  // start() under the lock
    Verdict take(int seat, const proto::ClientRelay& frame, Results& results);
    Verdict play(int seat, const proto::ClientRelay& frame, Results& results);
    void applyLeave(int seat, Results& results);
    void applyTimeOut(Results& results);
    void applyGraceOver(int seat, Results& results);
    // Sends of the event wait until record() or flush().
    void hold();
    // The event's entry goes into the journal, then what the event sent.
    void record(char kind, int seat = 0, const proto::ClientRelay* frame = nullptr);
    void flush();
    void send(int seat, const std::string& body);
    void sendBoth(const std::string& body);
    void maybeAgree();
    void finish(int winner, VersusEnd end, Results& results);
    // The room ends: the seat that is gone (or -1) loses a running round, the others hear 'j'.
    void end(int gone, Results& results);
    void armTurnClock();
    void scheduleTurnCheck(core::Duration delay);
    void stopTurnClock();
    void onTurnClock();
    void onGraceOver(int seat);
    void publish(const Results& results) const;
    int other(int seat) const { return 1 - seat; }

    const std::string id_;
    RoomContext context_;
    std::array<std::unique_ptr<bus::RoomStreams::Lane>, bus::kSeatLanes> lanes_;  // the seats' frames
    mutable std::mutex mutex_;
    std::array<Seat, 2> seats_;
    Phase phase_ = Phase::Offers;
    std::optional<Round> round_;
    core::TimerHandle turnClock_;
    core::Clock::time_point lastMove_{};
    bool turnClockPending_ = false;
    core::TimerHandle hold_;
    bool started_ = false;
    bool replaying_ = false;
    bool abandoned_ = false;
    bool holding_ = false;  // sends wait in held_ until the event is in the journal
    struct Held {
        int seat;
        std::uint32_t seq;
        std::string frame;
    };
    std::vector<Held> held_;
    std::uint32_t journaled_ = 0;
    // Set while a replay keeps one seat's exchange.
    std::vector<Exchange>* history_ = nullptr;
    int historySeat_ = -1;
};

}  // namespace drelvan::room
