// The core's timer functions on the toolkit's timers.
#include "core/bridge_timer.h"

#include "core/records/session_info.h"

#include <wx/timer.h>

// Null-tolerant stops and starts of toolkit timers, plus a deferred refresh that marks the session
// and restarts its main timer.
void timer_stop(wxTimer* timer)
{
    if (timer)
        timer->Stop();
}

int timer_start_continuous(wxTimer* timer, int milliseconds)
{
    return timer && timer->Start(milliseconds, wxTIMER_CONTINUOUS) ? 1 : 0;
}

int timer_start_once(wxTimer* timer, int milliseconds)
{
    return timer && timer->Start(milliseconds, wxTIMER_ONE_SHOT) ? 1 : 0;
}

void schedule_deferred_refresh(session_info* session)
{
    // Repeated calls push the next tick back to a full 500 ms after the latest one.
    timer_stop(session->timer_main);
    session->pending_refresh = 1;
    timer_start_continuous(session->timer_main, 500);
}
