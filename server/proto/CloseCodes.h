// CloseCodes.h: the WebSocket close codes of the play socket.
#pragma once

#include <cstdint>

namespace drelvan::proto {

inline constexpr std::uint16_t kCloseNormal = 1000;
inline constexpr std::uint16_t kCloseGoingAway = 1001;
inline constexpr std::uint16_t kClosePolicy = 1008;
inline constexpr std::uint16_t kCloseTooBig = 1009;
inline constexpr std::uint16_t kCloseHandshakeTimeout = 4000;
inline constexpr std::uint16_t kCloseRateLimited = 4001;
inline constexpr std::uint16_t kCloseTooSlow = 4002;

}  // namespace drelvan::proto
