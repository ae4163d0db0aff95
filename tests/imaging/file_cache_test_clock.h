// A settable clock for the file cache tests: days pass by assignment.
#pragma once

#include "imaging/file_cache_clock.h"

#include <ctime>

// The time the caches see while a test_clock_scope is alive.
inline long long& test_clock_time()
{
    static long long now = 0;
    return now;
}

inline long long test_clock_now()
{
    return test_clock_time();
}

// Seconds since 1970 of a local date and time.
inline long long test_local_time(int year, int month, int day, int hour = 12, int minute = 0)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return (long long)mktime(&local);
}

// Puts the caches on the test clock for the scope's life.
struct test_clock_scope {
    explicit test_clock_scope(long long start)
    {
        test_clock_time() = start;
        file_cache_clock__set(test_clock_now);
    }
    ~test_clock_scope() { file_cache_clock__set(nullptr); }
    void set(long long now) { test_clock_time() = now; }
    void advance(long long seconds) { test_clock_time() += seconds; }
};
