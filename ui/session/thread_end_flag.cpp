// The shared "thread ended" flag (thread_end_flag.h).
#include "ui/session/thread_end_flag.h"

#include <atomic>
#include <new>

struct thread_end_flag {
    std::atomic<int> holders{2};
    std::atomic<bool> ended{false};
};

namespace {

void drop(thread_end_flag* flag)
{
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

bool thread_end_flag_is_set(const thread_end_flag* flag)
{
    return !flag || flag->ended.load(std::memory_order_acquire);
}

void thread_end_flag_release(thread_end_flag* flag)
{
    if (flag)
        drop(flag);
}
