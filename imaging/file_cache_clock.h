// The clock of the file caches: the current time and the local calendar days
// that the dated disk cache is organised by. Tests replace the clock so that
// days can pass without waiting.
#pragma once

// Seconds since 1970 according to the caches' clock (the system clock unless
// a test set another).
long long file_cache_clock__now();

// Makes `now` the caches' clock; null restores the system clock. Set it
// before any thread uses the caches.
void file_cache_clock__set(long long (*now)());

// Local midnight at the start of the calendar day `days_back` days before
// the local day of `time` (0: that day itself), in seconds since 1970.
long long file_cache_clock__day_start(long long time, int days_back);

// The local date `days_back` days before the day of `time` as "%Y_%m_%d"
// (2024_03_09) into `stamp` (at least 11 bytes). 1, or 0 with an empty stamp
// when the buffer is too small or the date cannot be formed.
int file_cache_clock__day_stamp(long long time, int days_back, char* stamp, int size);
