// RedisKeys.h: the names of everything the Redis back end keeps (docs/server.md lists them).
#pragma once

#include <string>

#include "bus/Bus.h"

namespace drelvan::bus::keys {

inline const std::string kPlayersOnline = "drelvan:presence:players";
inline const std::string kRoomsPlaying = "drelvan:presence:rooms";
inline const std::string kQueue = "drelvan:queue";
inline const std::string kQueueTickets = "drelvan:queue:tickets";
inline const std::string kNodePrefix = "drelvan:node:";
inline const std::string kRoomPrefix = "drelvan:room:";
inline const std::string kSeatPrefix = "drelvan:seat:";

inline std::string invite(const std::string& code) { return "drelvan:invite:" + code; }
// A live process's key, and the channel of the messages sent to it.
inline std::string node(const std::string& node) { return kNodePrefix + node; }
// Also the channel on which its new frames are published.
inline std::string stream(const std::string& room, int lane) {
    if (lane == kJournalLane) {
        return kRoomPrefix + room + ":journal";
    }
    if (lane >= inputLane(0) && lane < inputLane(kSeatLanes)) {
        return kRoomPrefix + room + ":in" + std::to_string(lane - inputLane(0));
    }
    return kRoomPrefix + room + ":" + std::to_string(lane);
}
inline std::string room(const std::string& room) { return kRoomPrefix + room; }
inline std::string roomOwner(const std::string& room) { return kRoomPrefix + room + ":owner"; }
inline std::string seat(const std::string& secretHash) { return kSeatPrefix + secretHash; }

}  // namespace drelvan::bus::keys
