// The current time, dates and times of day read from texts, and dates and
// times written as texts, in the local time zone. Implemented on the
// toolkit side (core/wx); call them on the GUI thread.
#pragma once

// Current UTC time in milliseconds since 1970-01-01 00:00 UTC.
long long util_wx_time_millis();

// Parses a date at the start of `text` with the toolkit's lenient date
// parser (what follows the date is ignored). Seconds since 1970 of that
// date at local midnight; 0 when the text is not a date (or null); -1 when
// the date is invalid or lies outside 0 to 2,147,483,646 seconds.
int util_wx_parse_date(const char* text);

// Parses a time of day at the start of `text` ("noon", "midnight", 12- and
// 24-hour forms with or without seconds). Seconds since 1970 of today's
// date at that local time, with the 0 and -1 of util_wx_parse_date.
int util_wx_parse_time(const char* text);

// Today's local date as "%Y-%m-%d" (2026-03-07) into `buffer`.
void util_wx_today_text(char* buffer, int size);

// The local time `time` (seconds since 1970) as "%Y-%m-%d, %I:%M:%S %p"
// (12-hour clock with the locale's AM/PM marker); -1 gives an empty text.
void util_wx_time_text(long long time, char* buffer, int size);
