// The worker pool: threads waiting on one condition for the next job, the
// parts handed out by one counter.
#include "core/util_work_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <thread>

#include <cstring>

namespace {

struct job {
    int parts = 0;
    void (*work)(void*, int, int) = nullptr;
    void* context = nullptr;
    std::atomic<int> next{0};
};

// Takes parts of `j` until none is left.
void take_parts(job& j, int worker)
{
    for (int part = j.next.fetch_add(1); part < j.parts; part = j.next.fetch_add(1))
        j.work(j.context, part, worker);
}

class work_pool {
public:
    ~work_pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (int i = 0; i < started_; i++)
            threads_[i].join();
    }

    // Runs the job on this thread and up to `helpers` pool threads; false
    // (nothing run) when another caller's job is running.
    bool run(job& j, int helpers)
    {
        std::unique_lock<std::mutex> caller(run_mutex_, std::try_to_lock);
        if (!caller.owns_lock())
            return false;
        start_threads(helpers);
        if (helpers > started_)
            helpers = started_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_ = &j;
            wanted_ = helpers;
            working_ = 0;
            generation_++;
        }
        wake_.notify_all();
        take_parts(j, 0);
        // Every helper that joined has left the job before it is freed.
        std::unique_lock<std::mutex> lock(mutex_);
        current_ = nullptr;
        done_.wait(lock, [this] { return working_ == 0; });
        return true;
    }

private:
    void start_threads(int count)
    {
        for (; started_ < count && started_ < UTIL_WORK_POOL_MAX - 1; started_++) {
            try {
                threads_[started_] = std::thread(&work_pool::serve, this, started_ + 1);
            } catch (const std::exception&) {
                return; // no thread or no memory for one: the threads that did start serve
            }
        }
    }

    void serve(int worker)
    {
        unsigned long long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (current_ && generation_ != seen); });
            if (stopping_)
                return;
            seen = generation_;
            // Only the first `wanted_` threads help: the job's rooms end there.
            if (worker > wanted_)
                continue;
            job& j = *current_;
            working_++;
            lock.unlock();
            take_parts(j, worker);
            lock.lock();
            if (--working_ == 0)
                done_.notify_all();
        }
    }

    std::mutex run_mutex_; // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::thread threads_[UTIL_WORK_POOL_MAX - 1];
    int started_ = 0;
    bool stopping_ = false;
    job* current_ = nullptr;
    unsigned long long generation_ = 0;
    int wanted_ = 0;
    int working_ = 0;
};

work_pool& pool()
{
    static work_pool p;
    return p;
}

} // namespace

int util_work_pool_size()
{
    int cores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = CPU_COUNT(&set);
    const int online = (int)std::thread::hardware_concurrency();
    if (online > 0 && (cores <= 0 || online < cores))
        cores = online;
    if (cores > UTIL_WORK_POOL_MAX)
        cores = UTIL_WORK_POOL_MAX;
    return cores < 1 ? 1 : cores;
}

void util_work_pool_run(int parts, int max_workers, void (*work)(void* context, int part, int worker),
                        void* context)
{
    job j;
    j.parts = parts;
    j.work = work;
    j.context = context;
    if (parts <= 0)
        return;
    if (max_workers > UTIL_WORK_POOL_MAX)
        max_workers = UTIL_WORK_POOL_MAX;
    if (max_workers <= 1 || parts == 1 || !pool().run(j, max_workers - 1))
        take_parts(j, 0);
}

namespace {

constexpr size_t ZERO_PIECE = 2 << 20;

struct zeroing {
    char* block;
    size_t bytes;
};

void zero_piece(void* context, int piece, int)
{
    const zeroing* z = static_cast<const zeroing*>(context);
    const size_t from = (size_t)piece * ZERO_PIECE;
    memset(z->block + from, 0, std::min(ZERO_PIECE, z->bytes - from));
}

} // namespace

void util_work_pool_zero(void* block, size_t bytes, int max_workers)
{
    if (!block || bytes == 0)
        return;
    zeroing z = {static_cast<char*>(block), bytes};
    util_work_pool_run((int)((bytes + ZERO_PIECE - 1) / ZERO_PIECE), max_workers, zero_piece, &z);
}
