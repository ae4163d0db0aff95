/*
 * Checks the date and time functions against values the C library computes in the same local time
 * zone, so the expected numbers don't depend on where the tests run. A parsed date must equal
 * local midnight of that day, and a parsed clock time must equal that time on the current day.
 * Both helpers end in mktime, and the text checks feed its results back through the formatter.
 */
#include "core/util_dates.h"

#include <gtest/gtest.h>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Seconds since 1970 of a local date and time.
long long local_time(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so 2026-03-07 is stored as 126, 2, 7.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies; the zero from the
    // initialiser would claim standard time and move summer dates by an hour.
    t.tm_isdst = -1;
    return (long long)mktime(&t);
}

long long today_at(int hour, int minute, int second)
{
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    return local_time(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, hour, minute, second);
}

} // namespace

TEST(Dates, Millis)
{
    long long before = (long long)time(nullptr) * 1000;
    long long millis = util_wx_time_millis();
    EXPECT_GE(millis, before);
    EXPECT_LT(millis, before + 5000);
}

TEST(Dates, ParseDate)
{
    EXPECT_EQ(local_time(2026, 3, 7, 0, 0, 0), util_wx_parse_date("2026-03-07"));
    EXPECT_EQ(local_time(2026, 3, 7, 0, 0, 0), util_wx_parse_date("2026-03-07 bid day"));
    EXPECT_EQ(0, util_wx_parse_date("no date here"));
    EXPECT_EQ(0, util_wx_parse_date(""));
    EXPECT_EQ(0, util_wx_parse_date(nullptr));
    // Two failures are told apart: 0 means no date was found, -1 a well-formed date outside the
    // supported range.
    EXPECT_EQ(-1, util_wx_parse_date("1969-06-01"));
    EXPECT_EQ(-1, util_wx_parse_date("2100-01-01")); // beyond the 32-bit range
    EXPECT_LT(util_wx_parse_date("2026-03-07"), util_wx_parse_date("2026-03-08"));
}

TEST(Dates, ParseTime)
{
    EXPECT_EQ(today_at(14, 30, 0), util_wx_parse_time("14:30"));
    EXPECT_EQ(today_at(14, 30, 15), util_wx_parse_time("2:30:15 PM"));
    EXPECT_EQ(today_at(12, 0, 0), util_wx_parse_time("noon"));
    EXPECT_EQ(today_at(0, 0, 0), util_wx_parse_time("midnight"));
    EXPECT_EQ(0, util_wx_parse_time("later"));
    EXPECT_EQ(0, util_wx_parse_time(nullptr));
    EXPECT_LT(util_wx_parse_time("9:00 AM"), util_wx_parse_time("1:00 PM"));
}

TEST(Dates, Texts)
{
    char buffer[64];
    util_wx_today_text(buffer, sizeof buffer);
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char expected[32];
    strftime(expected, sizeof expected, "%Y-%m-%d", &t);
    EXPECT_STREQ(expected, buffer);

    util_wx_time_text(local_time(2026, 3, 7, 15, 4, 5), buffer, sizeof buffer);
    EXPECT_STREQ("2026-03-07, 03:04:05 PM", buffer);
    util_wx_time_text(local_time(2026, 3, 7, 9, 0, 0), buffer, sizeof buffer);
    EXPECT_STREQ("2026-03-07, 09:00:00 AM", buffer);
    // The junk proves that a negative time empties the buffer instead of leaving it as it was.
    strcpy(buffer, "junk");
    util_wx_time_text(-1, buffer, sizeof buffer);
    EXPECT_STREQ("", buffer);
    // Eleven bytes hold the ten characters of the date and the closing zero, so the text ends just
    // before the comma.
    util_wx_time_text(local_time(2026, 3, 7, 9, 0, 0), buffer, 11);
    EXPECT_STREQ("2026-03-07", buffer);
}
