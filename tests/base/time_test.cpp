// CRZTime: arithmetic conversion, comparison, normalisation and text form.
#include <ctime>

#include <gtest/gtest.h>

#include "RZBase/RZTime.h"

namespace {

CRZTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    CRZTime t;
    t.SetYear(y);
    t.SetMonth(mo);
    t.SetDay(d);
    t.SetHour(h);
    t.SetMinute(mi);
    t.SetSecond(s);
    t.SetMillisecond(ms);
    return t;
}

}  // namespace

TEST(Time, MillisecondsSinceEpoch) {
    EXPECT_EQ(Make(1970, 1, 1).ToMilliseconds(), 0);
    EXPECT_EQ(Make(1970, 1, 2, 0, 0, 0, 5).ToMilliseconds(), 86400005);
    EXPECT_EQ(Make(2000, 3, 1).ToMilliseconds(), 951868800000LL);  // after a leap day
    EXPECT_EQ(Make(2024, 12, 31, 23, 59, 59, 999).ToMilliseconds(), 1735689599999LL);
    EXPECT_EQ(Make(1969, 12, 31, 23, 59, 59).ToMilliseconds(), -1000);
    // month 0 and day 0 count as 1
    EXPECT_EQ(Make(1970, 0, 0).ToMilliseconds(), 0);
    // fields beyond their ranges add up
    EXPECT_EQ(Make(1970, 1, 1, 25).ToMilliseconds(), 25LL * 3600000);
    EXPECT_EQ(Make(1970, 13, 1).ToMilliseconds(), Make(1971, 1, 1).ToMilliseconds());
    EXPECT_EQ(Make(2023, 2, 29).ToMilliseconds(), Make(2023, 3, 1).ToMilliseconds());
}

TEST(Time, Comparisons) {
    CRZTime start = Make(1970, 1, 1, 10, 0, 0), end = Make(1970, 1, 1, 10, 0, 0);
    EXPECT_TRUE(start >= end);
    EXPECT_FALSE(start < end);
    end.SetSecond(1);
    EXPECT_FALSE(start >= end);
    EXPECT_TRUE(start < end);
    EXPECT_TRUE(Make(1970, 1, 1, 23, 59, 59) < Make(1970, 1, 1, 24, 0, 0));
    EXPECT_TRUE(CRZTime() < Make(1970, 1, 1));  // an empty time is year 0
}

TEST(Time, AddNormalises) {
    CRZTime t = Make(2023, 12, 31, 23, 59, 30);
    t.Add(45 * 1000);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 1);
    EXPECT_EQ(t.GetHour(), 0);
    EXPECT_EQ(t.GetMinute(), 0);
    EXPECT_EQ(t.GetSecond(), 15);
    t = Make(2024, 3, 1);
    t.Add(-1);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetMillisecond(), 999);
    t = Make(1970, 1, 1, 30);  // 30 hours
    t.Add(0);
    EXPECT_EQ(t.GetDay(), 2);
    EXPECT_EQ(t.GetHour(), 6);
}

TEST(Time, Iso8601) {
    CRZString text("old");
    Make(2024, 5, 7, 8, 9, 3).BuildISO8601(text);
    EXPECT_EQ(text, "2024-05-07T08:09:03");
    Make(2024, 5, 7, 8, 9, 3, 42).BuildISO8601(text);
    EXPECT_EQ(text, "2024-05-07T08:09:03.042");
}

TEST(Time, CurrentLocalTime) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    CRZTime t;
    t.FillCurrentTime();
    EXPECT_EQ(t.GetYear(), local.tm_year + 1900);
    EXPECT_GE(t.GetMonth(), 1);
    EXPECT_LE(t.GetMonth(), 12);
    EXPECT_GE(t.GetMillisecond(), 0);
    EXPECT_LT(t.GetMillisecond(), 1000);
    // the fields are local time: they match the C library's local time of now
    CRZTime ref = Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
    EXPECT_LE(ref.ToMilliseconds(), t.ToMilliseconds() + 1000);
    EXPECT_GE(ref.ToMilliseconds() + 3000, t.ToMilliseconds());
}
