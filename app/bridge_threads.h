// What the shell needs of the session's two background threads: the
// upload thread `WorkerThread` and the sheet-image thread `SpeedThread`,
// made, told their folders and connections, paused and asked to end, and
// the shared flag each sets as its last act. Declared here so the shell
// holds the threads by pointer only; the session module defines them.
#pragma once

#include <curl/curl.h>

class SpeedThread;
class WorkerThread;
class wxFrame;

// The "thread ended" flag of a background thread, shared by the thread and
// the GUI thread that waits for it. It lives apart from both: whichever
// lets go of it last frees it, so a thread that ends after the GUI gave up
// waiting (or after the records it served are gone) writes into memory
// that is still its own.
struct thread_end_flag;

// A new flag, not set, held by two: the thread and the waiting side.
// Null when out of memory.
thread_end_flag* thread_end_flag_new();

// Sets the flag and drops one hold: the thread's last act (or the waiting
// side's, for a thread that never ran). Null is ignored.
void thread_end_flag_set(thread_end_flag* flag);

// Sets the flag (and drops the thread's hold) once the calling thread has
// ended: at the very end of its exit, after the toolkit's own clean-up of
// a detached thread (which deletes the thread object and its toolkit
// mutexes after OnExit). A waiting side that sees the flag then knows
// nothing of the thread runs any more, so the memory it frees or reuses is
// no longer the thread's. Called from OnExit. Null is ignored.
void thread_end_flag_set_at_thread_exit(thread_end_flag* flag);

// True when the flag is set; a null flag counts as set (no thread).
bool thread_end_flag_is_set(const thread_end_flag* flag);

// Drops the waiting side's hold. Null is ignored.
void thread_end_flag_release(thread_end_flag* flag);

// Starts the upload thread of `owner` (whose status bar it uses), which
// sets `ended` as its last act, with its queue and cache folders (UTF-8,
// ending in a separator). Null when it could not run; `ended` is set then.
WorkerThread* worker_thread__start(wxFrame* owner, thread_end_flag* ended,
                                   const char* queue_folder, const char* cache_folder);

// Gives the upload thread its easy handle (owned by the thread from now
// on; with no thread it is freed), trace-log path and program version.
void worker_thread__set_connection(WorkerThread* thread, CURL* handle, const char* log_path,
                                   const char* version);

// Forgets the logged-in user's credentials, aborting an upload in
// progress. Safe with a null thread.
void worker_thread__clear_user(WorkerThread* thread);

// The number of queued files, counted without pausing; 0 without a thread.
int worker_thread__queued_files(WorkerThread* thread);

// Pauses the uploads once the pass in progress ended (with `yield` the GUI
// keeps handling events while it waits; without, the transfer in progress
// is aborted). Returns the number of queued files.
int worker_thread__pause(WorkerThread* thread, bool yield);

// Asks the upload thread to end; the caller then waits for its ended flag
// and must not touch the object again (it deletes itself).
void worker_thread__request_stop(WorkerThread* thread);

// Starts the sheet-image thread of `owner`, which sets `ended` as its last
// act, sends `version` in its downloads' User-Agent, keeps its scratch
// files in `data_folder` (UTF-8) and downloads through `handle` (still the
// caller's), tracing into `log_path`. Null when it could not run; `ended`
// is set then.
SpeedThread* speed_thread__start(wxFrame* owner, thread_end_flag* ended, const char* version,
                                 const char* data_folder, CURL* handle, const char* log_path);

// Cancels the sheet-image thread's downloads, drops its requests and asks
// it to end; the caller then waits for its ended flag and must not touch
// the object again.
void speed_thread__request_stop(SpeedThread* thread);
