// The worker pool: threads that wait for the next job, the parts handed
// out by one counter. Waking a sleeping thread takes a system call (and on
// a virtual machine an exit to its host) that costs more than a short job,
// so a thread that finishes a job keeps looking for the next one for a
// short while before it sleeps, and the asking thread wakes threads only
// when some sleep; it likewise looks for its helpers to finish for a short
// while before it sleeps.
#include "core/util_work_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <exception>
#include <thread>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

struct job {
    bool begun = false; // handed out by util_work_pool_start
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

// How long a thread keeps looking before it sleeps: about the gap between
// the jobs of one task, far below what a person notices of a busy core.
constexpr std::chrono::microseconds LOOK_BEFORE_SLEEP(100);

// How long the asking thread looks for its helpers to finish their last
// parts before it sleeps, and a helper done with a begun job looks for the
// asker to end it (and ask for the next job of its task, which it then
// starts on at once instead of being woken): a few parts' worth.
constexpr std::chrono::microseconds LOOK_FOR_ASKER(3000);

// Looks until done() holds or the time is up; whether it holds.
template <class Done>
bool look_for(Done done, std::chrono::microseconds how_long = LOOK_BEFORE_SLEEP)
{
    const auto until = std::chrono::steady_clock::now() + how_long;
    for (int i = 1;; i++) {
        if (done())
            return true;
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until)
            return done();
    }
}

// Every shared field is atomic with the default (sequentially consistent)
// order, which the hand-over of a job relies on: a helper counts itself in
// `working_` before it reads `current_`, and the asking thread clears
// `current_` before it reads `working_`, so a helper either sees the job
// closed or is waited for.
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
        if (!begin(j, helpers))
            return false;
        end(j);
        return true;
    }

    // Hands the job to up to `helpers` pool threads and returns; false
    // (nothing handed out) when another job is running, this caller's own
    // begun one included.
    bool begin(job& j, int helpers)
    {
        if (taken_.exchange(true))
            return false;
        start_threads(helpers);
        if (helpers > started_)
            helpers = started_;
        wanted_ = helpers;
        current_ = &j;
        generation_++;
        // One sleeper is woken here and wakes the others: each wake-up is a
        // system call the asking thread would otherwise make for every
        // thread before it takes its own parts or goes on with its work.
        if (sleepers_ > 0) {
            { std::lock_guard<std::mutex> lock(mutex_); }
            wake_.notify_one();
        }
        return true;
    }

    // Takes the begun job's parts left on this thread and returns when
    // every part is done.
    void end(job& j)
    {
        take_parts(j, 0);
        // Every helper that joined has left the job before it is freed.
        current_ = nullptr;
        if (!look_for([this] { return working_ == 0; }, LOOK_FOR_ASKER)) {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [this] { return working_ == 0; });
        }
        taken_ = false;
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
        for (;;) {
            auto news = [&] { return stopping_ || generation_ != seen; };
            if (!look_for(news)) {
                std::unique_lock<std::mutex> lock(mutex_);
                sleepers_++;
                wake_.wait(lock, news);
                sleepers_--;
                const bool others_sleep = sleepers_ > 0;
                lock.unlock();
                if (others_sleep)
                    wake_.notify_all();
            }
            if (stopping_)
                return;
            const unsigned long long generation = generation_;
            seen = generation;
            working_++;
            // Only the first `wanted_` threads help: the job's rooms end there.
            job* j = current_;
            if (j && generation_ == generation && worker <= wanted_) {
                take_parts(*j, worker);
                if (j->begun)
                    look_for([&] { return current_ != j; }, LOOK_FOR_ASKER);
            }
            if (--working_ == 0) {
                { std::lock_guard<std::mutex> lock(mutex_); }
                done_.notify_all();
            }
        }
    }

    std::atomic<bool> taken_{false}; // one job at a time, from begin to end
    std::mutex mutex_;     // for sleeping and waking only
    std::condition_variable wake_;
    std::condition_variable done_;
    std::thread threads_[UTIL_WORK_POOL_MAX - 1];
    int started_ = 0; // changed by the asking thread alone, while it holds `taken_`
    std::atomic<bool> stopping_{false};
    std::atomic<job*> current_{nullptr};
    std::atomic<unsigned long long> generation_{0};
    std::atomic<int> wanted_{0};
    std::atomic<int> working_{0};
    std::atomic<int> sleepers_{0};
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

struct util_work_pool_task {
    job j;
    bool on_pool = false;
};

util_work_pool_task* util_work_pool_start(int parts, int max_workers,
                                          void (*work)(void* context, int part, int worker), void* context)
{
    util_work_pool_task* task = new (std::nothrow) util_work_pool_task;
    if (!task)
        return nullptr;
    task->j.begun = true;
    task->j.parts = parts;
    task->j.work = work;
    task->j.context = context;
    if (max_workers > UTIL_WORK_POOL_MAX)
        max_workers = UTIL_WORK_POOL_MAX;
    task->on_pool = parts > 1 && max_workers > 1 && pool().begin(task->j, max_workers - 1);
    return task;
}

void util_work_pool_finish(util_work_pool_task* task)
{
    if (!task)
        return;
    if (task->on_pool)
        pool().end(task->j);
    else
        take_parts(task->j, 0);
    delete task;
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
