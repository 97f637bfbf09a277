// NetLimits.h: every bound and time-out of the listener.
#pragma once

#include <chrono>
#include <cstddef>

namespace drelvan::net {

using namespace std::chrono_literals;

inline constexpr std::size_t kMaxHttpHeaderBytes = 8 * 1024;
inline constexpr std::size_t kMaxHttpBodyBytes = 64 * 1024;
// A request (or a WebSocket upgrade, or a TLS handshake) must arrive whole within this time.
inline constexpr auto kHttpRequestTimeout = 10s;
inline constexpr auto kHttpWriteTimeout = 10s;
// A play connection that sends nothing (no frame, no ping) this long is lost.
inline constexpr auto kSilenceTimeout = 8s;
// A close handshake that gets no answer ends the connection after this time.
inline constexpr auto kCloseTimeout = 2s;
// Frames a play connection may send: a burst, refilled at a steady rate a second.
inline constexpr double kRateBurst = 60;
inline constexpr double kRatePerSecond = 30;
// Frames waiting to be written to one connection; more means the peer does not read.
inline constexpr std::size_t kMaxQueuedFrames = 1024;
inline constexpr int kListenBacklog = 4096;
// Out of file descriptors, the listener waits this long before accepting again.
inline constexpr auto kAcceptRetryDelay = 100ms;
inline constexpr std::size_t kBlockingWorkers = 4;
// On shutdown, connections get this long to finish their close handshakes.
inline constexpr auto kShutdownGrace = 2s;

}  // namespace drelvan::net
