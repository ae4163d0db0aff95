// Local day boundaries.
#include "core/util_day_start.h"

#include <ctime>

long long util_today_start()
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return (long long)mktime(&local);
}

long long util_tomorrow_start()
{
    return util_today_start() + 86400;
}
