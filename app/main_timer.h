// The main timer: one deferred action per tick in a fixed precedence, and
// the regular work of an open project (measurement file, server save,
// keep-alive) every 60 s, or every 10 s after a failed save.
#pragma once

#include "app/frame_records.h"

// The deferred actions, in the order the main timer tests them.
enum deferred_action {
    DEFERRED_NONE = 0,
    DEFERRED_MODAL_CLOSE,
    DEFERRED_SELECT_SHEET,
    DEFERRED_TURBO_EDIT,
    DEFERRED_LIBRARY_PICK,
    DEFERRED_PROJECT_OPTIONS,
    DEFERRED_PROJECT_PHASES,
    DEFERRED_NEW_VOLUME,
    DEFERRED_MERGE_VOLUMES,
    DEFERRED_VOLUME_TO_PROJECT,
    DEFERRED_DOWNLOAD,
    DEFERRED_ARRANGE_SHEETS,
    DEFERRED_REFRESH,
    DEFERRED_FIRST_ACTION,
    DEFERRED_OFFER
};

// Periods of the regular work, in milliseconds.
enum {
    MAIN_TIMER_PERIOD_MS = 60000,
    MAIN_TIMER_RETRY_MS = 10000
};

// The first pending deferred action of `s` (DEFERRED_NONE when none).
int main_timer_pending_action(const session_info* s);
// The period the main timer returns to after a deferred action: 60,000 ms
// while a project with measurement files (kinds 1 to 4) is open outside
// basic mode, else 0 (stopped).
int main_timer_rearm_interval(const session_info* s);
// Applies that rule to `timer_main`.
void main_timer_rearm(session_info* s);
// One tick of the main timer (the frame's OnTimerMain): nothing while
// `local_projects_path` is empty; else the first pending deferred action,
// or the regular work.
void main_timer_tick(frame_records* r);

// Sets a deferred-action flag by the setters' pattern: stops `timer_main`,
// sets the flag `*flag`, starts the timer repeating at `milliseconds`.
void main_timer_defer(session_info* s, uint8_t* flag, int milliseconds);
// Defers a training-video offer: the question `text`, the address `url`
// opened on Yes, and the message box's parent; re-arms at 400 ms.
void main_timer_defer_offer(session_info* s, const char* text, const char* url,
                            wxWindow* parent);
