// PlayLimits.h: bounds of the play protocol above the network.
#pragma once

#include <chrono>

namespace drelvan::play {

using namespace std::chrono_literals;

// The first frame (hello or resume) must come this soon after the upgrade.
inline constexpr auto kHelloTimeout = 10s;
// Unknown invitation codes one connection may try before it is closed.
inline constexpr int kMaxUnknownCodes = 10;
// Public player ids and room ids: random bytes, as hex.
inline constexpr std::size_t kPlayerIdBytes = 8;
inline constexpr std::size_t kRoomIdBytes = 8;

// With a shared bus: how often a process checks the rooms of the seats it serves for another
// (taking over one whose process is gone) and tells the room's process the seat is still there,
// and how long a room's process waits for that word before it counts the seat as lost.
inline constexpr auto kRoomCheckEvery = 1s;
inline constexpr auto kRemoteSilence = 3s;

}  // namespace drelvan::play
