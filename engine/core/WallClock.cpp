// WallClock.cpp
#include "engine/core/WallClock.h"

#include <atomic>
#include <chrono>

namespace eng {
namespace {
// Combines the system clock, or a frozen time in its place, with an adjustable offset held in
// atomics.
std::atomic<int64_t> g_offset{0};
std::atomic<bool> g_frozen{false};
std::atomic<int64_t> g_frozenAt{0};
}  // namespace

int64_t WallClock::nowMillis() {
    if (g_frozen) return g_frozenAt + g_offset;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count() + g_offset;
}

void WallClock::advance(int64_t millis) { g_offset += millis; }

// Drops earlier offsets, but later advances still count: freezeAt(1000) and then advance(500)
// reads 1500.
void WallClock::freezeAt(int64_t millis) {
    g_offset = 0;
    g_frozenAt = millis;
    g_frozen = true;
}

// The offset stays, so advances made while frozen carry over to the running clock.
void WallClock::unfreeze() { g_frozen = false; }

void WallClock::reset() {
    g_frozen = false;
    g_offset = 0;
}

}  // namespace eng
