// Finding a measurement's group by id in logarithmic time.
#include "measure/model/meas_file_group_index.h"

#include "measure/model/vector_saved_access.h"

#include <cstdlib>

namespace {

int by_id_then_index(const void* a, const void* b)
{
    const meas_group_key* x = static_cast<const meas_group_key*>(a);
    const meas_group_key* y = static_cast<const meas_group_key*>(b);
    if (x->group_id != y->group_id)
        return x->group_id < y->group_id ? -1 : 1;
    return x->index < y->index ? -1 : x->index > y->index;
}

} // namespace

void meas_group_index__build(meas_group_index* index, const vector_saved* store)
{
    meas_group_index__free(index);
    index->store = store;
    if (!store || store->group_count <= 0)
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
    index->keys = nullptr;
    index->count = 0;
}
