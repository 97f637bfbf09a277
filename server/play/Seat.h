// Seat.h: a player from hello until it leaves: who it is, what it waits for, its room, and the
// connection it has now (a seat outlives a lost connection until it resumes or its hold ends).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "bus/Bus.h"
#include "core/Scheduler.h"
#include "net/PlaySocket.h"
#include "room/Room.h"

namespace drelvan::play {

struct Seat {
    enum class State { Lobby, Queued, Inviting, InRoom };

    // Recursive: pairing locks both seats while the arriving one may already hold its own.
    std::recursive_mutex mutex;
    std::string secret;  // only this resumes the seat; never logged
    std::string player;  // public id in tickets and logs
    room::SeatProfile profile;
    std::shared_ptr<net::PlayConnection> connection;  // null while lost
    State state = State::Lobby;
    std::string inviteCode;
    int unknownCodes = 0;
    std::shared_ptr<room::Room> room;
    int roomSeat = 0;
    bus::Subscription frames;
    core::TimerHandle hold;
};

}  // namespace drelvan::play
