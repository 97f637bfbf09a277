/*
 * Seats players, has the matchmaker pair them, and carries frames between a player's connection
 * and a versus room. A seat is found by its secret or its player id in two maps under mutex_,
 * while its own mutex guards its state. Without a directory, rooms run and end in this process.
 * With one, they are journaled and processes exchange mail, so a seat can play in a room run
 * elsewhere, its frames going over the bus streams. A ticker then speaks for such seats and
 * rebuilds a room here from its journal when the process that ran it is gone.
 */
#include "play/Lobby.h"

#include <cstdlib>
#include <random>

#include "core/Log.h"
#include "core/Secrets.h"
#include "play/PlayLimits.h"
#include "proto/CloseCodes.h"
#include "proto/Limits.h"
#include "room/RoomLimits.h"

namespace drelvan::play {

namespace {

unsigned randomDraw(unsigned bound) { return core::randomBelow(bound); }

// The same draws, in the same order, on every process that rebuilds the room from its seed.
room::RandomDraw seededDraw(const std::string& seed) {
    // The engine sits behind a shared pointer because a std::function may be copied: the copies go
    // on with one sequence instead of each starting it again. The standard fixes what mt19937_64
    // yields for a seed, but not what its distributions make of it, hence the plain remainder: an
    // output of 23 with bound 10 gives 3 in every process. The bound must not be 0.
    auto engine = std::make_shared<std::mt19937_64>(std::strtoull(seed.c_str(), nullptr, 16));
    return [engine](unsigned bound) { return static_cast<unsigned>((*engine)() % bound); };
}

// 8 bytes are 16 hex digits, just the 64 bits strtoull can return. With a longer seed it would
// give its largest value, and rooms with different seeds would draw alike.
constexpr std::size_t kSeedBytes = 8;

// Messages between processes: "KIND|ROOM|SEAT|REST".
struct Mail {
    std::string kind;
    std::string room;
    int seat = 0;
    std::string rest;
};

// REST comes last so that it may hold a '|' itself; KIND and ROOM must not. The bar after the seat
// is written even when REST is empty, as parseMail asks for it: a "back" for seat 1 of room ab12
// is "back|ab12|1|".
std::string mailText(const std::string& kind, const std::string& room, int seat,
                     const std::string& rest = {}) {
    return kind + "|" + room + "|" + std::to_string(seat) + "|" + rest;
}

// Looks for the first two bars, then wants one digit, 0 or 1, and a bar right behind it. In
// "lost|ab12|1|2500" the bars are at 4 and 9, the seat is at 10, its bar at 11, and the rest
// starts at 12. Since the seat can only be 0 or 1, callers index two-element arrays with it
// unchecked.
std::optional<Mail> parseMail(const std::string& text) {
    const std::size_t first = text.find('|');
    const std::size_t second = first == std::string::npos ? first : text.find('|', first + 1);
    // npos is tested first because npos + 2 would wrap round to 1 and pass the length test.
    if (second == std::string::npos || second + 2 >= text.size() || text[second + 2] != '|' ||
        (text[second + 1] != '0' && text[second + 1] != '1')) {
        return std::nullopt;
    }
    return Mail{text.substr(0, first), text.substr(first + 1, second - first - 1), text[second + 1] - '0',
                text.substr(second + 3)};
}

// A server frame is its 4-byte number, then the body.
constexpr std::size_t kFrameNumberBytes = 4;

// Tells whether a frame is the message that ends a room. A seat served through the bus has no Room
// object to ask, so this frame is how it learns of the end. The sizes are compared first, which
// also keeps substr from throwing on a frame shorter than its number.
bool endsTheRoom(std::string_view frame) {
    static const std::string leave = proto::byteMessageBody('j');
    return frame.size() == kFrameNumberBytes + leave.size() && frame.substr(kFrameNumberBytes) == leave;
}

bool wellFormedCode(const std::string& code) {
    if (code.size() != proto::kInviteCodeLength) {
        return false;
    }
    for (const char c : code) {
        if (proto::kInviteCodeAlphabet.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The matchmaker gets *this for its answers: paired, botWanted, inviteExpired and inviteDeclined
// come from there. Mail, lapses and the ticker are set up only with a directory, for without one
// there is no other process to hear from.
Lobby::Lobby(core::Scheduler& scheduler, bus::Bus& bus, const room::WordBank& words,
             const room::VersusResults& results, LobbyConfig config)
    : scheduler_(scheduler),
      bus_(bus),
      words_(words),
      results_(results),
      config_(config),
      matchmaker_(bus, scheduler, match::MatchConfig{config.bot, config.botAfter, config.inviteLifetime},
                  *this),
      directory_(bus.directory()) {
    if (directory_) {
        directory_->onMail([this](const std::string& text) { onMail(text); });
        directory_->onLapse([this] { onLapse(); });
        ticker_ = scheduler_.after(kRoomCheckEvery, [this] { tick(); });
    }
}

// The directory's callbacks capture this, so they are taken away first, and before mutex_ is
// locked, because they lock it too. The ticker is cancelled under mutex_, the lock tick holds when
// it arms the next round.
Lobby::~Lobby() {
    if (directory_) {
        directory_->onMail(nullptr);
        directory_->onLapse(nullptr);
    }
    std::lock_guard lock(mutex_);
    ticker_.cancel();
    for (auto& [id, hosted] : hosted_) {
        hosted.inputs->stop();
    }
}

// The caller holds the seat's mutex. With no connection the text is dropped, not kept for a later
// resume.
void Lobby::tell(Seat& seat, std::string text) {
    if (seat.connection) {
        seat.connection->sendText(std::move(text));
    }
}

// The profile travels in the ticket only when there is a directory: pairAcross reads it there, in
// a process that has no Seat for the waiting player. Within one process the Seat itself is at
// hand.
bus::Ticket Lobby::ticketOf(const Seat& seat) const {
    return bus::Ticket{seat.player, bus_.node(),
                       directory_ ? room::profileText(seat.profile) : std::string()};
}

std::shared_ptr<Seat> Lobby::find(const std::string& player) const {
    std::lock_guard lock(mutex_);
    const auto it = byPlayer_.find(player);
    return it == byPlayer_.end() ? nullptr : it->second;
}

std::size_t Lobby::seats() const {
    std::lock_guard lock(mutex_);
    return byPlayer_.size();
}

std::size_t Lobby::rooms() const {
    std::lock_guard lock(mutex_);
    return rooms_.size();
}

// The directory knows a seat by the hash of its secret, not by the secret, and sharedResume hashes
// what the client shows to look it up. The seat is in both maps before the welcome goes out, so a
// client that has its secret can be found by it.
std::shared_ptr<Seat> Lobby::hello(const proto::Hello& hello,
                                   const std::shared_ptr<net::PlayConnection>& connection) {
    auto seat = std::make_shared<Seat>();
    seat->secret = core::randomHex(proto::kSeatSecretBytes);
    seat->player = core::randomHex(kPlayerIdBytes);
    seat->profile.player = seat->player;
    seat->profile.card = proto::Opponent{hello.wins, hello.losses, hello.nation, hello.name};
    seat->profile.servicesToken = hello.token;
    seat->connection = connection;
    if (directory_) {
        seat->secretHash = core::sha256Hex(seat->secret);
    }
    {
        std::lock_guard lock(mutex_);
        bySecret_.emplace(seat->secret, seat);
        byPlayer_.emplace(seat->player, seat);
    }
    bus_.presence().online(ticketOf(*seat));
    connection->sendText(proto::welcomeMessage(seat->secret));
    return seat;
}

// Tries the seats of this process first, then the directory. done gets null when the seat cannot
// be resumed; through the directory it may be called later, from a callback.
void Lobby::resume(const proto::Resume& resume, const std::shared_ptr<net::PlayConnection>& connection,
                   std::function<void(std::shared_ptr<Seat>)> done) {
    if (auto seat = localResume(resume, connection)) {
        done(std::move(seat));
    } else if (directory_) {
        sharedResume(resume, connection, std::move(done));
    } else {
        done(nullptr);
    }
}

// Resumes a seat whose room runs in this process. A seat played through the bus has no room
// pointer and gets null here, so that resume goes on to the directory.
std::shared_ptr<Seat> Lobby::localResume(const proto::Resume& resume,
                                         const std::shared_ptr<net::PlayConnection>& connection) {
    std::shared_ptr<Seat> seat;
    {
        std::lock_guard lock(mutex_);
        const auto it = bySecret_.find(resume.seat);
        if (it != bySecret_.end() && core::secretsEqual(it->first, resume.seat)) {
            seat = it->second;
        }
    }
    if (!seat) {
        return nullptr;
    }
    std::lock_guard seatLock(seat->mutex);
    // The client names the room and the last frame it has. A number above what the room has sent
    // to this seat cannot be true: with 40 sent, a last of 41 is refused.
    if (seat->state != Seat::State::InRoom || !seat->room || seat->room->id() != resume.room ||
        resume.last > seat->room->sent(seat->roomSeat)) {
        return nullptr;
    }
    if (seat->connection) {
        // The old connection has not noticed its loss yet: it gives way to the new one.
        seat->connection->close(proto::kClosePolicy, "seat resumed on another connection");
    }
    // The old subscription must end before the new one starts, or two would feed one seat.
    // Cancelling the hold stops the countdown that would forget the seat.
    seat->frames.cancel();
    seat->hold.cancel();
    seat->connection = connection;
    // Sent ahead of the subscription, so the client reads it before the frames it missed. It
    // carries how far the room has the player's own frames, which tells the client where to go on
    // sending.
    connection->sendText(proto::resumedMessage(resume.room, seat->room->got(seat->roomSeat)));
    seat->frames = bus_.streams().subscribe(
        seat->room->id(), seat->roomSeat, resume.last,
        [connection, delivered = seat->delivered](std::uint32_t seq, std::string_view frame) {
            delivered->store(seq, std::memory_order_relaxed);
            connection->sendBinary(std::string(frame));
        });
    seat->room->back(seat->roomSeat);
    {
        // The seat speaks from this process again, so checkHostedSeats must not take missing mail
        // for silence. mutex_ is taken with the seat's mutex already held, the order disconnected
        // and pairAcross use as well; locking a seat under mutex_ could deadlock with them.
        std::lock_guard lock(mutex_);
        if (const auto hosted = hosted_.find(resume.room); hosted != hosted_.end()) {
            hosted->second.remote[static_cast<std::size_t>(seat->roomSeat)] = false;
        }
    }
    bus_.presence().online(ticketOf(*seat));
    return seat;
}

// Resumes a seat this process cannot serve from a room of its own. The directory finds the seat's
// record by the hash, then the claim settles who runs the room. If the claim hands the room over
// to this process, it is rebuilt before the seat is served; if the room is gone, done gets null.
void Lobby::sharedResume(const proto::Resume& resume, const std::shared_ptr<net::PlayConnection>& connection,
                         std::function<void(std::shared_ptr<Seat>)> done) {
    directory_->findSeat(core::sha256Hex(resume.seat),
                         [this, resume, connection,
                          done = std::move(done)](std::optional<bus::RoomDirectory::FoundSeat> found) {
                             if (!found || found->record.room != resume.room || resume.last > found->sent) {
                                 done(nullptr);
                                 return;
                             }
                             directory_->claim(resume.room, [this, resume, connection, found = *found,
                                                             done](bus::RoomDirectory::Claim claim) {
                                 if (claim.owner == bus::RoomDirectory::Claim::Owner::Gone) {
                                     done(nullptr);
                                     return;
                                 }
                                 auto serve = [this, resume, connection, found, done] {
                                     resumeFound(resume, connection, found, done);
                                 };
                                 if (claim.takenOver) {
                                     rebuild(resume.room, *claim.takenOver, serve);
                                     return;
                                 }
                                 serve();
                             });
                         });
}

// Serves the seat through the bus, even when the room has just been rebuilt in this process: the
// "back" mail then simply reaches this process as the owner.
void Lobby::resumeFound(const proto::Resume& resume, const std::shared_ptr<net::PlayConnection>& connection,
                        const bus::RoomDirectory::FoundSeat& found,
                        std::function<void(std::shared_ptr<Seat>)> done) {
    std::shared_ptr<Seat> seat;
    {
        std::lock_guard lock(mutex_);
        // A seat already known here is used again, so that one secret does not lead to two Seat
        // objects with separate locks and counters.
        if (const auto it = bySecret_.find(resume.seat); it != bySecret_.end()) {
            seat = it->second;
        } else {
            seat = std::make_shared<Seat>();
            seat->secret = resume.seat;
            seat->secretHash = core::sha256Hex(resume.seat);
            seat->player = found.record.player;
            // With a profile that cannot be read the player still gets the seat back, under the
            // player id alone.
            seat->profile =
                room::profileFromText(found.record.player, found.record.profile)
                    .value_or(room::SeatProfile{found.record.player, {}, std::nullopt, std::nullopt});
            bySecret_.emplace(seat->secret, seat);
            byPlayer_.emplace(seat->player, seat);
        }
    }
    {
        std::lock_guard seatLock(seat->mutex);
        if (seat->connection) {
            seat->connection->close(proto::kClosePolicy, "seat resumed on another connection");
        }
        seat->frames.cancel();
        seat->hold.cancel();
        seat->connection = connection;
        // Frames go on where the room's count stands: if it has 17 of this player's frames, relay
        // takes 18 next.
        seat->nextIn = found.got + 1;
        seatRemote(*seat, found.record.room, found.record.seat);
        recordSeat(*seat, found.record.room, found.record.seat);
    }
    directory_->mailOwner(resume.room, mailText("back", resume.room, found.record.seat));
    bus_.presence().online(ticketOf(*seat));
    core::logLine("room " + resume.room + ": seat " + std::to_string(found.record.seat) +
                  " resumed here, its room runs through the bus");
    // The session holds the seat before its client can hear it is back and send.
    done(seat);
    std::lock_guard seatLock(seat->mutex);
    // The lock was let go for done, so another resume may have put its own connection in
    // meanwhile. That one serves the seat then, and this one must not subscribe over it.
    if (seat->connection == connection) {
        serveSeat(*seat, resume.last, proto::resumedMessage(resume.room, found.got));
    }
}

// Turns the seat into one played through the bus; the caller holds its mutex and sets nextIn
// itself. remoteEnded is a new flag for each room, not the old one set back to false, because a
// callback of an earlier subscription may still hold the old one and would end the new room with
// it.
void Lobby::seatRemote(Seat& seat, const std::string& room, int index) {
    seat.state = Seat::State::InRoom;
    seat.inviteCode.clear();
    seat.room.reset();
    seat.remote = true;
    seat.remoteRoom = room;
    seat.roomSeat = index;
    seat.remoteEnded = std::make_shared<std::atomic<bool>>(false);
}

// first goes out ahead of the frames; giveUp passes an empty one, as its client is told nothing of
// the move. Without a connection nothing is subscribed, and a later resume does it. The frame
// callback works on the shared flag and counter and does not touch the seat, so it needs no seat
// lock.
void Lobby::serveSeat(Seat& seat, std::uint32_t after, std::string first) {
    if (!first.empty()) {
        tell(seat, std::move(first));
    }
    auto connection = seat.connection;
    if (connection) {
        seat.frames =
            bus_.streams().subscribe(seat.remoteRoom, seat.roomSeat, after,
                                     [connection, ended = seat.remoteEnded, delivered = seat.delivered](
                                         std::uint32_t seq, std::string_view frame) {
                                         // Marked before the frame is sent: a client that sees the
                                         // end and at once asks for a new match must find the room
                                         // ended in leaveEndedRoom, not be told that a game is on.
                                         if (endsTheRoom(frame)) {
                                             ended->store(true);
                                         }
                                         delivered->store(seq, std::memory_order_relaxed);
                                         connection->sendBinary(std::string(frame));
                                     });
    }
}

// The ids are copied out first because giveUp locks mutex_, and the directory's answer could come
// while the loop is still running.
void Lobby::onLapse() {
    std::vector<std::string> hosted;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, room] : hosted_) {
            hosted.push_back(id);
        }
    }
    for (const std::string& id : hosted) {
        directory_->owns(id, [this, id](bool mine) {
            if (!mine) {
                giveUp(id);
            }
        });
    }
}

// Lets go of a room that another process owns now. Unlike roomClosed it neither drops the streams
// nor closes the directory entry, since the room lives on and its new owner needs both. The room
// leaves the maps first, so a second call returns at once and relay stops journaling for it.
void Lobby::giveUp(const std::string& id) {
    std::shared_ptr<room::Room> room;
    std::shared_ptr<RoomInputs> inputs;
    std::shared_ptr<room::Bot> bot;  // the new owner seated a bot of its own
    {
        std::lock_guard lock(mutex_);
        const auto it = hosted_.find(id);
        if (it == hosted_.end()) {
            return;
        }
        room = it->second.room;
        inputs = it->second.inputs;
        hosted_.erase(it);
        rooms_.erase(id);
        if (const auto seated = bots_.find(id); seated != bots_.end()) {
            bot = std::move(seated->second);
            bots_.erase(seated);
        }
    }
    bot.reset();
    inputs->stop();
    room->abandon();
    bus_.presence().roomClosed(id);
    const std::vector<std::shared_ptr<Seat>> seats = seatsHere();
    // Its seats here go on through the bus, to the process that runs the room now.
    for (const auto& seat : seats) {
        std::lock_guard lock(seat->mutex);
        if (seat->room != room) {
            continue;
        }
        seat->frames.cancel();
        // Both directions go on without a gap. If the room had 12 frames from the player, 13 is
        // due next; if frame 30 was the last one handed to the connection, the bus is read from
        // after 30.
        seat->nextIn = room->got(seat->roomSeat) + 1;
        seatRemote(*seat, id, seat->roomSeat);
        serveSeat(*seat, seat->delivered->load(), std::string());
    }
    core::logLine("room " + id + ": run by another process now; its seats here go through the bus");
}

void Lobby::recordSeat(const Seat& seat, const std::string& room, int index) {
    directory_->seat(seat.secretHash, bus::RoomDirectory::SeatRecord{room, index, seat.player,
                                                                     room::profileText(seat.profile)});
}

// Returns true when the seat is free of a room, and takes it back to the lobby if its room has
// ended. In state InRoom a seat has either remote set, with its remoteEnded flag, or a room
// pointer; the test relies on that.
bool Lobby::leaveEndedRoom(Seat& seat) {
    if (seat.state != Seat::State::InRoom) {
        return true;
    }
    if (seat.remote ? !seat.remoteEnded->load() : !seat.room->ended()) {
        return false;
    }
    seat.frames.cancel();
    seat.room.reset();
    seat.remote = false;
    seat.state = Seat::State::Lobby;
    return true;
}

// True means the player has been told why and the caller stops. The room is checked first, so a
// game that is over does not stand in the way of the next one. The caller holds the seat's mutex.
bool Lobby::refuseBusy(Seat& seat) {
    if (!leaveEndedRoom(seat)) {
        tell(seat, proto::errorMessage("in-room", "a versus game is on"));
        return true;
    }
    if (seat.state != Seat::State::Lobby) {
        tell(seat, proto::errorMessage("already-waiting", "already waiting for a match"));
        return true;
    }
    return false;
}

void Lobby::quick(const std::shared_ptr<Seat>& seat) {
    std::lock_guard lock(seat->mutex);
    if (refuseBusy(*seat)) {
        return;
    }
    seat->state = Seat::State::Queued;
    matchmaker_.quick(ticketOf(*seat), [seat](bool queued) {
        std::lock_guard answerLock(seat->mutex);
        // The match may be made before this answer comes. The state is checked again so that
        // "queued" is not sent to a player who is already in a room or has cancelled.
        if (queued && seat->state == Seat::State::Queued) {
            tell(*seat, proto::queuedMessage());
        }
    });
}

void Lobby::invite(const std::shared_ptr<Seat>& seat) {
    std::lock_guard lock(seat->mutex);
    if (refuseBusy(*seat)) {
        return;
    }
    seat->state = Seat::State::Inviting;
    matchmaker_.invite(ticketOf(*seat), [this, seat](std::optional<std::string> code) {
        std::lock_guard answerLock(seat->mutex);
        // The player may have cancelled or gone while the code was being found; the late code must
        // not be put on a seat that no longer invites.
        if (seat->state != Seat::State::Inviting) {
            return;
        }
        if (!code) {
            seat->state = Seat::State::Lobby;
            tell(*seat, proto::errorMessage("no-code", "no free invitation code, try again"));
            return;
        }
        seat->inviteCode = *code;
        tell(*seat, proto::invitedMessage(*code, matchmaker_.inviteSeconds()));
    });
}

void Lobby::cancel(const std::shared_ptr<Seat>& seat) {
    std::lock_guard lock(seat->mutex);
    if (seat->state == Seat::State::Queued) {
        matchmaker_.cancelQuick(seat->player);
        seat->state = Seat::State::Lobby;
    } else if (seat->state == Seat::State::Inviting) {
        // Between the request and the matchmaker's answer the seat is Inviting with no code yet,
        // so there is nothing to withdraw by.
        if (!seat->inviteCode.empty()) {
            matchmaker_.withdraw(seat->inviteCode, seat->player);
        }
        seat->inviteCode.clear();
        seat->state = Seat::State::Lobby;
    }
}

// Counts codes of the wrong form, unknown codes at join and unknown codes at decline together, on
// the seat and not on the connection. The miss that reaches kMaxUnknownCodes is still answered
// before the connection is closed. The caller holds the seat's mutex.
void Lobby::unknownCode(Seat& seat) {
    tell(seat, proto::errorMessage("unknown-code", "no such invitation, or it expired"));
    // Codes are short: a connection guessing them is cut off.
    if (++seat.unknownCodes >= kMaxUnknownCodes && seat.connection) {
        seat.connection->close(proto::kClosePolicy, "too many unknown invitation codes");
    }
}

// The seat stays in state Lobby while the matchmaker looks up the code. A match is not answered
// here, it comes through paired. A player's own code gets an error but does not count as a guess.
void Lobby::join(const std::shared_ptr<Seat>& seat, const std::string& code) {
    std::lock_guard lock(seat->mutex);
    if (refuseBusy(*seat)) {
        return;
    }
    if (!wellFormedCode(code)) {
        unknownCode(*seat);
        return;
    }
    matchmaker_.join(ticketOf(*seat), code, [seat](match::Matchmaker::Join outcome) {
        std::lock_guard answerLock(seat->mutex);
        if (outcome == match::Matchmaker::Join::Own) {
            tell(*seat, proto::errorMessage("own-code", "that is your own invitation"));
        } else if (outcome == match::Matchmaker::Join::Unknown) {
            unknownCode(*seat);
        }
    });
}

// Needs no refuseBusy, since declining leaves the state of this seat as it is: it works in a queue
// or a room too.
void Lobby::decline(const std::shared_ptr<Seat>& seat, const std::string& code) {
    std::lock_guard lock(seat->mutex);
    if (!wellFormedCode(code)) {
        unknownCode(*seat);
        return;
    }
    matchmaker_.decline(seat->player, code, [seat](bool found) {
        if (!found) {
            std::lock_guard answerLock(seat->mutex);
            unknownCode(*seat);
        }
    });
}

// For a seat in a room run here the room judges the frame. For one played through the bus just the
// sequence number is checked, and the frame goes to the seat's input lane; if the room's process
// objects, it says so with a "close" mail.
room::Room::Verdict Lobby::relay(const std::shared_ptr<Seat>& seat, const proto::ClientRelay& frame) {
    std::shared_ptr<room::Room> room;
    int index = 0;
    {
        std::lock_guard lock(seat->mutex);
        if (seat->state != Seat::State::InRoom) {
            return room::Room::Verdict{false, "a relay frame for a room the sender is not in"};
        }
        index = seat->roomSeat;
        if (seat->remote) {
            // The numbers must run without gaps or repeats: with 8 due, 8 is taken and 9 is due
            // next, while a second 8 or a 10 is refused. The count also moves on for a frame
            // dropped after the room's end.
            if (frame.seq != seat->nextIn) {
                return room::Room::Verdict{false, "relay sequence number " + std::to_string(frame.seq) +
                                                      " where " + std::to_string(seat->nextIn) + " was due"};
            }
            ++seat->nextIn;
            if (seat->remoteEnded->load()) {
                core::logLine("room " + seat->remoteRoom + ": frame " + std::to_string(frame.seq) +
                              " after the room ended, dropped");
                return {};
            }
            bus_.streams().append(seat->remoteRoom, bus::inputLane(index), frame.seq,
                                  proto::encodeClientRelay(frame));
            return {};
        }
        // The copied pointer keeps the room alive once the seat is unlocked, even if the seat
        // leaves it meanwhile.
        room = seat->room;
    }
    const room::Room::Verdict verdict = room->relay(index, frame);
    if (verdict.accepted && directory_) {
        bool journaled = false;
        {
            std::lock_guard lock(mutex_);
            // Asked after the room has taken the frame, because the room may have closed or been
            // given up by then. An append after that would write into streams already dropped, or
            // into those of a room another process runs.
            journaled = hosted_.count(room->id()) != 0;
        }
        // What the seat sent is kept with the room, so a process serving the seat later knows
        // where the player's numbers stand.
        if (journaled) {
            bus_.streams().append(room->id(), bus::inputLane(index), frame.seq,
                                  proto::encodeClientRelay(frame));
        }
    }
    return verdict;
}

// An empty seed means draws that cannot be repeated, which is enough for a room nobody will
// rebuild. A journaled room needs its seed, or a replay would draw differently.
room::RoomContext Lobby::roomContext(bool journal, const std::string& seed) {
    room::RoomContext context{bus_.streams(),
                              scheduler_,
                              words_,
                              results_,
                              seed.empty() ? room::RandomDraw(randomDraw) : seededDraw(seed),
                              [this](const std::string& closedId) { roomClosed(closedId); }};
    context.journal = journal;
    return context;
}

// Makes the room and enters it in rooms_, but does not start it: the caller seats the players
// first. With a directory the seed, both profiles and the bot's seat, -1 for none, are recorded,
// which is what rebuild works from. The record is written before the profiles are moved into the
// room.
std::shared_ptr<room::Room> Lobby::openRoom(std::array<room::SeatProfile, 2> profiles) {
    const std::string id = core::randomHex(kRoomIdBytes);
    const bool journal = directory_ != nullptr;
    const std::string seed = journal ? core::randomHex(kSeedBytes) : std::string();
    if (journal) {
        const int botSeat = profiles[0].bot ? 0 : profiles[1].bot ? 1 : -1;
        directory_->open(
            id, bus::RoomDirectory::RoomRecord{
                    seed, {room::profileText(profiles[0]), room::profileText(profiles[1])}, botSeat});
    }
    auto room = std::make_shared<room::Room>(id, std::move(profiles), roomContext(journal, seed));
    {
        std::lock_guard lock(mutex_);
        rooms_.emplace(id, room);
    }
    bus_.presence().roomOpened(id);
    return room;
}

// Registers a room as run by this process for the bus. remote marks the seats another process
// speaks for. Their last word is set to now, so a new room gives them the whole of kRemoteSilence
// before they count as lost.
void Lobby::host(const std::shared_ptr<room::Room>& room, std::array<bool, 2> remote) {
    const std::string id = room->id();
    auto inputs = std::make_shared<RoomInputs>(
        room, bus_.streams(), scheduler_, [this, id](int seat, const std::string& reason) {
            directory_->mailSeat(id, seat, mailText("close", id, seat, reason));
        });
    {
        std::lock_guard lock(mutex_);
        const auto now = scheduler_.now();
        hosted_[id] = Hosted{room, inputs, remote, {now, now}, std::nullopt};
    }
    // Started last, so that a room closed by its very first input is already in hosted_, where
    // roomClosed finds the inputs and stops them.
    inputs->start();
}

// The caller holds the seat's mutex. The match is told before subscribing, and the subscription
// starts after 0, so the client hears of the room first and then gets its frames from the first
// one on.
void Lobby::seatInRoom(Seat& seat, const std::shared_ptr<room::Room>& room, int index) {
    seat.state = Seat::State::InRoom;
    seat.inviteCode.clear();
    seat.room = room;
    seat.roomSeat = index;
    tell(seat, proto::matchedMessage(room->id()));
    auto connection = seat.connection;
    if (connection) {
        seat.frames = bus_.streams().subscribe(
            room->id(), index, 0,
            [connection, delivered = seat.delivered](std::uint32_t seq, std::string_view frame) {
                delivered->store(seq, std::memory_order_relaxed);
                connection->sendBinary(std::string(frame));
            });
    }
}

// Called in the arriving player's process: first was waiting and takes seat 0, second takes seat
// 1. A waiting player of another process leads to pairAcross.
void Lobby::paired(const bus::Ticket& first, const bus::Ticket& second) {
    if (directory_ && first.node != bus_.node()) {
        pairAcross(first, second);
        return;
    }
    const std::shared_ptr<Seat> waiting = find(first.player);
    const std::shared_ptr<Seat> arriving = find(second.player);
    if (!arriving) {
        return;
    }
    if (!waiting) {
        // The one taken from the queue has gone meanwhile: the arriving player goes on looking.
        std::lock_guard lock(arriving->mutex);
        if (arriving->state == Seat::State::Queued) {
            arriving->state = Seat::State::Lobby;
            quick(arriving);
        } else {
            tell(*arriving, proto::errorMessage("unknown-code", "the invitation's owner has gone"));
        }
        return;
    }
    // Both mutexes are taken in one step, which cannot deadlock with another thread locking the
    // same two seats the other way round.
    std::scoped_lock lock(waiting->mutex, arriving->mutex);
    auto room = openRoom({waiting->profile, arriving->profile});
    if (directory_) {
        // The room is hosted and its seats recorded before the players hear its id, so a resume
        // through another process can find them from the start. The room starts only when both
        // seats are subscribed.
        host(room, {false, false});
        recordSeat(*waiting, room->id(), 0);
        recordSeat(*arriving, room->id(), 1);
    }
    seatInRoom(*waiting, room, 0);
    seatInRoom(*arriving, room, 1);
    core::logLine("room " + room->id() + ": players " + waiting->player + " and " + arriving->player);
    room->start();
    for (const auto& seat : {waiting, arriving}) {
        // A player may have dropped while the match was being made. Its seat is lost from now on,
        // as no later disconnect will report it.
        if (!seat->connection) {
            room->lost(seat->roomSeat, scheduler_.now());
        }
    }
}

// Pairs a player here with one waiting in another process. The room runs here with the arriving
// player in seat 1, and seat 0 counts as lost until the other process answers the "seat" mail:
// "back" when it has seated the player, "gone" when it could not.
void Lobby::pairAcross(const bus::Ticket& waiting, const bus::Ticket& arriving) {
    const std::shared_ptr<Seat> seat = find(arriving.player);
    if (!seat) {
        return;
    }
    std::lock_guard lock(seat->mutex);
    const std::optional<room::SeatProfile> profile = room::profileFromText(waiting.player, waiting.profile);
    if (!profile) {
        core::logLine("match: a ticket of process " + waiting.node +
                      " without a readable profile, passed over");
        if (seat->state == Seat::State::Queued) {
            seat->state = Seat::State::Lobby;
            quick(seat);
        }
        return;
    }
    // The room runs here; the waiting player's process seats it and forwards its frames.
    auto room = openRoom({*profile, seat->profile});
    host(room, {true, false});
    {
        std::lock_guard directoryLock(mutex_);
        // Kept until mail about seat 0 comes in; until then checkHostedSeats sends the request
        // again. It is set before the first mail goes out, so a quick answer finds it there to
        // clear.
        hosted_[room->id()].seating = Seating{waiting.node, waiting.player};
    }
    recordSeat(*seat, room->id(), 1);
    seatInRoom(*seat, room, 1);
    core::logLine("room " + room->id() + ": players " + waiting.player + " (process " + waiting.node +
                  ") and " + seat->player);
    room->start();
    room->lost(0, scheduler_.now());
    if (!seat->connection) {
        room->lost(1, scheduler_.now());
    }
    directory_->mail(waiting.node, mailText("seat", room->id(), 0, waiting.player));
}

void Lobby::botWanted(const bus::Ticket& waiting) {
    const std::shared_ptr<Seat> seat = find(waiting.player);
    if (!seat) {
        return;
    }
    std::lock_guard lock(seat->mutex);
    // The player may have been matched, cancelled or disconnected since the wait for a bot began.
    if (seat->state != Seat::State::Queued || !seat->connection) {
        return;
    }
    // The bot draws from its own randomness, not from the room's seeded sequence. Draws taken from
    // that one would shift the room's, and a replay without this bot would go another way.
    auto bot = std::make_shared<room::Bot>(room::botProfile(randomDraw), randomDraw, scheduler_, words_,
                                           config_.botPace);
    auto room = openRoom({seat->profile, bot->profile()});
    {
        // bots_ holds the bot for as long as the room is here; roomClosed and giveUp take it out.
        std::lock_guard directoryLock(mutex_);
        bots_.emplace(room->id(), bot);
    }
    if (directory_) {
        // Journaled like a room of two people: another process can rebuild it and seat a new bot.
        host(room, {false, false});
        recordSeat(*seat, room->id(), 0);
    }
    seatInRoom(*seat, room, 0);
    core::logLine("room " + room->id() + ": player " + seat->player + " and the bot");
    room->start();
    bot->sit(room, 1, bus_.streams());
}

void Lobby::inviteExpired(const bus::Ticket& owner) {
    if (const std::shared_ptr<Seat> seat = find(owner.player)) {
        std::lock_guard lock(seat->mutex);
        // The invitation may have been used or cancelled just before it ran out; a seat that has
        // moved on keeps its new state.
        if (seat->state == Seat::State::Inviting) {
            seat->state = Seat::State::Lobby;
            seat->inviteCode.clear();
            tell(*seat, proto::expiredMessage());
        }
    }
}

void Lobby::inviteDeclined(const bus::Ticket& owner) {
    if (const std::shared_ptr<Seat> seat = find(owner.player)) {
        std::lock_guard lock(seat->mutex);
        if (seat->state == Seat::State::Inviting) {
            seat->state = Seat::State::Lobby;
            seat->inviteCode.clear();
            tell(*seat, proto::declinedMessage());
        }
    }
}

// A seat without a connection is kept for its player's resume, then forgotten.
void Lobby::holdSeat(const std::shared_ptr<Seat>& seat) {
    // The timer holds a weak pointer, so it does not keep a forgotten seat alive. The connection
    // is looked at again under the lock because a resume can come in when the timer has already
    // fired and can no longer be cancelled.
    seat->hold = scheduler_.after(room::kSeatHold, [this, weak = std::weak_ptr<Seat>(seat)] {
        if (auto held = weak.lock()) {
            std::lock_guard holdLock(held->mutex);
            if (!held->connection) {
                forget(*held);
            }
        }
    });
}

// Ends or holds a seat whose connection is gone. It is held for a resume only if its room is still
// on and the player did not choose to leave; those two paths return early, and the others fall
// through to forget.
void Lobby::disconnected(const std::shared_ptr<Seat>& seat, const net::PlayConnection* connection, bool leave,
                         core::Clock::time_point lastHeard) {
    std::lock_guard lock(seat->mutex);
    if (seat->connection.get() != connection) {
        return;  // a connection the seat has already left for another
    }
    seat->connection.reset();
    seat->frames.cancel();
    bus_.presence().offline(seat->player);
    switch (seat->state) {
        case Seat::State::Queued:
            matchmaker_.cancelQuick(seat->player);
            break;
        case Seat::State::Inviting:
            if (!seat->inviteCode.empty()) {
                matchmaker_.withdraw(seat->inviteCode, seat->player);
            }
            break;
        case Seat::State::InRoom:
            if (seat->remote) {
                const bool ended = seat->remoteEnded->load();
                if (!leave && !ended) {
                    // The silence travels as a length of time, not a time point, so the clocks of
                    // the two processes need not agree. Last heard 2.5 s ago goes out as "2500",
                    // and the room's process takes 2500 ms off its own now.
                    const auto silent =
                        std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.now() - lastHeard);
                    directory_->mailOwner(seat->remoteRoom,
                                          mailText("lost", seat->remoteRoom, seat->roomSeat,
                                                   std::to_string(std::max<long long>(0, silent.count()))));
                    holdSeat(seat);
                    return;
                }
                if (!ended) {
                    directory_->mailOwner(seat->remoteRoom,
                                          mailText("leave", seat->remoteRoom, seat->roomSeat));
                }
                break;
            }
            if (!leave && !seat->room->ended()) {
                seat->room->lost(seat->roomSeat, lastHeard);
                holdSeat(seat);
                return;
            }
            seat->room->leave(seat->roomSeat);
            break;
        case Seat::State::Lobby:
            break;
    }
    forget(*seat);
}

// The caller holds the seat's mutex and also a shared pointer of its own: the maps may hold the
// last other ones, and the seat would be destroyed with its mutex locked.
void Lobby::forget(Seat& seat) {
    seat.state = Seat::State::Lobby;
    seat.room.reset();
    seat.remote = false;
    std::lock_guard lock(mutex_);
    bySecret_.erase(seat.secret);
    byPlayer_.erase(seat.player);
}

// Called by the room through its context when it is over. Inputs exist only for a hosted room, and
// rooms are hosted only with a directory, so directory_ is set in that branch. The inputs are
// stopped after mutex_ is released and before the streams are dropped.
void Lobby::roomClosed(const std::string& id) {
    std::shared_ptr<RoomInputs> inputs;
    {
        std::lock_guard lock(mutex_);
        rooms_.erase(id);
        bots_.erase(id);
        if (const auto it = hosted_.find(id); it != hosted_.end()) {
            inputs = it->second.inputs;
            hosted_.erase(it);
        }
    }
    if (inputs) {
        inputs->stop();
        directory_->close(id);
    }
    bus_.streams().drop(id);
    bus_.presence().roomClosed(id);
}

// "seat" asks this process to seat its waiting player, and "close" to cut off a seat it serves.
// The other kinds are for the room's owner and are dropped if the room is not hosted here.
void Lobby::onMail(const std::string& text) {
    const std::optional<Mail> mail = parseMail(text);
    if (!mail) {
        core::logLine("bus: an unreadable message from another process, dropped");
        return;
    }
    if (mail->kind == "seat") {
        const std::shared_ptr<Seat> seat = find(mail->rest);
        bool seated = false;
        if (seat) {
            std::lock_guard lock(seat->mutex);
            if (seat->state == Seat::State::InRoom && seat->remote && seat->remoteRoom == mail->room) {
                seated = true;  // the room's process asked again: its first word may have been lost
            } else if ((seat->state == Seat::State::Queued || seat->state == Seat::State::Inviting) &&
                       seat->connection) {
                // A new room expects the player's frames from number 1.
                seat->nextIn = 1;
                seatRemote(*seat, mail->room, mail->seat);
                serveSeat(*seat, 0, proto::matchedMessage(mail->room));
                recordSeat(*seat, mail->room, mail->seat);
                seated = true;
            }
        }
        directory_->mailOwner(mail->room, mailText(seated ? "back" : "gone", mail->room, mail->seat));
        return;
    }
    if (mail->kind == "close") {
        const std::vector<std::shared_ptr<Seat>> seats = seatsHere();
        for (const auto& seat : seats) {
            std::lock_guard lock(seat->mutex);
            if (seat->remote && seat->remoteRoom == mail->room && seat->roomSeat == mail->seat &&
                seat->connection) {
                seat->connection->close(proto::kClosePolicy, mail->rest);
            }
        }
        return;
    }
    std::shared_ptr<room::Room> room;
    {
        std::lock_guard lock(mutex_);
        const auto it = hosted_.find(mail->room);
        if (it == hosted_.end()) {
            return;
        }
        room = it->second.room;
        // "back" is also the regular sign of life from checkRemoteSeats, so it renews the time
        // that checkHostedSeats measures silence from.
        if (mail->kind == "back") {
            it->second.remote[static_cast<std::size_t>(mail->seat)] = true;
            it->second.heard[static_cast<std::size_t>(mail->seat)] = scheduler_.now();
        }
        if (mail->seat == 0) {
            it->second.seating.reset();  // the waiting player's process answered
        }
    }
    if (mail->kind == "back") {
        room->back(mail->seat);
    } else if (mail->kind == "lost") {
        // Text that is no number reads as 0, and a negative one is raised to 0, so the loss is not
        // dated in the future.
        const long long silent = std::strtoll(mail->rest.c_str(), nullptr, 10);
        room->lost(mail->seat, scheduler_.now() - std::chrono::milliseconds(std::max(0LL, silent)));
    } else if (mail->kind == "leave" || mail->kind == "gone") {
        room->leave(mail->seat);
    }
}

// The next round is armed after the checks, so rounds do not pile up when one takes long.
void Lobby::tick() {
    checkRemoteSeats();
    checkHostedSeats();
    std::lock_guard lock(mutex_);
    ticker_ = scheduler_.after(kRoomCheckEvery, [this] { tick(); });
}

// A copy of the list, so callers can lock the seats one by one with mutex_ released.
std::vector<std::shared_ptr<Seat>> Lobby::seatsHere() const {
    std::vector<std::shared_ptr<Seat>> seats;
    std::lock_guard lock(mutex_);
    seats.reserve(byPlayer_.size());
    for (const auto& [player, seat] : byPlayer_) {
        seats.push_back(seat);
    }
    return seats;
}

// For a connected seat in a room run elsewhere, claims the room in each round. If the owner is
// still there, it gets a "back" as a sign of life. If the claim takes the room over, it is rebuilt
// here first and then gets that "back", which ends the seat's time as lost.
void Lobby::checkRemoteSeats() {
    const std::vector<std::shared_ptr<Seat>> seats = seatsHere();
    for (const auto& seat : seats) {
        std::string room;
        int index = 0;
        {
            std::lock_guard lock(seat->mutex);
            if (!seat->remote || seat->state != Seat::State::InRoom || !seat->connection ||
                seat->remoteEnded->load()) {
                continue;
            }
            room = seat->remoteRoom;
            index = seat->roomSeat;
        }
        directory_->claim(room, [this, room, index](bus::RoomDirectory::Claim claim) {
            auto still = [this, room, index] { directory_->mailOwner(room, mailText("back", room, index)); };
            if (claim.takenOver) {
                rebuild(room, *claim.takenOver, still);
            } else if (claim.owner != bus::RoomDirectory::Claim::Owner::Gone) {
                still();
            }
        });
    }
}

// Collects under mutex_ and acts after releasing it, because a room that closes as a result comes
// back through roomClosed, which locks mutex_. A silent seat is reported in each round with the
// same time, its last word, until a "back" renews it.
void Lobby::checkHostedSeats() {
    std::vector<std::pair<std::shared_ptr<room::Room>, std::pair<int, core::Clock::time_point>>> silent;
    std::vector<std::pair<std::string, Seating>> unanswered;
    {
        std::lock_guard lock(mutex_);
        const auto now = scheduler_.now();
        for (const auto& [id, hosted] : hosted_) {
            if (hosted.seating) {
                unanswered.emplace_back(id, *hosted.seating);
            }
            for (int seat = 0; seat < bus::kSeatLanes; ++seat) {
                const auto heard = hosted.heard[static_cast<std::size_t>(seat)];
                if (hosted.remote[static_cast<std::size_t>(seat)] && now - heard > kRemoteSilence) {
                    silent.push_back({hosted.room, {seat, heard}});
                }
            }
        }
    }
    // A seat whose process stopped speaking for it is lost from its last word on.
    for (const auto& [room, seat] : silent) {
        room->lost(seat.first, seat.second);
    }
    // Messages between processes can be lost (a subscriber connection made again): asked again.
    for (const auto& [room, seating] : unanswered) {
        directory_->mail(seating.node, mailText("seat", room, 0, seating.player));
    }
}

// Brings a room of a gone process back to life here: a new Room with the recorded seed and
// profiles replays the whole journal, drawing the same values in the same order. then also runs
// when the journal cannot be read, so it must not count on the room being here.
void Lobby::rebuild(const std::string& id, const bus::RoomDirectory::RoomRecord& record,
                    std::function<void()> then) {
    {
        std::lock_guard lock(mutex_);
        if (rooms_.count(id) != 0) {
            then();
            return;
        }
    }
    bus_.streams().read(
        id, bus::kJournalLane, 0,
        [this, id, record, then = std::move(then)](std::optional<bus::RoomStreams::Entries> journal) {
            if (!journal) {
                core::logLine("room " + id + ": its journal cannot be read, not taken over");
                then();
                return;
            }
            std::array<room::SeatProfile, 2> profiles;
            for (int seat = 0; seat < bus::kSeatLanes; ++seat) {
                // The room's record holds no player ids, hence the empty one. The bot flag is set
                // from botSeat; with -1 neither seat gets it.
                profiles[static_cast<std::size_t>(seat)] =
                    room::profileFromText("", record.profiles[static_cast<std::size_t>(seat)])
                        .value_or(room::SeatProfile{});
                profiles[static_cast<std::size_t>(seat)].bot = seat == record.botSeat;
            }
            // Copied now because the profiles are moved into the room on the next step, and the
            // bot is made only after the replay.
            const room::SeatProfile botCard = record.botSeat >= 0
                                                  ? profiles[static_cast<std::size_t>(record.botSeat)]
                                                  : room::SeatProfile{};
            auto room = std::make_shared<room::Room>(id, std::move(profiles), roomContext(true, record.seed));
            {
                std::lock_guard lock(mutex_);
                // Both seats of a room can ask for it while the journal is being read. The first
                // to enter it in rooms_ goes on; a second Room under the same id would play
                // against it on the same streams.
                if (!rooms_.emplace(id, room).second) {
                    then();
                    return;
                }
            }
            bus_.presence().roomOpened(id);
            std::vector<std::string> entries;
            for (auto& [seq, entry] : *journal) {
                entries.push_back(std::move(entry));
            }
            const std::vector<room::Room::Exchange> history = room->replay(entries, record.botSeat);
            // A person's seat counts as lost until its process speaks for it; the bot's is served here.
            std::array<bool, 2> remote{};
            for (int seat = 0; seat < bus::kSeatLanes; ++seat) {
                if (seat != record.botSeat) {
                    remote[static_cast<std::size_t>(seat)] = true;
                    room->lost(seat, scheduler_.now());
                }
            }
            // A journal may end with the game over, and such a room needs no bot. Otherwise the
            // new bot gets the replayed exchanges to pick up from.
            if (record.botSeat >= 0 && !room->ended()) {
                auto bot =
                    std::make_shared<room::Bot>(botCard, randomDraw, scheduler_, words_, config_.botPace);
                {
                    std::lock_guard lock(mutex_);
                    bots_[id] = bot;
                }
                bot->resume(room, record.botSeat, bus_.streams(), history);
            }
            // Comes after the replay, so that the players' waiting frames reach a room that is up
            // to date; let in earlier, they would land ahead of events that came before them.
            host(room, remote);
            core::logLine("room " + id + ": taken over from its gone process, " +
                          std::to_string(entries.size()) + " events replayed" +
                          (record.botSeat >= 0 ? ", the bot seated again" : ""));
            then();
        });
}

}  // namespace drelvan::play
