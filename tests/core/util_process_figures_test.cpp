/*
 * Compares the day limits and process figures with the clock, the local calendar and files opened
 * here, since their values depend on when and where the tests run.
 */
#include "core/util_day_start.h"
#include "core/util_process_figures.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <ctime>

TEST(DayAndProcess, TodayStartsAtLocalMidnight)
{
    long long start = util_today_start();
    time_t now = time(nullptr);
    ASSERT_LE(start, (long long)now);
    // A day on which the clocks go back can last 25 hours.
    EXPECT_GT(start, (long long)now - 25 * 3600);
    time_t as_time = (time_t)start;
    struct tm local;
    localtime_r(&as_time, &local);
    EXPECT_EQ(0, local.tm_hour);
    EXPECT_EQ(0, local.tm_min);
    EXPECT_EQ(0, local.tm_sec);
    struct tm today;
    localtime_r(&now, &today);
    EXPECT_EQ(today.tm_mday, local.tm_mday);
    // Tomorrow is a fixed 86400 seconds after today's start, whatever the length of the day.
    EXPECT_EQ(util_today_start() + 86400, util_tomorrow_start());
}

TEST(DayAndProcess, MemoryLoadAndOpenFiles)
{
    double load = util_memory_load();
    EXPECT_GT(load, 0.0);
    EXPECT_LE(load, 100.0);

    int before = util_handle_count();
    ASSERT_GT(before, 0);
    FILE* a = tmpfile();
    FILE* b = tmpfile();
    // Each tmpfile holds one descriptor until fclose, so the difference is predictable while the
    // total is not.
    EXPECT_EQ(before + 2, util_handle_count());
    fclose(a);
    fclose(b);
    EXPECT_EQ(before, util_handle_count());
}
