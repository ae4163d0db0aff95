// The nightly close of an idle program.
#include "app/idle_close.h"

#include "app/bridge_threads.h"

#include <ctime>

static idle_clock_source clock_source = nullptr;
static bool nightly_close_done = false;

void idle_clock_set(idle_clock_source source)
{
    clock_source = source;
}

idle_clock idle_clock_now()
{
    if (clock_source)
        return clock_source();
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return {(long long)now, local.tm_hour};
}

bool idle_close_due(const session_info* s, const idle_clock& clock)
{
    return s->project_kind == 0 && !s->archiving && clock.local_hour == 2 &&
           clock.now - s->last_input_time >= 1800;
}

void idle_close_check(frame_records* r, const idle_clock& clock)
{
    session_info* s = r->session;
    if (!idle_close_due(s, clock))
        return;
    // Files still queued keep the program open; they are counted without a
    // pause, so the file in flight is not aborted by the look.
    if (worker_thread__queued_files(s->worker_thread) > 0)
        return;
    if (nightly_close_done)
        return;
    nightly_close_done = true;
    r->calls->close_window();
}

void idle_close_reset()
{
    nightly_close_done = false;
}
