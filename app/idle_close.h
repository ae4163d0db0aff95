// The nightly close: between 02:00 and 02:59 local time an idle program
// with no project open closes its main window, once per run.
#pragma once

#include "app/frame_records.h"

// The local time the idle check reads; tests put a clock of their own in
// place (null restores the real one).
struct idle_clock {
    long long now;  // seconds since 1970
    int local_hour; // 0..23
};
typedef idle_clock (*idle_clock_source)();
void idle_clock_set(idle_clock_source source);
idle_clock idle_clock_now();

// Whether the rule allows the close now: no project open, no archiving run,
// the local hour is 2, and at least 1800 s since `last_input_time`.
bool idle_close_due(const session_info* s, const idle_clock& clock);
// OnIdle: when the close is due and no upload is left queued, closes the
// main window (without forcing) the first time in this run.
void idle_close_check(frame_records* r, const idle_clock& clock);
// Forgets that the nightly close happened (tests).
void idle_close_reset();
