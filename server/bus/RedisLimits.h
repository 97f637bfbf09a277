// RedisLimits.h: the bounds and times of the Redis back end.
#pragma once

#include <chrono>
#include <cstddef>

namespace drelvan::bus {

using namespace std::chrono_literals;

// Commands queued on one connection before further ones fail at once.
inline constexpr std::size_t kRedisMaxWaiting = 200000;
// Bytes read from the socket at a time.
inline constexpr std::size_t kRedisReadChunk = 64 * 1024;
// Pause before connecting again after a loss, doubled up to the cap.
inline constexpr auto kRedisRetryFirst = 100ms;
inline constexpr auto kRedisRetryCap = 2000ms;

// A process renews its live key this often; it expires kNodeLifetime after the process stopped
// renewing it, and then its rooms are taken over and its waiting players dropped from the queue.
inline constexpr auto kNodeBeat = 1s;
inline constexpr auto kNodeLifetime = 5s;
// The shared queue expires this long after the last process renewed it.
inline constexpr auto kQueueLifetime = 10s;
// A room's record, owner and seats live this long unless the room closes first.
inline constexpr auto kRoomLifetime = 2h;
// Presence entries are renewed every kPresenceRenew and vanish kPresenceLifetime after the last.
inline constexpr auto kPresenceRenew = 10s;
inline constexpr auto kPresenceLifetime = 30s;
// Members renewed in one command.
inline constexpr std::size_t kPresenceBatch = 1000;
// A room stream lives this long after its last frame when its room never dropped it.
inline constexpr auto kRoomStreamLifetime = 2h;
// Channels subscribed in one command.
inline constexpr std::size_t kSubscribeBatch = 1000;
// How often streams check for frames to send again and reads to retry.
inline constexpr auto kRepairTick = 250ms;
// How long a starting process waits for Redis before giving up.
inline constexpr auto kRedisStartWait = 5s;
// Frames read back from a stream in one request.
inline constexpr std::size_t kStreamPage = 256;
// Frames a process holds for Redis while it is away, over every stream.
inline constexpr std::size_t kMaxUnsentFrames = 100000;

}  // namespace drelvan::bus
