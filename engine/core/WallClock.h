// WallClock.h: the time of day the game reads. Tests and headless scripts move or freeze it, so
// rules that depend on real time (refills, daily gifts, intervals) run without sleeping.
#pragma once

#include <cstdint>

namespace eng {

class WallClock {
public:
    // Milliseconds since the Unix epoch, plus the offset; or the frozen value.
    static int64_t nowMillis();
    static int64_t nowSeconds() { return nowMillis() / 1000; }
    static void advance(int64_t millis);
    static void freezeAt(int64_t millis);
    static void unfreeze();
    static void reset();
};

}  // namespace eng
