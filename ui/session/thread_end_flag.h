// The "thread ended" flag of a background thread, shared by the thread and
// the GUI thread that waits for it. It lives apart from both: whichever
// lets go of it last frees it, so a thread that ends after the GUI gave up
// waiting (or after the records it served are gone) writes into memory
// that is still its own.
#pragma once

struct thread_end_flag;

// A new flag, not set, held by two: the thread and the waiting side.
// Null when out of memory.
thread_end_flag* thread_end_flag_new();

// Sets the flag and drops one hold: the thread's last act (or the waiting
// side's, for a thread that never ran). Null is ignored.
void thread_end_flag_set(thread_end_flag* flag);

// True when the flag is set; a null flag counts as set (no thread).
bool thread_end_flag_is_set(const thread_end_flag* flag);

// Drops the waiting side's hold. Null is ignored.
void thread_end_flag_release(thread_end_flag* flag);
