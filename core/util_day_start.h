// Local day boundaries, in seconds since 1970.
#pragma once

// Local midnight at the start of the current day.
long long util_today_start();

// util_today_start() + 86,400 (an hour off the next midnight on a day when
// daylight saving time changes).
long long util_tomorrow_start();

// Local midnight at the start of the day `days` calendar days before today.
long long util_day_start_before(int days);
