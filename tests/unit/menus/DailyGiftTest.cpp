// DailyGiftTest.cpp: the day stamp the daily gift is keyed on, across the whole range a phone's
// clock can show, also where time_t has 32 bits (armhf, 32-bit Android).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "menus/DailyGift.h"

namespace {

// Runs a case in a fixed time zone and puts the caller's back.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~InTimeZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(DailyGift, TheStampIsTheDateInUtcBeforeAndAfter2038) {
    InTimeZone utc("UTC");
    struct Case {
        int64_t unixSeconds;
        int stamp;
    };
    const Case cases[] = {
        {0, 19700101},          {1700000000, 20231114}, {2147483647, 20380119},  // the last second a 32-bit
                                                                                 // time_t holds
        {2147483648, 20380119}, {2147558400, 20380120}, {2240611200, 20410101}, {2551184000, 20501104},
        {4107542399, 21000228},  // the last day the 28-year calendar cycle still matches
        {-1, 19691231},
    };
    for (const Case& c : cases) EXPECT_EQ(dailyStamp(c.unixSeconds), c.stamp) << c.unixSeconds;
}

TEST(DailyGift, TheStampFollowsTheLocalZoneAcrossTheDateLine) {
    InTimeZone tokyo("JST-9");
    EXPECT_EQ(dailyStamp(2240611200 - 9 * 3600 - 1), 20401231);
    EXPECT_EQ(dailyStamp(2240611200 - 9 * 3600), 20410101);
}

TEST(DailyGift, ClocksPastAnyCalendarGiveNoDay) {
    InTimeZone utc("UTC");
    EXPECT_EQ(dailyStamp(INT64_MAX), 0);
    EXPECT_EQ(dailyStamp(1000000000000000000), 0);
    EXPECT_EQ(dailyStamp(INT64_MIN), 0);
}

}  // namespace
