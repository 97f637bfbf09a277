// RedisKeys.h: the names of everything the Redis back end keeps (docs/server.md lists them).
#pragma once

#include <string>

namespace drelvan::bus::keys {

inline const std::string kPlayersOnline = "drelvan:presence:players";
inline const std::string kRoomsPlaying = "drelvan:presence:rooms";

inline std::string invite(const std::string& code) { return "drelvan:invite:" + code; }
inline std::string queue(const std::string& node) { return "drelvan:queue:" + node; }
inline std::string queueTickets(const std::string& node) { return "drelvan:queue:" + node + ":tickets"; }
// Also the channel on which its new frames are published.
inline std::string stream(const std::string& room, int seat) {
    return "drelvan:room:" + room + ":" + std::to_string(seat);
}

}  // namespace drelvan::bus::keys
