// The shared "thread ended" flag (thread_end_flag.h).
#include "ui/session/thread_end_flag.h"

#include <atomic>
#include <new>

// Carries one "ended" signal between a thread and its watcher, who share ownership. The count
// starts at 2: setting the flag gives up the thread's hold, releasing it gives up the watcher's,
// and whoever comes last deletes it. Each side must let go exactly once and not touch the flag
// afterwards.
struct thread_end_flag {
    std::atomic<int> holders{2};
    std::atomic<bool> ended{false};
};

namespace {

void drop(thread_end_flag* flag)
{
    // fetch_sub returns the count before the subtraction: 2 for the first side, 1 for the last,
    // which deletes.
    if (flag->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete flag;
}

} // namespace

thread_end_flag* thread_end_flag_new()
{
    return new (std::nothrow) thread_end_flag;
}

void thread_end_flag_set(thread_end_flag* flag)
{
    if (!flag)
        return;
    flag->ended.store(true, std::memory_order_release);
    drop(flag);
}

namespace {

// Destroyed when its thread ends, after every exit step of the toolkit.
struct flag_at_thread_exit {
    thread_end_flag* flag = nullptr;
    ~flag_at_thread_exit() { thread_end_flag_set(flag); }
};

thread_local flag_at_thread_exit at_exit;

} // namespace

void thread_end_flag_set_at_thread_exit(thread_end_flag* flag)
{
    if (at_exit.flag && at_exit.flag != flag)
        thread_end_flag_set(at_exit.flag);
    at_exit.flag = flag;
}

bool thread_end_flag_is_set(const thread_end_flag* flag)
{
    return !flag || flag->ended.load(std::memory_order_acquire);
}

void thread_end_flag_release(thread_end_flag* flag)
{
    if (flag)
        drop(flag);
}
