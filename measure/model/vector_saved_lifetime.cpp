// Creating and releasing a measurement store.
#include "measure/model/vector_saved_access.h"

#include "core/util_work_pool.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"

#include <algorithm>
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

void release_part(void* context, int part, int)
{
    const measure_release* job = static_cast<const measure_release*>(context);
    const int first = part * RELEASE_PART_SIZE;
    const int end = std::min(job->count, first + RELEASE_PART_SIZE);
    for (int i = first; i < end; i++)
        meas_modify__free_measure_arrays(&job->records[i]);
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
        for (int i = 0; i < job.count; i++)
            meas_modify__free_measure_arrays(&job.records[i]);
    free(store->measurements);
    free(store->items);
    for (int i = 0; i < store->annotation_count; i++)
        vector_saved__free_annot_record(&store->annotations[i]);
    free(store->annotations);
    meas_hit__pick_index_forget(store);
    free(store);
}
