// The worker pool: every part of a job runs once, no two threads working
// at once share a working room, and a job asked while the pool is busy
// (from inside a part or from another thread) still runs whole, on the
// thread that asked.
#include "core/util_work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct tally {
    std::vector<std::atomic<int>> runs;
    std::atomic<int> in_room[UTIL_WORK_POOL_MAX];
    std::atomic<int> shared_room{0};
    std::atomic<int> bad_worker{0};
    int max_workers;
    explicit tally(int parts, int workers) : runs(parts), max_workers(workers)
    {
        for (auto& r : runs)
            r = 0;
        for (auto& r : in_room)
            r = 0;
    }
};

void count_part(void* context, int part, int worker)
{
    tally& t = *static_cast<tally*>(context);
    if (worker < 0 || worker >= t.max_workers) {
        t.bad_worker++;
        return;
    }
    if (t.in_room[worker].fetch_add(1) != 0)
        t.shared_room++;
    volatile long spin = 0;
    for (int i = 0; i < 2000 + part % 7 * 500; i++)
        spin += i;
    t.runs[part]++;
    t.in_room[worker]--;
}

void expect_each_part_once(const tally& t)
{
    for (size_t p = 0; p < t.runs.size(); p++)
        ASSERT_EQ(1, t.runs[p].load()) << "part " << p;
    EXPECT_EQ(0, t.shared_room.load());
    EXPECT_EQ(0, t.bad_worker.load());
}

} // namespace

TEST(WorkPool, EveryPartRunsOnceAndNoTwoThreadsShareARoom)
{
    EXPECT_GE(util_work_pool_size(), 1);
    EXPECT_LE(util_work_pool_size(), (int)UTIL_WORK_POOL_MAX);
    for (int workers : {1, 2, 3, (int)UTIL_WORK_POOL_MAX, 50})
        for (int parts : {0, 1, 7, 400}) {
            tally t(parts, workers < UTIL_WORK_POOL_MAX ? workers : UTIL_WORK_POOL_MAX);
            for (int round = 0; round < 3; round++) {
                for (auto& r : t.runs)
                    r = 0;
                util_work_pool_run(parts, workers, count_part, &t);
                SCOPED_TRACE("workers " + std::to_string(workers) + ", parts " + std::to_string(parts));
                expect_each_part_once(t);
            }
        }
}

namespace {

// A part that asks for a job of its own: the pool is busy with the outer
// job, so the inner one must run on the part's own thread as worker 0.
struct nested {
    std::atomic<int> inner_parts{0};
    std::atomic<int> off_thread{0};
};

struct inner_job {
    nested* n;
    std::thread::id asker;
};

void inner_part(void* context, int, int worker)
{
    const inner_job& j = *static_cast<inner_job*>(context);
    j.n->inner_parts++;
    if (worker != 0 || std::this_thread::get_id() != j.asker)
        j.n->off_thread++;
}

void outer_part(void* context, int, int)
{
    inner_job j{static_cast<nested*>(context), std::this_thread::get_id()};
    util_work_pool_run(5, UTIL_WORK_POOL_MAX, inner_part, &j);
}

} // namespace

TEST(WorkPool, AJobAskedWhileThePoolIsBusyRunsWholeOnTheAskingThread)
{
    nested n;
    util_work_pool_run(16, UTIL_WORK_POOL_MAX, outer_part, &n);
    EXPECT_EQ(16 * 5, n.inner_parts.load());
    EXPECT_EQ(0, n.off_thread.load());

    // Two threads asking at once: both jobs run whole.
    tally a(300, UTIL_WORK_POOL_MAX), b(300, UTIL_WORK_POOL_MAX);
    std::thread other([&] { util_work_pool_run(300, UTIL_WORK_POOL_MAX, count_part, &b); });
    util_work_pool_run(300, UTIL_WORK_POOL_MAX, count_part, &a);
    other.join();
    expect_each_part_once(a);
    expect_each_part_once(b);
}

TEST(WorkPool, AJobBegunRunsWhileItsAskerWorksAndFinishesWhole)
{
    // Begun, the parts run on the pool's threads while the asking thread
    // goes on; a job it asks meanwhile (the pool being taken by its own)
    // runs whole on it, and the finish leaves every part of the first run
    // once. Rounds again reuse the pool, and a second asking thread's job
    // meanwhile runs whole too.
    for (int workers : {1, 3, (int)UTIL_WORK_POOL_MAX})
        for (int parts : {0, 1, 400}) {
            SCOPED_TRACE("workers " + std::to_string(workers) + ", parts " + std::to_string(parts));
            tally t(parts, workers);
            util_work_pool_task* task = util_work_pool_start(parts, workers, count_part, &t);
            ASSERT_NE(nullptr, task);
            nested n;
            inner_job meanwhile{&n, std::this_thread::get_id()};
            util_work_pool_run(9, UTIL_WORK_POOL_MAX, inner_part, &meanwhile);
            tally other(200, UTIL_WORK_POOL_MAX);
            std::thread asker([&] { util_work_pool_run(200, UTIL_WORK_POOL_MAX, count_part, &other); });
            asker.join();
            util_work_pool_finish(task);
            expect_each_part_once(t);
            expect_each_part_once(other);
            EXPECT_EQ(9, n.inner_parts.load());
            // A single part or a single worker leaves the pool free.
            if (parts > 1 && workers > 1) {
                EXPECT_EQ(0, n.off_thread.load());
            }
        }
    util_work_pool_finish(nullptr);
}
