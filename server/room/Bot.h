// Bot.h: the server's own player for a quick match nobody else joined. It sits in a seat like a
// person: a name, a nation and a record; it offers a word and a category; it reads the room's frames
// for its seat and plays at a person's pace, guessing letters by how often they occur in the
// category's words (so it misses too). It knows only what a game knows: the agreed word from the
// lists and the opponent's keys. A room rebuilt on another process seats a new bot that catches up
// on what its seat exchanged with the room and goes on from there.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "room/Agreement.h"
#include "room/Room.h"
#include "room/Round.h"
#include "room/WordBank.h"

namespace drelvan::room {

struct BotPace {
    core::Duration thinkShortest = std::chrono::milliseconds(1200);
    core::Duration thinkLongest = std::chrono::milliseconds(3200);
    // The VS screen shows before a round starts.
    core::Duration firstMoveExtra = std::chrono::seconds(2);
    core::Duration rematchAfter = std::chrono::seconds(3);
    // A bot whose rematch gets no answer leaves after this long.
    core::Duration idleLeave = std::chrono::seconds(60);
};

// A bot's face: a name, a nation and a record like a person's.
SeatProfile botProfile(const RandomDraw& draw);

class Bot : public std::enable_shared_from_this<Bot> {
public:
    Bot(SeatProfile profile, RandomDraw draw, core::Scheduler& scheduler, const WordBank& words,
        BotPace pace = {});
    ~Bot();

    const SeatProfile& profile() const { return profile_; }
    // Takes the seat: reads the room's frames for it and offers its word, category and record.
    void sit(const std::shared_ptr<Room>& room, int seat, bus::RoomStreams& streams);
    // Takes the seat of a bot whose process is gone, in a room rebuilt from its journal: goes
    // through what the seat exchanged with the room without acting (each frame the room took from
    // the seat is what this bot did), then acts on where that left it, as the bot before would
    // have: its next key, offer, record or rematch, at its pace; its numbers follow the room's.
    void resume(const std::shared_ptr<Room>& room, int seat, bus::RoomStreams& streams,
                const std::vector<Room::Exchange>& history);

private:
    enum class Phase { Waiting, Agreed, Playing, Result, Gone };
    // What the bot's turn timer does when it runs out.
    enum class Pending { None, Move, Watch, Rematch };

    void follow(bus::RoomStreams& streams, const std::string& room, std::uint32_t after);
    void onFrame(std::string frame);
    void drain();
    void handle(const std::string& frame);
    void handleMessage(const std::string& message);
    // Its offers and its record, as it sits down.
    void greet();
    void offer();
    void relay(proto::HostCode code, std::int32_t a, std::int32_t b = 0);
    void send(proto::HostCode code, std::int32_t a, std::int32_t b);
    // Catching up: the next frame the room took from this seat, when it has this code.
    const proto::ClientRelay* recorded(proto::HostCode code) const;
    // Catching up: the next frame the room took followed from no frame sent to the seat, so from
    // sitting down or a timer of the bot before: does what sent it.
    void catchUp();
    // Caught up: sends what the bot before had not, and starts its timers again.
    void goLive();
    // Starts the turn timer (while catching up, only notes it).
    void arm(Pending what, core::Duration extra = core::Duration::zero());
    void fire(Pending what, int moves);
    // Starts the wait for an answer to its rematch (while catching up, only notes it).
    void armIdle();
    // Ends every timer of the round or phase.
    void disarm();
    void move();
    void roundOver(int resultForBot);  // 1 won, 0 draw, -1 lost
    void askRematch();
    void leave(std::int32_t reason);
    core::Duration think();

    SeatProfile profile_;
    RandomDraw draw_;
    core::Scheduler& scheduler_;
    const WordBank& words_;
    BotPace pace_;

    std::mutex inboxMutex_;
    std::deque<std::string> inbox_;
    bool draining_ = false;

    std::mutex mutex_;
    std::weak_ptr<Room> room_;
    int seat_ = 0;
    bus::Subscription subscription_;
    std::uint32_t sent_ = 0;
    Phase phase_ = Phase::Waiting;
    int category_ = kFirstCategory;
    std::string word_;
    bool botFirst_ = false;
    std::optional<Round> round_;  // seat 0 is the bot, seat 1 the opponent
    int generation_ = 0;          // ends timers of an earlier round or phase
    core::TimerHandle timer_;
    Pending pending_ = Pending::None;
    core::Duration pendingExtra_{};
    core::TimerHandle idle_;
    bool idleArmed_ = false;

    // While catching up, timers are only noted, frames the room took are matched instead of sent,
    // and what the bot before had not sent yet waits for goLive().
    bool catchingUp_ = false;
    bool greeted_ = true;
    std::vector<proto::ClientRelay> own_;
    std::size_t matched_ = 0;
    std::vector<proto::ClientRelay> deferred_;
};

}  // namespace drelvan::room
