// DailyGift.cpp
#include "menus/DailyGift.h"

#include <ctime>
#include <limits>

#include "engine/core/WallClock.h"

namespace {

// Where time_t has 32 bits (32-bit Android, armhf) the clock runs past it in 2038. From 1901 to 2099
// the calendar repeats every 28 years (7 leap days: whole weeks), so such a date is read in the
// cycle time_t can hold and the years are added back.
constexpr int64_t kCycleSeconds = 10227LL * 86400;
constexpr int64_t kCycleYears = 28;

}  // namespace

int dailyStamp(int64_t unixSeconds) {
    constexpr int64_t timeMax = std::numeric_limits<std::time_t>::max();
    constexpr int64_t timeMin = std::numeric_limits<std::time_t>::min();
    int64_t cycles = 0;
    if (unixSeconds > timeMax) cycles = (unixSeconds - timeMax - 1) / kCycleSeconds + 1;
    if (unixSeconds < timeMin) cycles = -((timeMin - unixSeconds - 1) / kCycleSeconds + 1);
    std::time_t when = static_cast<std::time_t>(unixSeconds - cycles * kCycleSeconds);
    std::tm local{};
    if (!localtime_r(&when, &local)) return 0;
    int64_t year = local.tm_year + 1900LL + cycles * kCycleYears;
    int64_t stamp = year * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    if (stamp > std::numeric_limits<int>::max() || stamp < std::numeric_limits<int>::min()) return 0;
    return static_cast<int>(stamp);
}

int todayStamp() { return dailyStamp(eng::WallClock::nowSeconds()); }
