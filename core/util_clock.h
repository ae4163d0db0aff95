// The wall clock of the file stores, replaceable by tests: lock ages, the
// WorkedOn stamp of a project description, backup times and member stamps
// all read it here.
#pragma once

// Seconds since 1970: the test clock's answer when one is set, else time().
long long util_clock_now();

// Makes util_clock_now answer `now()` from here on; null restores the
// system clock. For tests.
void util_clock_set(long long (*now)());
