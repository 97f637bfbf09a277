// DailyGift.h: the calendar day the daily gift is keyed on.
#pragma once

#include <cstdint>

// The local date of a Unix time as the number YYYYMMDD.
int dailyStamp(int64_t unixSeconds);
// Today's stamp, from the game's wall clock.
int todayStamp();
