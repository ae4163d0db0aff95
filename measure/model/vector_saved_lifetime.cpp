// Creating and releasing a measurement store.
#include "measure/model/vector_saved_access.h"

#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"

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

void vector_saved__free(vector_saved* store)
{
    if (!store) return;
    free(store->path);
    free(store->scales);
    free(store->legends);
    free(store->symbols);
    free(store->generics);
    free(store->groups);
    for (int i = 0; i < store->measure_count; i++)
        meas_modify__free_measure_arrays(&store->measurements[i]);
    free(store->measurements);
    free(store->items);
    for (int i = 0; i < store->annotation_count; i++)
        vector_saved__free_annot_record(&store->annotations[i]);
    free(store->annotations);
    meas_hit__pick_index_forget(store);
    free(store);
}
