// RoomLimits.h: the room's time rules and bounds.
#pragma once

#include <chrono>
#include <cstdint>

namespace drelvan::room {

using namespace std::chrono_literals;

// A seat whose connection was lost is reported to the other player as left this long after the
// last frame heard from it: within 10 s of a kill (clients ping every few seconds) or of silence
// (a connection silent for 8 s is lost).
inline constexpr auto kLostGrace = 9s;
// A finished room, and a lost seat, stay readable this long for a late resume.
inline constexpr auto kSeatHold = 60s;
// The games' own turn clock; the room allows a little more before it calls the round timed out
// (the games start their clocks later than the room does).
inline constexpr auto kTurnTime = 30s;
inline constexpr auto kTurnSlack = 5s;
// Frames one seat may receive in one room; a room past this ends.
inline constexpr std::uint32_t kMaxFramesPerSeat = 20000;

}  // namespace drelvan::room
