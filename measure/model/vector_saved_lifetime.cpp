// Creating and releasing a measurement store.
#include "measure/model/vector_saved_access.h"

#include <cstdlib>

vector_saved* vector_saved__new(int volume_id)
{
    vector_saved* store = static_cast<vector_saved*>(calloc(1, sizeof(vector_saved)));
    if (!store) return nullptr;
    store->in_progress = -1;
    store->next_item_id = 1;
    store->volume_id = volume_id;
    return store;
}

static void free_measure_arrays(saved_measure* m)
{
    free(m->points);
    free(m->deduct_rects);
    free(m->deduct_polys);
    if (m->shape_shares) {
        for (int s = 0; s < m->shape_count; s++) free(m->shape_shares[s].shares);
        free(m->shape_shares);
    }
}

static void free_annot_arrays(saved_annot* a)
{
    free(a->text);
    free(a->points);
    free(a->ref_urls);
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
    for (int i = 0; i < store->measure_count; i++) free_measure_arrays(&store->measurements[i]);
    free(store->measurements);
    free(store->items);
    for (int i = 0; i < store->annotation_count; i++) free_annot_arrays(&store->annotations[i]);
    free(store->annotations);
    free(store);
}
