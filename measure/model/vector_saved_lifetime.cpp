// Creating and releasing a measurement store.
#include "measure/model/vector_saved_access.h"

#include "core/util_work_pool.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
// made by the threads of the file's reader) are released by the pool.
// Each thread's blocks come from an allocator heap of its own, a region
// of 1 << HEAP_SHIFT bytes aligned to its size, and two threads freeing
// blocks of one heap at once fight over its lock and free lists (on 2
// cores the releasing threads then took longer than one thread alone).
// So the records are sorted by the heap their points lie in, and each
// thread releases the records of one heap, in store order.
enum { RELEASED_IN_PARTS = 20000, MOST_HEAPS = 32 };
const int HEAP_SHIFT = 26; // 64 MiB, the allocator's heap size and alignment

struct measure_release {
    saved_measure* records;
    std::vector<int> order;      // record indices, those of each heap together
    std::vector<int> heap_start; // heaps + 1 entries: heap h's are order[heap_start[h]..heap_start[h + 1])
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

// Releases the arrays of the records order[0..count) (all of them when
// `order` is null).
void release_run(saved_measure* records, const int* order, int count)
{
    enum { AHEAD = 6 };
    for (int k = 0; k < count; k++) {
        if (k + AHEAD < count) {
            const saved_measure& next = records[order ? order[k + AHEAD] : k + AHEAD];
            fetch_ahead(next.points);
            fetch_ahead(next.shape_shares);
            fetch_ahead(next.deduct_polys);
        }
        meas_modify__free_measure_arrays(&records[order ? order[k] : k]);
    }
}

void release_heap(void* context, int heap, int)
{
    const measure_release* job = static_cast<const measure_release*>(context);
    const int first = job->heap_start[(size_t)heap];
    release_run(job->records, job->order.data() + first, job->heap_start[(size_t)heap + 1] - first);
}

// The heap a record's blocks were taken from, by the first it holds.
uintptr_t heap_of(const saved_measure& record)
{
    const void* block = record.points        ? static_cast<const void*>(record.points)
                        : record.shape_shares ? static_cast<const void*>(record.shape_shares)
                                              : static_cast<const void*>(record.deduct_polys);
    return reinterpret_cast<uintptr_t>(block) >> HEAP_SHIFT;
}

// Sorts the records to their heaps; false when they lie in more than
// MOST_HEAPS of them (or memory ran out), which leaves them to one thread.
bool sort_to_heaps(saved_measure* records, int count, measure_release* job)
{
    uintptr_t heaps[MOST_HEAPS];
    int heap_count = 0;
    std::vector<unsigned char> heap_index((size_t)count);
    for (int i = 0; i < count; i++) {
        const uintptr_t heap = heap_of(records[i]);
        int h = 0;
        while (h < heap_count && heaps[h] != heap) h++;
        if (h == heap_count) {
            if (heap_count == MOST_HEAPS) return false;
            heaps[heap_count++] = heap;
        }
        heap_index[(size_t)i] = (unsigned char)h;
    }
    job->records = records;
    job->heap_start.assign((size_t)heap_count + 1, 0);
    for (int i = 0; i < count; i++) job->heap_start[(size_t)heap_index[(size_t)i] + 1]++;
    for (int h = 0; h < heap_count; h++) job->heap_start[(size_t)h + 1] += job->heap_start[(size_t)h];
    job->order.resize((size_t)count);
    std::vector<int> next(job->heap_start.begin(), job->heap_start.end() - 1);
    for (int i = 0; i < count; i++) job->order[(size_t)next[heap_index[(size_t)i]]++] = i;
    return true;
}

// Releases the arrays of every measurement of the store.
void release_measures(saved_measure* records, int count)
{
    if (count >= RELEASED_IN_PARTS && util_work_pool_size() > 1) {
        measure_release job;
        if (sort_to_heaps(records, count, &job)) {
            const int heaps = (int)job.heap_start.size() - 1;
            util_work_pool_run(heaps, util_work_pool_size(), release_heap, &job);
            return;
        }
    }
    release_run(records, nullptr, count);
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
    release_measures(store->measurements, store->measure_count);
    free(store->measurements);
    free(store->items);
    for (int i = 0; i < store->annotation_count; i++)
        vector_saved__free_annot_record(&store->annotations[i]);
    free(store->annotations);
    meas_hit__pick_index_forget(store);
    free(store);
}
