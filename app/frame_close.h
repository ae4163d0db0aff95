// The bounded waits of closing: a background thread that does not end
// must not keep the program open.
#pragma once

struct session_info;
struct thread_end_flag;
class wxConfigBase;

// Seconds closing waits for each background thread: the setting
// "/DebugSettings/ThreadExitWaitSeconds" when above 0, else 30.
int frame_close__wait_seconds(wxConfigBase* config);

// Waits, sleeping 75 ms between looks, until the upload thread has set
// its flag `ended` (null: no thread), at most `limit_seconds`. 1 when it
// ended, 0 when the time ran out.
int frame_close__wait_worker(session_info* session, thread_end_flag* ended, int limit_seconds);
