/*
 * Plays one seat of a room as a player would. Frames from the room's stream are queued by onFrame
 * and read by drain, and handleMessage moves the bot through its phases; its answers leave through
 * relay and send. Timers do what no frame triggers: moving, giving up on a silent opponent, asking
 * for a rematch, leaving. The game state is guarded by mutex_, the queue by inboxMutex_. After a
 * takeover, resume runs the room's history through the same methods with sending and clocks held
 * back, then goLive lets both go.
 */
#include "room/Bot.h"

#include <array>

#include "core/Log.h"
#include "room/RoomLimits.h"

namespace drelvan::room {

namespace {

using proto::HostCode;

constexpr const char* kBotNames[] = {"Mira",  "Tomas", "Aiko",  "Lena", "Ravi",  "Sofia", "Jonah", "Yuna",
                                     "Pablo", "Ines",  "Malik", "Nora", "Kenji", "Zoe",   "Omar",  "Elif",
                                     "Lukas", "Ana",   "Dev",   "Hana", "Marco", "Ivy",   "Teo",   "Sana"};
constexpr const char* kBotNations[] = {"US", "GB", "KR", "JP", "DE", "FR", "BR", "IN",
                                       "ES", "IT", "TR", "MX", "CA", "SE", "ID", "VN"};
constexpr int kMostRecordRounds = 80;
// The bot's own round mirror: seat 0 is the bot, seat 1 its opponent.
constexpr int kBotSeat = 0;
constexpr int kOpponentSeat = 1;
// One second beyond the turn time, so a key pressed at the last moment can still arrive.
constexpr auto kOpponentClock = kTurnTime + std::chrono::seconds(1);

// N comes from the table itself, so the draw covers the whole table when names are added.
template <std::size_t N>
const char* pick(const char* const (&table)[N], const RandomDraw& draw) {
    return table[draw(static_cast<unsigned>(N))];
}

}  // namespace

// The record adds up to 0 to 79 rounds: with 50 rounds and 20 wins drawn, 30 are losses. The + 1
// lets the bot have won them all and keeps the bound above 0.
SeatProfile botProfile(const RandomDraw& draw) {
    SeatProfile profile;
    profile.bot = true;
    profile.card.name = pick(kBotNames, draw);
    profile.card.nation = pick(kBotNations, draw);
    const int rounds = static_cast<int>(draw(kMostRecordRounds));
    profile.card.wins = static_cast<int>(draw(static_cast<unsigned>(rounds) + 1));
    profile.card.losses = rounds - profile.card.wins;
    return profile;
}

Bot::Bot(SeatProfile profile, RandomDraw draw, core::Scheduler& scheduler, const WordBank& words,
         BotPace pace)
    : profile_(std::move(profile)),
      draw_(std::move(draw)),
      scheduler_(scheduler),
      words_(words),
      pace_(pace) {
    profile_.player = "bot";
}

// The callbacks hold weak pointers, so one that still runs after the cancel finds no bot and does
// nothing.
Bot::~Bot() {
    timer_.cancel();
    idle_.cancel();
    subscription_.cancel();
}

// The bot must already be owned by a shared_ptr, since follow relies on weak_from_this. It follows
// the stream from its start, before its own first frames go out.
void Bot::sit(const std::shared_ptr<Room>& room, int seat, bus::RoomStreams& streams) {
    std::lock_guard lock(mutex_);
    room_ = room;
    seat_ = seat;
    follow(streams, room->id(), 0);
    greet();
}

// Rebuilds the state of the bot that held the seat before. A first pass collects the frames the
// room took from it in own_; a second walks the history in order, handling what the bot heard and
// matching what it said. One reaction can match several frames: greeting matches numbers 0 to 2 of
// own_, so matched_ is 3 and the next two taken items are skipped until index 3 comes up.
void Bot::resume(const std::shared_ptr<Room>& room, int seat, bus::RoomStreams& streams,
                 const std::vector<Room::Exchange>& history) {
    std::lock_guard lock(mutex_);
    room_ = room;
    seat_ = seat;
    catchingUp_ = true;
    greeted_ = false;
    for (const Room::Exchange& item : history) {
        if (item.taken) {
            own_.push_back(item.relay);
        }
    }
    // Counts the frames already heard, which is where the live stream must be picked up.
    std::uint32_t heard = 0;
    std::size_t taken = 0;
    for (const Room::Exchange& item : history) {
        if (!item.taken) {
            ++heard;
            handle(item.frame);
        } else if (taken++ == matched_) {
            // No reaction to a frame before it matched it.
            catchUp();
        }
    }
    // Numbering goes on from the last frame the room took; this must be set before goLive sends.
    sent_ = own_.empty() ? 0 : own_.back().seq;
    own_.clear();
    catchingUp_ = false;
    // A bot that has left follows nothing more, but goLive still runs: its Leave may be among the
    // deferred frames.
    if (phase_ != Phase::Gone) {
        follow(streams, room->id(), heard);
    }
    goLive();
}

void Bot::follow(bus::RoomStreams& streams, const std::string& room, std::uint32_t after) {
    subscription_ = streams.subscribe(room, seat_, after,
                                      [weak = weak_from_this()](std::uint32_t, std::string_view frame) {
                                          if (auto self = weak.lock()) {
                                              self->onFrame(std::string(frame));
                                          }
                                      });
}

// draining_ allows one drain task at a time, which keeps the frames in order. Taking mutex_ here
// instead would lock it twice, since the bot holds it while it sends.
void Bot::onFrame(std::string frame) {
    // Called inside the room's send: queue the frame and read it on a task of its own.
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(frame));
    if (!draining_) {
        draining_ = true;
        scheduler_.after(core::Duration::zero(), [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->drain();
            }
        });
    }
}

void Bot::drain() {
    for (;;) {
        std::string frame;
        {
            std::lock_guard lock(inboxMutex_);
            if (inbox_.empty()) {
                // Cleared under the lock that saw the inbox empty: a frame arriving right after
                // starts a new task rather than lying unread.
                draining_ = false;
                return;
            }
            frame = std::move(inbox_.front());
            inbox_.pop_front();
        }
        // inboxMutex_ is released by now. A send made while handling takes it inside mutex_, so
        // holding both in the opposite order here could deadlock.
        std::lock_guard lock(mutex_);
        handle(frame);
    }
}

// The opponent's card is dropped here, and so is whatever was still queued when the bot left. Past
// this point the message has at least its letter.
void Bot::handle(const std::string& bytes) {
    const std::optional<proto::ServerFrame> frame = proto::parseServerFrame(bytes);
    if (!frame || frame->kind != proto::ServerKind::ByteMessage || frame->payload.empty() ||
        phase_ == Phase::Gone) {
        return;
    }
    handleMessage(frame->payload);
}

void Bot::handleMessage(const std::string& message) {
    switch (message[0]) {
        case 'b':
            // Ends the clocks of the round before, including the wait for a rematch.
            disarm();
            phase_ = Phase::Waiting;
            round_.reset();
            return;
        case 'f': {
            // The letter and four values: category, turn flag, word letter and index. 'f', 20, 0,
            // 'c', 5 means category 20, the bot first, and word 5 under 'c'.
            if (message.size() < 5) {
                return;
            }
            category_ = static_cast<std::int8_t>(message[1]);
            botFirst_ = message[2] == 0;
            const std::optional<std::string> word =
                words_.word(category_, message[3], static_cast<std::int8_t>(message[4]));
            // Without the word the bot could not tell a hit from a miss, so it leaves.
            if (!word) {
                leave(33);
                return;
            }
            word_ = *word;
            phase_ = Phase::Agreed;
            return;
        }
        case 'g':
            // A start is valid only right after an agreement; otherwise word_ would be missing or
            // left from an earlier round.
            if (phase_ != Phase::Agreed) {
                leave(33);
                return;
            }
            phase_ = Phase::Playing;
            round_.emplace(word_, botFirst_ ? kBotSeat : kOpponentSeat);
            arm(botFirst_ ? Pending::Move : Pending::Watch,
                botFirst_ ? pace_.firstMoveExtra : core::Duration{});
            return;
        case 'h': {
            if (phase_ != Phase::Playing || message.size() < 3) {
                return;
            }
            // The range is tested before press, so the round is never given a key outside its
            // letters.
            const int key = static_cast<std::int8_t>(message[1]);
            if (key < 0 || key >= kKeys ||
                round_->press(kOpponentSeat, key, message[2] != 0) != Round::Key::Applied) {
                core::logLine("bot: the opponent's key does not fit the round, leaving");
                leave(0);
                return;
            }
            // A draw is settled first. If the opponent solved the word and keeps the turn, no
            // clock starts: the loss is counted when 'k' comes.
            if (round_->drawn()) {
                roundOver(0);
            } else if (round_->mover() == kBotSeat) {
                arm(Pending::Move);
            } else if (!round_->solved()) {
                arm(Pending::Watch);
            }
            return;
        }
        case 'k':
            // Outside play this is ignored, so a round the bot has already counted is not counted
            // twice.
            if (phase_ == Phase::Playing) {
                roundOver(-1);
            }
            return;
        case 'j':
            phase_ = Phase::Gone;
            disarm();
            subscription_.cancel();
            return;
        default:
            return;
    }
}

// The order, offers before record, is also the order in which a catching-up bot matches its first
// frames.
void Bot::greet() {
    greeted_ = true;
    offer();
    relay(HostCode::Record, profile_.card.wins, profile_.card.losses);
}

void Bot::offer() {
    category_ = kFirstCategory + static_cast<int>(draw_(kLastCategory - kFirstCategory + 1));
    const char letter = static_cast<char>('a' + draw_(26));
    const int count = words_.agreeableCount(category_, letter);
    // With no word for the letter, index 0 is offered anyway; agree passes over an offer that
    // cannot be played.
    const int index = count > 0 ? static_cast<int>(draw_(static_cast<unsigned>(count))) : 0;
    relay(HostCode::WordOffer, letter, index);
    relay(HostCode::CategoryOffer, category_);
}

// Every outgoing frame passes here. Live, it is sent; while catching up, it is only compared with
// the next frame in own_. Just the code has to match, because offers are drawn anew and differ
// from those sent before.
void Bot::relay(HostCode code, std::int32_t a, std::int32_t b) {
    if (!catchingUp_) {
        send(code, a, b);
        return;
    }
    if (matched_ == own_.size()) {
        // The bot before had not sent it yet: it goes once the bot has caught up.
        deferred_.push_back(proto::ClientRelay{0, code, a, b});
        return;
    }
    const proto::ClientRelay& own = own_[matched_];
    // The new frame is dropped and matched_ stays, so catchUp can see that nothing matched.
    if (own.code != code) {
        core::logLine("bot: catching up, its frame " + std::to_string(own.seq) +
                      " is not the one it would send");
        return;
    }
    ++matched_;
    if (code == HostCode::Record) {
        // What the other player saw.
        profile_.card.wins = own.a;
        profile_.card.losses = own.b;
    }
}

void Bot::send(HostCode code, std::int32_t a, std::int32_t b) {
    const std::shared_ptr<Room> room = room_.lock();
    // Checked before sent_ is raised, so a room that is gone uses up no number.
    if (!room) {
        return;
    }
    proto::ClientRelay frame;
    frame.seq = ++sent_;
    frame.code = code;
    frame.a = a;
    frame.b = b;
    const Room::Verdict verdict = room->relay(seat_, frame);
    if (!verdict.accepted) {
        core::logLine("bot: the room refused a frame: " + verdict.reason);
    }
}

// Lets a decision be taken from the record instead of drawn. Null when live, at the end of own_ or
// when another code is next; the pointer lasts until own_ is cleared.
const proto::ClientRelay* Bot::recorded(HostCode code) const {
    if (!catchingUp_ || matched_ == own_.size() || own_[matched_].code != code) {
        return nullptr;
    }
    return &own_[matched_];
}

// Clocks do not run during the replay, so a recorded frame stands in for the timer that caused it:
// its code and the phase tell which action to repeat. That action must send the same code first,
// as askRematch does with WordOffer.
void Bot::catchUp() {
    const std::size_t before = matched_;
    const HostCode code = own_[matched_].code;
    if (!greeted_) {
        greet();
    } else if (code == HostCode::Key) {
        move();
    } else if (code == HostCode::Record && phase_ == Phase::Playing) {
        roundOver(1);  // its clock for the opponent's turn ran out
    } else if (code == HostCode::WordOffer && phase_ == Phase::Result) {
        askRematch();
    } else if (code == HostCode::Leave) {
        leave(0);
    }
    // At least one frame is consumed per call. Otherwise the count in resume would run past
    // matched_ and no later frame would be replayed.
    if (matched_ == before) {
        core::logLine("bot: catching up, its frame " + std::to_string(own_[matched_].seq) +
                      " does not follow from what it saw; passed over");
        ++matched_;
    }
}

void Bot::goLive() {
    // The room had taken nothing from this seat, so the greeting is still due.
    if (!greeted_ && phase_ != Phase::Gone) {
        greet();
    }
    std::vector<proto::ClientRelay> deferred;
    deferred.swap(deferred_);
    // If only the WordOffer had been taken, for example, the CategoryOffer and Record wait here
    // and go out now with the next numbers.
    for (const proto::ClientRelay& frame : deferred) {
        send(frame.code, frame.a, frame.b);
    }
    // A clock starts again after a takeover.
    if (pending_ != Pending::None) {
        arm(pending_, pendingExtra_);
    }
    if (idleArmed_) {
        armIdle();
    }
}

core::Duration Bot::think() {
    const auto shortest = std::chrono::duration_cast<std::chrono::milliseconds>(pace_.thinkShortest).count();
    const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(pace_.thinkLongest).count();
    // Both ends are included: 800 to 2000 ms gives a span of 1201 and draws of 0 to 1200. If
    // longest is below shortest, the span is 1 and the result is shortest.
    const auto span = static_cast<unsigned>(std::max<long long>(1, longest - shortest + 1));
    return std::chrono::milliseconds(shortest + draw_(span));
}

// One timer serves all three waits, so arming one replaces the other. While catching up, only the
// wish is noted, and goLive starts the clock.
void Bot::arm(Pending what, core::Duration extra) {
    timer_.cancel();
    pending_ = what;
    pendingExtra_ = extra;
    if (catchingUp_) {
        return;
    }
    const core::Duration delay = what == Pending::Move    ? think() + extra
                                 : what == Pending::Watch ? core::Duration(kOpponentClock)
                                                          : pace_.rematchAfter;
    const int moves = round_ ? round_->moves() : 0;
    // Cancelling cannot stop a callback that is already waiting for mutex_. The generation, raised
    // by disarm, makes such a late one do nothing.
    timer_ = scheduler_.after(delay, [weak = weak_from_this(), generation = generation_, what, moves] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->generation_ == generation) {
                self->fire(what, moves);
            }
        }
    });
}

void Bot::fire(Pending what, int moves) {
    // Cleared first, because the actions below may arm the next wait, which clearing afterwards
    // would erase.
    pending_ = Pending::None;
    switch (what) {
        case Pending::Move:
            move();
            return;
        case Pending::Watch:
            // An unchanged count of moves shows that the opponent has not pressed a key since the
            // clock started.
            if (phase_ == Phase::Playing && round_->moves() == moves) {
                roundOver(1);  // the opponent's turn clock ran out
            }
            return;
        case Pending::Rematch:
            askRematch();
            return;
        case Pending::None:
            return;
    }
}

// Leaves the room if no new round has begun when the time is up; a 'b' disarms it before that.
void Bot::armIdle() {
    idle_.cancel();
    idleArmed_ = true;
    if (catchingUp_) {
        return;
    }
    idle_ = scheduler_.after(pace_.idleLeave, [weak = weak_from_this(), generation = generation_] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (self->generation_ == generation && self->phase_ == Phase::Result) {
                self->leave(0);
            }
        }
    });
}

void Bot::disarm() {
    ++generation_;
    timer_.cancel();
    idle_.cancel();
    pending_ = Pending::None;
    idleArmed_ = false;
}

// Serves the clock and the replay alike. The guards make a late or repeated call harmless.
void Bot::move() {
    if (phase_ != Phase::Playing || round_->mover() != kBotSeat || round_->over()) {
        return;
    }
    int chosen = -1;
    if (const proto::ClientRelay* own = recorded(HostCode::Key)) {
        // The key the bot before chose.
        if (own->a >= 0 && own->a < kKeys && !round_->used(own->a)) {
            chosen = own->a;
        }
    } else {
        const std::array<double, 26>& weights = words_.letterWeights(category_);
        double total = 0;
        for (int key = 0; key < kKeys; ++key) {
            // The + 1 gives each unused letter a chance, even one of weight 0.
            total += round_->used(key) ? 0 : weights[static_cast<std::size_t>(key)] + 1;
        }
        // One draw in a million steps of the total weight picks the letter.
        constexpr unsigned kSteps = 1'000'000;
        double target = total * draw_(kSteps) / kSteps;
        for (int key = 0; key < kKeys; ++key) {
            if (round_->used(key)) {
                continue;
            }
            chosen = key;
            // Walks the weights until the target is used up. With two unused letters of weight 3
            // and 0 the total is 5: a target of 4.5 drops to 0.5, then to -0.5, and picks the
            // second. Since chosen is set before the test, rounding can at worst end on the last
            // unused letter.
            target -= weights[static_cast<std::size_t>(key)] + 1;
            if (target < 0) {
                break;
            }
        }
    }
    // Nothing is left to press, or the recorded key does not fit; in a replay catchUp then passes
    // over that frame.
    if (chosen < 0) {
        return;
    }
    const bool hit = round_->contains(chosen);
    round_->press(kBotSeat, chosen, hit);
    relay(HostCode::Key, chosen, hit ? 1 : 0);
    // The key goes out before WordSolved, and the record follows from roundOver.
    if (round_->solved()) {
        relay(HostCode::WordSolved, 0);
        roundOver(1);
    } else if (round_->drawn()) {
        roundOver(0);
    } else {
        arm(round_->mover() == kBotSeat ? Pending::Move : Pending::Watch);
    }
}

// Takes 1 for a win, 0 for a draw and -1 for a loss. disarm must come before the last arm, as it
// would wipe the rematch wait. In a replay, relay puts the recorded totals in place of the ones
// counted here.
void Bot::roundOver(int resultForBot) {
    phase_ = Phase::Result;
    disarm();
    if (resultForBot > 0) {
        ++profile_.card.wins;
    } else if (resultForBot < 0) {
        ++profile_.card.losses;
    }
    relay(HostCode::Record, profile_.card.wins, profile_.card.losses);
    arm(Pending::Rematch);
}

void Bot::askRematch() {
    if (phase_ != Phase::Result) {
        return;
    }
    // The offer for the next round goes ahead of the request for it.
    offer();
    relay(HostCode::Rematch, 0);
    armIdle();
}

// Also used during a replay, where relay matches or defers the Leave instead of sending it.
void Bot::leave(std::int32_t reason) {
    relay(HostCode::Leave, reason);
    phase_ = Phase::Gone;
    disarm();
    subscription_.cancel();
}

}  // namespace drelvan::room
