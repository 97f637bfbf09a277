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

}  // namespace drelvan::play
