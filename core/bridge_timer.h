// Timers for plain code: the core holds a toolkit timer as an opaque
// handle and starts and stops it through these functions, which the
// application shell defines on the toolkit's timers (app/timer_bridge.cpp).
#pragma once

class wxTimer;
struct session_info;

// Stops `timer`; a null timer is ignored.
void timer_stop(wxTimer* timer);
// Starts `timer` repeating every `milliseconds`. Returns 1 when the toolkit
// started it, 0 otherwise (null timer included).
int timer_start_continuous(wxTimer* timer, int milliseconds);
// Starts `timer` once, to fire after `milliseconds`. Returns 1 when the
// toolkit started it, 0 otherwise.
int timer_start_once(wxTimer* timer, int milliseconds);
// Asks the main timer to clear the edit highlight half a second from now:
// stops `timer_main`, sets `pending_refresh` and starts the timer at 500 ms,
// repeating.
void schedule_deferred_refresh(session_info* session);
