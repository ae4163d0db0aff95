// The caches' clock and their local calendar days. Days are stepped on the
// calendar (mktime normalises the day of the month), so a day that is 23 or
// 25 hours long still counts as one.
#include "imaging/file_cache_clock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

static long long system_now()
{
    return (long long)time(nullptr);
}

static std::atomic<long long (*)()> clock_source{system_now};

long long file_cache_clock__now()
{
    return clock_source.load()();
}

void file_cache_clock__set(long long (*now)())
{
    clock_source.store(now ? now : system_now);
}

// The local calendar date `days_back` days before the day of `time`, at
// midnight, normalised. False when the time cannot be taken apart.
static bool local_day(long long time, int days_back, struct tm* day)
{
    time_t t = (time_t)time;
    if (!localtime_r(&t, day))
        return false;
    day->tm_mday -= days_back;
    day->tm_hour = 0;
    day->tm_min = 0;
    day->tm_sec = 0;
    day->tm_isdst = -1;
    return mktime(day) != (time_t)-1;
}

long long file_cache_clock__day_start(long long time, int days_back)
{
    struct tm day;
    if (!local_day(time, days_back, &day))
        return time - (long long)days_back * 86400;
    return (long long)mktime(&day);
}

int file_cache_clock__day_stamp(long long time, int days_back, char* stamp, int size)
{
    if (!stamp || size <= 0)
        return 0;
    stamp[0] = 0;
    struct tm day;
    if (!local_day(time, days_back, &day))
        return 0;
    int n = snprintf(stamp, (size_t)size, "%04d_%02d_%02d", day.tm_year + 1900, day.tm_mon + 1,
                     day.tm_mday);
    if (n < 0 || n >= size) {
        stamp[0] = 0;
        return 0;
    }
    return 1;
}
