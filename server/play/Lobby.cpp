#include "play/Lobby.h"

#include "core/Log.h"
#include "core/Secrets.h"
#include "play/PlayLimits.h"
#include "proto/CloseCodes.h"
#include "proto/Limits.h"
#include "room/RoomLimits.h"

namespace drelvan::play {

namespace {

unsigned randomDraw(unsigned bound) { return core::randomBelow(bound); }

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

Lobby::Lobby(core::Scheduler& scheduler, bus::Bus& bus, const room::WordBank& words,
             const room::VersusResults& results, LobbyConfig config)
    : scheduler_(scheduler),
      bus_(bus),
      words_(words),
      results_(results),
      config_(config),
      matchmaker_(bus, scheduler, match::MatchConfig{config.bot, config.botAfter, config.inviteLifetime},
                  *this) {}

Lobby::~Lobby() = default;

void Lobby::tell(Seat& seat, std::string text) {
    if (seat.connection) {
        seat.connection->sendText(std::move(text));
    }
}

bus::Ticket Lobby::ticketOf(const Seat& seat) const { return bus::Ticket{seat.player, bus_.node()}; }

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

std::shared_ptr<Seat> Lobby::hello(const proto::Hello& hello,
                                   const std::shared_ptr<net::PlayConnection>& connection) {
    auto seat = std::make_shared<Seat>();
    seat->secret = core::randomHex(proto::kSeatSecretBytes);
    seat->player = core::randomHex(kPlayerIdBytes);
    seat->profile.player = seat->player;
    seat->profile.card = proto::Opponent{hello.wins, hello.losses, hello.nation, hello.name};
    seat->profile.servicesToken = hello.token;
    seat->connection = connection;
    {
        std::lock_guard lock(mutex_);
        bySecret_.emplace(seat->secret, seat);
        byPlayer_.emplace(seat->player, seat);
    }
    bus_.presence().online(ticketOf(*seat));
    connection->sendText(proto::welcomeMessage(seat->secret));
    return seat;
}

std::shared_ptr<Seat> Lobby::resume(const proto::Resume& resume,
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
    if (seat->state != Seat::State::InRoom || seat->room->id() != resume.room ||
        resume.last > seat->room->sent(seat->roomSeat)) {
        return nullptr;
    }
    if (seat->connection) {
        // The old connection has not noticed its loss yet: it gives way to the new one.
        seat->connection->close(proto::kClosePolicy, "seat resumed on another connection");
    }
    seat->frames.cancel();
    seat->hold.cancel();
    seat->connection = connection;
    connection->sendText(proto::resumedMessage(resume.room, seat->room->got(seat->roomSeat)));
    seat->frames = bus_.streams().subscribe(
        seat->room->id(), seat->roomSeat, resume.last,
        [connection](std::uint32_t, const std::string& frame) { connection->sendBinary(frame); });
    seat->room->back(seat->roomSeat);
    bus_.presence().online(ticketOf(*seat));
    return seat;
}

bool Lobby::leaveEndedRoom(Seat& seat) {
    if (seat.state != Seat::State::InRoom) {
        return true;
    }
    if (!seat.room->ended()) {
        return false;
    }
    seat.frames.cancel();
    seat.room.reset();
    seat.state = Seat::State::Lobby;
    return true;
}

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
    matchmaker_.quick(ticketOf(*seat), [this, seat](bool queued) {
        std::lock_guard answerLock(seat->mutex);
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
        if (!seat->inviteCode.empty()) {
            matchmaker_.withdraw(seat->inviteCode, seat->player);
        }
        seat->inviteCode.clear();
        seat->state = Seat::State::Lobby;
    }
}

void Lobby::unknownCode(Seat& seat) {
    tell(seat, proto::errorMessage("unknown-code", "no such invitation, or it expired"));
    // Codes are short: a connection guessing them is cut off.
    if (++seat.unknownCodes >= kMaxUnknownCodes && seat.connection) {
        seat.connection->close(proto::kClosePolicy, "too many unknown invitation codes");
    }
}

void Lobby::join(const std::shared_ptr<Seat>& seat, const std::string& code) {
    std::lock_guard lock(seat->mutex);
    if (refuseBusy(*seat)) {
        return;
    }
    if (!wellFormedCode(code)) {
        unknownCode(*seat);
        return;
    }
    matchmaker_.join(ticketOf(*seat), code, [this, seat](match::Matchmaker::Join outcome) {
        std::lock_guard answerLock(seat->mutex);
        if (outcome == match::Matchmaker::Join::Own) {
            tell(*seat, proto::errorMessage("own-code", "that is your own invitation"));
        } else if (outcome == match::Matchmaker::Join::Unknown) {
            unknownCode(*seat);
        }
    });
}

void Lobby::decline(const std::shared_ptr<Seat>& seat, const std::string& code) {
    std::lock_guard lock(seat->mutex);
    if (!wellFormedCode(code)) {
        unknownCode(*seat);
        return;
    }
    matchmaker_.decline(seat->player, code, [this, seat](bool found) {
        if (!found) {
            std::lock_guard answerLock(seat->mutex);
            unknownCode(*seat);
        }
    });
}

room::Room::Verdict Lobby::relay(const std::shared_ptr<Seat>& seat, const proto::ClientRelay& frame) {
    std::shared_ptr<room::Room> room;
    int index = 0;
    {
        std::lock_guard lock(seat->mutex);
        if (seat->state != Seat::State::InRoom) {
            return room::Room::Verdict{false, "a relay frame for a room the sender is not in"};
        }
        room = seat->room;
        index = seat->roomSeat;
    }
    return room->relay(index, frame);
}

std::shared_ptr<room::Room> Lobby::openRoom(std::array<room::SeatProfile, 2> profiles) {
    const std::string id = core::randomHex(kRoomIdBytes);
    room::RoomContext context{bus_.streams(), scheduler_,
                              words_,         results_,
                              randomDraw,     [this](const std::string& closedId) { roomClosed(closedId); }};
    auto room = std::make_shared<room::Room>(id, std::move(profiles), std::move(context));
    {
        std::lock_guard lock(mutex_);
        rooms_.emplace(id, room);
    }
    bus_.presence().roomOpened(id);
    return room;
}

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
            [connection](std::uint32_t, const std::string& frame) { connection->sendBinary(frame); });
    }
}

void Lobby::paired(const bus::Ticket& first, const bus::Ticket& second) {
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
    std::scoped_lock lock(waiting->mutex, arriving->mutex);
    auto room = openRoom({waiting->profile, arriving->profile});
    seatInRoom(*waiting, room, 0);
    seatInRoom(*arriving, room, 1);
    core::logLine("room " + room->id() + ": players " + waiting->player + " and " + arriving->player);
    room->start();
    for (const auto& seat : {waiting, arriving}) {
        if (!seat->connection) {
            room->lost(seat->roomSeat, scheduler_.now());
        }
    }
}

void Lobby::botWanted(const bus::Ticket& waiting) {
    const std::shared_ptr<Seat> seat = find(waiting.player);
    if (!seat) {
        return;
    }
    std::lock_guard lock(seat->mutex);
    if (seat->state != Seat::State::Queued || !seat->connection) {
        return;
    }
    auto bot = std::make_shared<room::Bot>(room::botProfile(randomDraw), randomDraw, scheduler_, words_,
                                           config_.botPace);
    auto room = openRoom({seat->profile, bot->profile()});
    {
        std::lock_guard directoryLock(mutex_);
        bots_.emplace(room->id(), bot);
    }
    seatInRoom(*seat, room, 0);
    core::logLine("room " + room->id() + ": player " + seat->player + " and the bot");
    room->start();
    bot->sit(room, 1, bus_.streams());
}

void Lobby::inviteExpired(const bus::Ticket& owner) {
    if (const std::shared_ptr<Seat> seat = find(owner.player)) {
        std::lock_guard lock(seat->mutex);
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
            if (!leave && !seat->room->ended()) {
                seat->room->lost(seat->roomSeat, lastHeard);
                seat->hold = scheduler_.after(room::kSeatHold, [this, weak = std::weak_ptr<Seat>(seat)] {
                    if (auto held = weak.lock()) {
                        std::lock_guard holdLock(held->mutex);
                        if (!held->connection) {
                            forget(*held);
                        }
                    }
                });
                return;
            }
            seat->room->leave(seat->roomSeat);
            break;
        case Seat::State::Lobby:
            break;
    }
    forget(*seat);
}

void Lobby::forget(Seat& seat) {
    seat.state = Seat::State::Lobby;
    seat.room.reset();
    std::lock_guard lock(mutex_);
    bySecret_.erase(seat.secret);
    byPlayer_.erase(seat.player);
}

void Lobby::roomClosed(const std::string& id) {
    {
        std::lock_guard lock(mutex_);
        rooms_.erase(id);
        bots_.erase(id);
    }
    bus_.streams().drop(id);
    bus_.presence().roomClosed(id);
}

}  // namespace drelvan::play
