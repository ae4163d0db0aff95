// Creating and releasing a measurement store.
#include "measure/model/vector_saved_access.h"

#include "core/util_work_pool.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

vector_saved* vector_saved__new(int volume_id)
{
    vector_saved* store = static_cast<vector_saved*>(calloc(1, sizeof(vector_saved)));
    if (!store) return nullptr;
    store->in_progress = -1;
    store->next_item_id = 1;
    store->volume_id = volume_id;
    return store;
}

void vector_saved__free_annot_record(saved_annot* a)
{
    if (!a) return;
    free(a->text);
    free(a->points);
    free(a->ref_urls);
    memset(a, 0, sizeof *a);
}

namespace {

// Below this many measurements their arrays are released by the calling
// thread alone; a large store's (a hundred thousand small arrays, most
// made by the threads of the file's reader) are released by the pool, in
// short runs of neighbouring records. Neighbours were mostly made by one
// reading thread, from its own allocator arena, so threads releasing at
// once seldom free into the same arena, whose free lists they would
// otherwise fight over (100,000 measurements on 8 threads: 6.5 ms in runs
// of a sixty-fourth of the store, 5 ms in runs of 256).
enum { RELEASED_IN_PARTS = 20000, RELEASE_PART_SIZE = 256 };

struct measure_release {
    saved_measure* records;
    int count;
};

// Asks for the memory around the start of a block that is about to be
// freed: freeing reads and writes there, and a record's blocks lie apart
// from it and from each other, each a cache miss that nothing else
// fetches ahead (a few records ahead: 100,000 measurements on 8 threads,
// 4.4 ms to free without, 3.8 ms with).
void fetch_ahead(const void* block)
{
    if (block) {
        // The bytes before the block are the allocator's: its address is
        // worked out as a number, not as a pointer before the block.
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        __builtin_prefetch(reinterpret_cast<const void*>(start - 16), 1);
        __builtin_prefetch(block, 1);
    }
}

// Releases the arrays of records [first, end).
void release_run(saved_measure* records, int first, int end)
{
    enum { AHEAD = 6 };
    for (int i = first; i < end; i++) {
        if (i + AHEAD < end) {
            const saved_measure& next = records[i + AHEAD];
            fetch_ahead(next.points);
            fetch_ahead(next.shape_shares);
            fetch_ahead(next.deduct_polys);
        }
        meas_modify__free_measure_arrays(&records[i]);
    }
}

void release_part(void* context, int part, int)
{
    const measure_release* job = static_cast<const measure_release*>(context);
    const int first = part * RELEASE_PART_SIZE;
    release_run(job->records, first, std::min(job->count, first + RELEASE_PART_SIZE));
}

} // namespace

void vector_saved__free(vector_saved* store)
{
    if (!store) return;
    free(store->path);
    free(store->scales);
    free(store->legends);
    free(store->symbols);
    free(store->generics);
    free(store->groups);
    measure_release job = {store->measurements, store->measure_count};
    if (job.count >= RELEASED_IN_PARTS)
        util_work_pool_run((job.count + RELEASE_PART_SIZE - 1) / RELEASE_PART_SIZE,
                           util_work_pool_size(), release_part, &job);
    else
        release_run(job.records, 0, job.count);
    free(store->measurements);
    free(store->items);
    for (int i = 0; i < store->annotation_count; i++)
        vector_saved__free_annot_record(&store->annotations[i]);
    free(store->annotations);
    meas_hit__pick_index_forget(store);
    free(store);
}
