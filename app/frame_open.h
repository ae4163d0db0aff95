// Starting and stopping the sheet-image thread.
#pragma once

struct session_info;
struct thread_end_flag;
class KendavorFrame;

// Starts the sheet-image thread unless it runs: its cache folder and its
// own HTTP handle (speed_curl); its ended flag goes to the frame.
void start_speed_thread(session_info* session, KendavorFrame* frame, const char* log_path);

// Asks the sheet-image thread to end and waits for it, at most
// `limit_seconds` (sleeping 75 ms between looks). 1 when it ended (or none
// ran), 0 when the wait ran out (the thread may still use its objects).
// `ended` is the thread's flag (the frame's speed_thread_end).
int stop_speed_thread(session_info* session, thread_end_flag* ended, int limit_seconds);
