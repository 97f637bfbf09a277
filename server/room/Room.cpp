/*
 * Turns relay frames, departures and expired timers into changes of a two-seat game and into
 * numbered frames for the seats. Public methods and timer callbacks take mutex_ and then call
 * private methods that expect it to be held. A player's frame goes from relay() to take(), which
 * checks its sequence number, and on to play(), which applies the rules. In a journaled room, what
 * such an event sends is queued until its entry is appended, so no seat sees an effect that a
 * rebuild could not reproduce. replay() puts the entries through the same methods as live play.
 * Results are gathered under the lock and published after it is released.
 */
#include "room/Room.h"

#include "core/Log.h"
#include "core/Secrets.h"
#include "proto/Limits.h"
#include "room/RoomLimits.h"

namespace drelvan::room {

namespace {

using proto::HostCode;

Room::Verdict refuse(std::string reason) { return Room::Verdict{false, std::move(reason)}; }

VersusSide sideOf(const SeatProfile& profile) {
    return VersusSide{profile.card.name, profile.servicesToken, profile.servicesTokenHash, profile.bot};
}

// Both ends count as valid: 0 and kMaxRecordCount itself pass.
bool validCount(std::int32_t value) { return value >= 0 && value <= proto::kMaxRecordCount; }

// Journal entries: a relay frame taken from a seat, a seat that left, a turn clock that ran out,
// a seat not back in time.
constexpr char kTaken = 'r';
constexpr char kLeft = 'l';
constexpr char kTimedOut = 't';
constexpr char kGraceOver = 'g';

// The seat becomes one digit after the kind, so a seat 1 departure is "l1" and a frame from seat 0
// starts with "r0". A timeout leaves the seat at its default and reads "t0"; its replay ignores
// the digit.
std::string entry(char kind, int seat = 0) { return std::string{kind, static_cast<char>('0' + seat)}; }

// Anything but a '1' in second place reads as seat 0, an entry without a seat digit included.
int seatOf(const std::string& entry) { return entry.size() >= 2 && entry[1] == '1' ? 1 : 0; }

}  // namespace

// Writes wins, losses, nation, token hash and name, separated by newlines. With 3 wins, 1 loss,
// nation "SE", no hash and name "Ab" the lines are 3, 1, SE, an empty one and Ab.
// profileFromText() reads by position, so the order must change in both places together.
std::string profileText(const SeatProfile& profile) {
    // A token held here is hashed now; otherwise the hash received earlier is passed on, so a
    // profile can be forwarded again without its token.
    const std::optional<std::string> hash = profile.servicesToken
                                                ? std::optional(core::sha256Hex(*profile.servicesToken))
                                                : profile.servicesTokenHash;
    return std::to_string(profile.card.wins) + "\n" + std::to_string(profile.card.losses) + "\n" +
           profile.card.nation + "\n" + hash.value_or("") + "\n" + profile.card.name;
}

// Splits off the first four fields at their newlines and takes the rest as the name, which may
// therefore contain newlines itself. The token and the bot flag are not in the text and keep their
// defaults.
std::optional<SeatProfile> profileFromText(const std::string& player, const std::string& text) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() < 4) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        fields.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    SeatProfile profile;
    profile.player = player;
    // std::stoi throws both for text that does not start with a number and for one too large for
    // an int; either makes the whole profile unreadable.
    try {
        profile.card.wins = std::stoi(fields[0]);
        profile.card.losses = std::stoi(fields[1]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    profile.card.nation = fields[2];
    // An empty field means there was no hash, and it stays unset instead of becoming an empty
    // string.
    if (!fields[3].empty()) {
        profile.servicesTokenHash = fields[3];
    }
    profile.card.name = text.substr(from);
    return profile;
}

Room::Room(std::string id, std::array<SeatProfile, 2> seats, RoomContext context)
    : id_(std::move(id)), context_(std::move(context)) {
    seats_[0].profile = std::move(seats[0]);
    seats_[1].profile = std::move(seats[1]);
    for (int seat = 0; seat < bus::kSeatLanes; ++seat) {
        lanes_[static_cast<std::size_t>(seat)] = context_.streams.lane(id_, seat);
    }
}

// The timer callbacks hold only weak pointers, so a pending timer does not keep the room alive,
// and one that still runs finds nothing to lock.
Room::~Room() {
    turnClock_.cancel();
    hold_.cancel();
    for (Seat& seat : seats_) {
        seat.grace.cancel();
    }
}

void Room::start() {
    std::lock_guard lock(mutex_);
    begin();
}

// Nothing sent here gets a journal entry, because replay() calls this method itself when the room
// has not started.
void Room::begin() {
    send(0, proto::opponentBody(seats_[1].profile.card));
    send(1, proto::opponentBody(seats_[0].profile.card));
    sendBoth(proto::byteMessageBody('b'));
    started_ = true;
    // Offers taken before the start were stored but could not agree while started_ was false, so
    // they are tried now.
    maybeAgree();
}

std::uint32_t Room::got(int seat) const {
    std::lock_guard lock(mutex_);
    return seats_[static_cast<std::size_t>(seat)].got;
}

std::uint32_t Room::sent(int seat) const {
    std::lock_guard lock(mutex_);
    return seats_[static_cast<std::size_t>(seat)].sent;
}

bool Room::ended() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Ended;
}

// The phase Ended makes later frames, departures and timers return early, and abandoned_ stops
// send() as well. Cancelling hold_ keeps this copy from reporting the room as closed.
void Room::abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    phase_ = Phase::Ended;
    stopTurnClock();
    hold_.cancel();
    for (Seat& seat : seats_) {
        seat.grace.cancel();
    }
}

// Without a journal, or during a replay, holding_ stays false and sends go straight to their
// lanes.
void Room::hold() { holding_ = context_.journal && !replaying_; }

// Ends an event: appends its entry, then releases the frames the event queued. Without a journal,
// or during a replay, only the release is left. Entries are numbered from 1, as journaled_ is
// raised before use.
void Room::record(char kind, int seat, const proto::ClientRelay* frame) {
    if (context_.journal && !replaying_) {
        std::string text = entry(kind, seat);
        if (frame != nullptr) {
            text += proto::encodeClientRelay(*frame);
        }
        ++journaled_;
        context_.streams.append(id_, bus::kJournalLane, journaled_, std::move(text));
    }
    flush();
}

// Clears holding_ first, then passes the frames on in the order they were sent, which keeps each
// seat's numbers rising in its lane.
void Room::flush() {
    holding_ = false;
    for (Held& held : held_) {
        lanes_[static_cast<std::size_t>(held.seat)]->append(held.seq, std::move(held.frame));
    }
    held_.clear();
}

void Room::send(int seat, const std::string& body) {
    Seat& target = seats_[static_cast<std::size_t>(seat)];
    // A seat at the limit gets nothing more and its counter stops there; take() ends the room once
    // either seat reaches it.
    if (abandoned_ || target.sent >= kMaxFramesPerSeat) {
        return;
    }
    // The number is assigned here even if the frame is then queued, so sent() already counts
    // frames that wait for the journal.
    ++target.sent;
    std::string frame = proto::encodeServerFrame(target.sent, body);
    if (history_ != nullptr && seat == historySeat_) {
        history_->push_back(Exchange{false, frame, {}});
    }
    if (holding_) {
        held_.push_back(Held{seat, target.sent, std::move(frame)});
        return;
    }
    lanes_[static_cast<std::size_t>(seat)]->append(target.sent, std::move(frame));
}

void Room::sendBoth(const std::string& body) {
    send(0, body);
    send(1, body);
}

Room::Verdict Room::relay(int seat, const proto::ClientRelay& frame) {
    Results results;
    Verdict verdict;
    {
        std::lock_guard lock(mutex_);
        verdict = take(seat, frame, results);
    }
    // Publishing comes after the block, so the results publisher is not called with the room
    // locked.
    publish(results);
    return verdict;
}

// Takes the frames of a seat strictly in sequence: with got at 4 only number 5 is accepted, and a
// repeat or a gap is refused. A refused frame gets no journal entry, while one that play() accepts
// but ignores does get one, so that the replayed got matches.
Room::Verdict Room::take(int seat, const proto::ClientRelay& frame, Results& results) {
    Seat& sender = seats_[static_cast<std::size_t>(seat)];
    if (phase_ == Phase::Ended) {
        // Frames already on their way when the room ended are dropped, not held against anyone.
        core::logLine("room " + id_ + ": frame " + std::to_string(frame.seq) +
                      " after the room ended, dropped");
        return {};
    }
    if (frame.seq != sender.got + 1) {
        return refuse("relay sequence number " + std::to_string(frame.seq) + " where " +
                      std::to_string(sender.got + 1) + " was due");
    }
    sender.got = frame.seq;
    // Noted before play() runs, so the history shows the frame ahead of whatever it caused the
    // room to send.
    if (history_ != nullptr && seat == historySeat_) {
        history_->push_back(Exchange{true, {}, frame});
    }
    hold();
    const Verdict verdict = play(seat, frame, results);
    if (!verdict.accepted) {
        // The refusals in play() come before its sends, so there is nothing to release here; the
        // call lifts the hold.
        flush();
        return verdict;
    }
    if (seats_[0].sent >= kMaxFramesPerSeat || seats_[1].sent >= kMaxFramesPerSeat) {
        core::logLine("room " + id_ + ": frame limit reached, the room ends");
        // With -1 no seat counts as gone, so a round still running ends without a result.
        end(-1, results);
    }
    record(kTaken, seat, &frame);
    return verdict;
}

// Applies one frame by its code. Refusals are for frames that break the rules; frames that merely
// crossed with the end of a round are accepted and dropped.
Room::Verdict Room::play(int seat, const proto::ClientRelay& frame, Results& results) {
    Seat& sender = seats_[static_cast<std::size_t>(seat)];
    switch (frame.code) {
        case HostCode::WordOffer:
            if (frame.a < 'a' || frame.a > 'z' || frame.b < 0) {
                return refuse("a word offer out of range");
            }
            sender.offer.letter = static_cast<char>(frame.a);
            sender.offer.index = frame.b;
            // An offer that arrives outside the Offers phase is kept, and is considered when a
            // rematch brings that phase back.
            maybeAgree();
            return {};
        case HostCode::CategoryOffer:
            if (frame.a < kFirstCategory || frame.a > kLastCategory) {
                return refuse("a category offer out of range");
            }
            sender.offer.category = frame.a;
            maybeAgree();
            return {};
        case HostCode::Record:
            if (!validCount(frame.a) || !validCount(frame.b)) {
                return refuse("a versus record out of range");
            }
            // Only the counts change; the name and nation of the card stay as they were when the
            // room was made.
            sender.profile.card.wins = frame.a;
            sender.profile.card.losses = frame.b;
            send(other(seat), proto::opponentBody(sender.profile.card));
            return {};
        case HostCode::Key: {
            if (frame.a < 0 || frame.a >= kKeys || (frame.b != 0 && frame.b != 1)) {
                return refuse("a key out of range");
            }
            // This check and the next leave only Playing, the phase in which round_ is sure to
            // hold a round, before it is dereferenced.
            if (phase_ == Phase::Offers) {
                return refuse("a key before the round started");
            }
            if (phase_ == Phase::Finished) {
                core::logLine("room " + id_ + ": a key after the round ended, dropped");
                return {};
            }
            switch (round_->press(seat, frame.a, frame.b != 0)) {
                case Round::Key::NotYourTurn:
                    return refuse("a key out of turn");
                case Round::Key::KeyUsed:
                    return refuse("a key already used");
                case Round::Key::WrongHit:
                    return refuse("a key with a false hit flag");
                case Round::Key::Over:
                case Round::Key::Applied:
                    break;
            }
            send(other(seat), proto::byteMessageBody('h', {static_cast<std::int8_t>(frame.a),
                                                           static_cast<std::int8_t>(frame.b)}));
            if (round_->drawn()) {
                finish(-1, VersusEnd::Draw, results);
            } else if (!round_->solved()) {
                // After a solving key the clock is not moved on: the round stays in Playing, with
                // its earlier deadline, until the solver's WordSolved arrives.
                armTurnClock();
            }
            return {};
        }
        case HostCode::WordSolved:
            if (phase_ == Phase::Finished) {
                core::logLine("room " + id_ + ": a solved word after the round ended, dropped");
                return {};
            }
            // The phase is tested first because round_ is empty before the first agreement and
            // after a rematch.
            if (phase_ != Phase::Playing || !round_->solved() || round_->solver() != seat) {
                return refuse("a solved word that is not solved");
            }
            // 'k', not 'i': a game takes 'i' for a winner who left and offers its player no rematch.
            send(other(seat), proto::byteMessageBody('k'));
            finish(seat, VersusEnd::WordSolved, results);
            return {};
        case HostCode::Rematch:
            if (phase_ == Phase::Offers) {
                core::logLine("room " + id_ + ": a rematch before the round, dropped");
                return {};
            }
            // A replay skips the time check, since its clock says nothing about when the frame
            // first came; the entry itself shows it was accepted. The timeout gets no entry of its
            // own, because replaying this rematch finishes the round again.
            if (phase_ == Phase::Playing) {
                // A game asks for a rematch only from its result panel: here its turn clock ran out.
                if (!replaying_ && context_.scheduler.now() - lastMove_ < kTurnTime - kTurnSlack) {
                    return refuse("a rematch while the round runs");
                }
                finish(other(round_->mover()), VersusEnd::TimedOut, results);
            }
            sender.rematch = true;
            if (seats_[0].rematch && seats_[1].rematch) {
                // Both flags are cleared together, so the next rematch needs a new request from
                // each seat.
                seats_[0].rematch = seats_[1].rematch = false;
                phase_ = Phase::Offers;
                round_.reset();
                sendBoth(proto::byteMessageBody('b'));
                maybeAgree();
            }
            return {};
        case HostCode::Leave:
            end(seat, results);
            return {};
    }
    return refuse("an unknown host message");
}

// Starts a round once the room has started, is in Offers and has a complete offer from both seats.
// It can be called after any change to these, as it does nothing until all hold.
void Room::maybeAgree() {
    if (!started_ || phase_ != Phase::Offers || !seats_[0].offer.complete() || !seats_[1].offer.complete()) {
        return;
    }
    const std::optional<Agreement> agreement =
        agree(seats_[0].offer, seats_[1].offer, context_.words, context_.draw);
    // Used offers are cleared so that the next round cannot start from them.
    seats_[0].offer = Offer{};
    seats_[1].offer = Offer{};
    if (!agreement) {
        core::logLine("room " + id_ + ": no playable word in the lists, the room ends");
        // The phase is still Offers, so end() adds no result and the list can be discarded.
        Results none;
        end(-1, none);
        return;
    }
    for (int seat = 0; seat < 2; ++seat) {
        // The flag is 0 for the seat that moves first and 1 for the other: with firstMover 1, seat
        // 0 is sent 1 and seat 1 is sent 0.
        const std::int8_t turnFlag = seat == agreement->firstMover ? 0 : 1;
        send(seat, proto::byteMessageBody('f', {static_cast<std::int8_t>(agreement->category), turnFlag,
                                                static_cast<std::int8_t>(agreement->letter),
                                                static_cast<std::int8_t>(agreement->index)}));
    }
    sendBoth(proto::byteMessageBody('g'));
    phase_ = Phase::Playing;
    round_.emplace(*context_.words.word(agreement->category, agreement->letter, agreement->index),
                   agreement->firstMover);
    armTurnClock();
}

void Room::armTurnClock() {
    // During a replay this is the time of the replay, so the player to move in a rebuilt round
    // gets a full turn.
    lastMove_ = context_.scheduler.now();
    // One check a room at a time: a pending check moves itself on to the latest move's deadline.
    if (!turnClockPending_) {
        scheduleTurnCheck(kTurnTime + kTurnSlack);
    }
}

void Room::scheduleTurnCheck(core::Duration delay) {
    turnClockPending_ = true;
    turnClock_ = context_.scheduler.after(delay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->onTurnClock();
        }
    });
}

void Room::stopTurnClock() {
    turnClock_.cancel();
    turnClockPending_ = false;
}

// Wakes at the deadline of an older move and sleeps again if a later one came. A key 10 seconds
// after the clock was armed leaves 10 seconds to go at the first wake, and the check is set again
// for just that long.
void Room::onTurnClock() {
    Results results;
    {
        std::lock_guard lock(mutex_);
        turnClockPending_ = false;
        if (phase_ != Phase::Playing) {
            return;
        }
        const auto due = lastMove_ + kTurnTime + kTurnSlack;
        const auto now = context_.scheduler.now();
        if (now < due) {
            scheduleTurnCheck(due - now);
            return;
        }
        applyTimeOut(results);
    }
    publish(results);
}

void Room::applyTimeOut(Results& results) {
    if (phase_ != Phase::Playing) {
        return;
    }
    // The seat to move loses. Finishing sends no frames, so no hold() is needed before the entry
    // is recorded.
    finish(other(round_->mover()), VersusEnd::TimedOut, results);
    record(kTimedOut);
}

// Closes the round, not the room, so a rematch is still possible. The winner's side goes first in
// the result; a draw passes -1, which lists seat 0 first and leaves it to the end kind to say that
// nobody won.
void Room::finish(int winner, VersusEnd how, Results& results) {
    phase_ = Phase::Finished;
    stopTurnClock();
    const int first = winner < 0 ? 0 : winner;
    results.push_back(VersusResult{sideOf(seats_[static_cast<std::size_t>(first)].profile),
                                   sideOf(seats_[static_cast<std::size_t>(other(first))].profile), how});
}

void Room::end(int gone, Results& results) {
    if (phase_ == Phase::Ended) {
        return;
    }
    if (phase_ == Phase::Playing && gone >= 0) {
        finish(other(gone), VersusEnd::Left, results);
    }
    // Must follow finish(), which sets Finished and would otherwise reopen an ended room to
    // rematches.
    phase_ = Phase::Ended;
    stopTurnClock();
    for (int seat = 0; seat < 2; ++seat) {
        seats_[static_cast<std::size_t>(seat)].grace.cancel();
        if (seat != gone) {
            send(seat, proto::byteMessageBody('j'));
        }
    }
    // The ended room stays with its owner for kSeatHold before closed is called. That call runs
    // without the room's lock.
    hold_ = context_.scheduler.after(kSeatHold, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->context_.closed(self->id_);
        }
    });
}

void Room::leave(int seat) {
    Results results;
    {
        std::lock_guard lock(mutex_);
        applyLeave(seat, results);
    }
    publish(results);
}

void Room::applyLeave(int seat, Results& results) {
    if (phase_ == Phase::Ended) {
        return;
    }
    hold();
    end(seat, results);
    record(kLeft, seat);
}

void Room::lost(int seat, core::Clock::time_point lastHeard) {
    std::lock_guard lock(mutex_);
    Seat& target = seats_[static_cast<std::size_t>(seat)];
    // A second report for a seat already lost is ignored, so it cannot push the first deadline
    // back.
    if (phase_ == Phase::Ended || target.lost) {
        return;
    }
    target.lost = true;
    // The grace counts from the last frame heard, not from when the loss was noticed: 5 seconds of
    // silence before this call shorten the wait by 5. If it has already run out, the timer is due
    // at once.
    const auto left = lastHeard + kLostGrace - context_.scheduler.now();
    target.grace =
        context_.scheduler.after(std::max(left, core::Duration::zero()), [weak = weak_from_this(), seat] {
            if (auto self = weak.lock()) {
                self->onGraceOver(seat);
            }
        });
}

void Room::onGraceOver(int seat) {
    Results results;
    {
        std::lock_guard lock(mutex_);
        // back() may have won the lock while this callback was already running; the cleared flag
        // then keeps the seat in the room.
        if (!seats_[static_cast<std::size_t>(seat)].lost) {
            return;
        }
        applyGraceOver(seat, results);
    }
    publish(results);
}

// Ends the room as if the seat had left, so a running round is lost by it.
void Room::applyGraceOver(int seat, Results& results) {
    if (phase_ == Phase::Ended) {
        return;
    }
    core::logLine("room " + id_ + ": seat " + std::to_string(seat) + " not back in time, the room ends");
    hold();
    end(seat, results);
    // What the late seat finds if it still comes back: the room is over.
    send(seat, proto::byteMessageBody('j'));
    record(kGraceOver, seat);
}

// Holds the lock throughout, so no live frame gets between the entries. An empty entry or one of
// unknown kind is passed over.
std::vector<Room::Exchange> Room::replay(const std::vector<std::string>& journal, int historySeat) {
    std::lock_guard lock(mutex_);
    std::vector<Exchange> history;
    history_ = &history;
    historySeat_ = historySeat;
    replaying_ = true;
    if (!started_) {
        begin();
    }
    Results replayed;  // published when they happened
    for (const std::string& text : journal) {
        const char kind = text.empty() ? '\0' : text[0];
        if (kind == kTaken) {
            if (const auto frame = proto::parseClientRelay(std::string_view(text).substr(2))) {
                take(seatOf(text), *frame, replayed);
            }
        } else if (kind == kLeft) {
            applyLeave(seatOf(text), replayed);
        } else if (kind == kTimedOut) {
            applyTimeOut(replayed);
        } else if (kind == kGraceOver) {
            applyGraceOver(seatOf(text), replayed);
        }
    }
    // The next live entry continues after the whole journal: after 12 entries it gets number 13.
    // Skipped entries count too, as they occupy their numbers.
    journaled_ = static_cast<std::uint32_t>(journal.size());
    replaying_ = false;
    // history is a local, so the pointer must be cleared before it is returned.
    history_ = nullptr;
    historySeat_ = -1;
    return history;
}

void Room::back(int seat) {
    std::lock_guard lock(mutex_);
    Seat& target = seats_[static_cast<std::size_t>(seat)];
    target.lost = false;
    target.grace.cancel();
}

void Room::publish(const Results& results) const {
    for (const VersusResult& result : results) {
        context_.results.publish(result);
    }
}

}  // namespace drelvan::room
