// Finding a measurement's group by id in constant time when the ids are
// dense, in logarithmic time otherwise.
#include "measure/model/meas_file_group_index.h"

#include "measure/model/vector_saved_access.h"

#include <cstdlib>

namespace {

// Ids spread over more than this many slots a group (and a few more) are
// searched by bisection: the table would be mostly empty.
enum { SLOTS_PER_GROUP = 4, SLOTS_SPARE = 64 };

int by_id_then_index(const void* a, const void* b)
{
    const meas_group_key* x = static_cast<const meas_group_key*>(a);
    const meas_group_key* y = static_cast<const meas_group_key*>(b);
    if (x->group_id != y->group_id)
        return x->group_id < y->group_id ? -1 : 1;
    return x->index < y->index ? -1 : x->index > y->index;
}

// The table from id to first index when the ids span few enough slots;
// false (nothing kept) otherwise or when memory ran out.
bool build_table(meas_group_index* index, const vector_saved* store)
{
    int lowest = store->groups[0].group_id, highest = lowest;
    for (int i = 1; i < store->group_count; i++) {
        const int id = store->groups[i].group_id;
        if (id < lowest)
            lowest = id;
        if (id > highest)
            highest = id;
    }
    const long long span = (long long)highest - lowest + 1;
    if (span > (long long)store->group_count * SLOTS_PER_GROUP + SLOTS_SPARE)
        return false;
    int* table = static_cast<int*>(malloc(sizeof(int) * (size_t)span));
    if (!table)
        return false;
    for (long long i = 0; i < span; i++)
        table[i] = -1;
    // Backwards, so that the first group of an id is the one kept.
    for (int i = store->group_count - 1; i >= 0; i--)
        table[store->groups[i].group_id - lowest] = i;
    index->by_id = table;
    index->lowest_id = lowest;
    index->id_span = (int)span;
    return true;
}

} // namespace

void meas_group_index__build(meas_group_index* index, const vector_saved* store)
{
    meas_group_index__free(index);
    index->store = store;
    if (!store || store->group_count <= 0 || build_table(index, store))
        return;
    index->keys = static_cast<meas_group_key*>(malloc(sizeof(meas_group_key) * store->group_count));
    if (!index->keys)
        return;
    for (int i = 0; i < store->group_count; i++)
        index->keys[i] = {store->groups[i].group_id, i};
    index->count = store->group_count;
    qsort(index->keys, (size_t)index->count, sizeof(meas_group_key), by_id_then_index);
}

int meas_group_index__find(const meas_group_index* index, int group_id)
{
    if (index->by_id) {
        const long long slot = (long long)group_id - index->lowest_id;
        return slot >= 0 && slot < index->id_span ? index->by_id[slot] : -1;
    }
    if (!index->keys)
        return vector_saved__lookup_group(index->store, group_id);
    int low = 0, high = index->count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (index->keys[middle].group_id < group_id)
            low = middle + 1;
        else
            high = middle;
    }
    return low < index->count && index->keys[low].group_id == group_id ? index->keys[low].index
                                                                        : -1;
}

void meas_group_index__free(meas_group_index* index)
{
    free(index->keys);
    free(index->by_id);
    index->keys = nullptr;
    index->by_id = nullptr;
    index->count = 0;
    index->id_span = 0;
}
