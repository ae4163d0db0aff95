// The title of a new symbol stamp from its time-stamp option: nothing, the
// local date, or the local date and time with the time zone's short name.
#pragma once

#include <ctime>

struct annot;
struct session_info;

// Fills a->title (at most 30 characters) from a->timestamp: 0 empty, 1
// "%Y-%m-%d", 2 the date, the two characters backslash and "n", the time
// as "%I:%M %p " without a leading zero of the hour, and the zone's
// abbreviation (a known long name shortened; any other long name is sent
// as a problem report through `s` and replaced by the numeric offset).
void vector_annot__timestamp_title(const session_info* s, annot* a);

// The clock of the time stamps: the system time unless a test installs
// its own (null restores it).
void vector_annot__set_clock(time_t (*now)());
