// Seat.h: a player from hello until it leaves: who it is, what it waits for, its room, and the
// connection it has now (a seat outlives a lost connection until it resumes or its hold ends).
#pragma once

#include <atomic>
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
    std::string secretHash;            // finds the seat in the room directory of a shared bus
    std::shared_ptr<room::Room> room;  // set while the room runs here and takes this seat's frames directly
    int roomSeat = 0;
    // A seat whose frames reach its room through the seat's input stream (the room runs in another
    // process, or was rebuilt here): its room's id, the next number the player must send, and
    // whether the room's 'j' came (the room has ended).
    bool remote = false;
    std::string remoteRoom;
    std::uint32_t nextIn = 1;
    std::shared_ptr<std::atomic<bool>> remoteEnded;
    bus::Subscription frames;
    // The last of the room's numbers handed to the connection (so a seat can be served anew from there).
    std::shared_ptr<std::atomic<std::uint32_t>> delivered = std::make_shared<std::atomic<std::uint32_t>>(0);
    core::TimerHandle hold;
};

}  // namespace drelvan::play
