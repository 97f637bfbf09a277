// DailyGift.cpp
#include "menus/DailyGift.h"

#include <ctime>

#include "engine/core/WallClock.h"

int dailyStamp(int64_t unixSeconds) {
    std::time_t when = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&when, &local)) return 0;
    return local.tm_year * 10000 + local.tm_mon * 100 + local.tm_mday + 19000100;
}

int todayStamp() { return dailyStamp(eng::WallClock::nowSeconds()); }
