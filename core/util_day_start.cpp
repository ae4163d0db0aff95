// Local day boundaries.
#include "core/util_day_start.h"

#include <ctime>

long long util_today_start()
{
    return util_day_start_before(0);
}

long long util_day_start_before(int days)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // mktime carries a day below 1 into the month before: on 3 March, 5 days back is day -2, 26
    // February.
    local.tm_mday -= days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Has mktime work out daylight saving for that day.
    local.tm_isdst = -1;
    return (long long)mktime(&local);
}

long long util_tomorrow_start()
{
    return util_today_start() + 86400;
}
