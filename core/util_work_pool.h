// A small fixed pool of worker threads that share one job's parts with
// the thread that asks: for work whose parts are independent (the bands of
// a raster), so that it finishes in a fraction of the time on a machine
// with cores to spare. The threads start at the first job and are stopped
// and joined when the program ends.
#pragma once

#include <cstddef>

// The most threads (the asking one included) a job may run on: the cores
// this process may run on, at most UTIL_WORK_POOL_MAX, at least 1.
enum { UTIL_WORK_POOL_MAX = 8 };
int util_work_pool_size();

// Runs work(context, part, worker) once for every part in [0, parts), on
// the calling thread and up to max_workers - 1 pool threads, and returns
// when every part is done. Parts are handed out in ascending order, so a
// thread's own parts ascend. `worker` (0 for the calling thread, below
// max_workers) names the thread's working room: two threads working at
// once never share one. When the pool is busy with another caller's job
// or has no threads, the calling thread runs every part itself as worker 0.
void util_work_pool_run(int parts, int max_workers, void (*work)(void* context, int part, int worker),
                        void* context);

// A job begun on the pool's threads while the thread that asks goes on
// with other work: util_work_pool_start hands the parts to up to
// max_workers - 1 pool threads and returns at once; util_work_pool_finish,
// on the same thread, takes the parts left as worker 0 and returns when
// every part is done, freeing the task. Until then the pool takes no other
// job (one asked meanwhile runs on its caller alone). When the pool is busy
// or has no threads, finish runs every part. Null when memory ran out:
// nothing is run.
struct util_work_pool_task;
util_work_pool_task* util_work_pool_start(int parts, int max_workers,
                                          void (*work)(void* context, int part, int worker), void* context);
void util_work_pool_finish(util_work_pool_task* task);

// Zeroes `bytes` bytes at `block` in pieces of 2 MiB on the calling thread
// and up to max_workers - 1 pool threads: for a block of tens of megabytes
// that one thread would take a millisecond or more to zero.
void util_work_pool_zero(void* block, size_t bytes, int max_workers);
