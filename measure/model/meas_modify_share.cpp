// Setting one shape's share for an item.
#include "measure/model/meas_modify_share.h"

#include "measure/model/item_calc_group.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>

// The number of the shape whose first point is p; -1 when p starts none.
// A rectangle starts at its first corner, a run at its first point, a
// count shape at its point.
static int shape_starting_at(const saved_measure& m, int p)
{
    int start = 0, last = 0;
    const int s = mea_read__shape_of_point(m.tool, m.points, m.point_count, p, &start, &last);
    return s >= 0 && start == p ? s : -1;
}

// Brings the share array of `m` to `shapes` entries, keeping the lists of
// the first ones. 0 when memory ran out (nothing changed then).
static int resize_shares(saved_measure* m, int shapes)
{
    if (m->shape_shares && m->shape_count == shapes) return 1;
    shape_shares* array = static_cast<shape_shares*>(calloc((size_t)shapes, sizeof(shape_shares)));
    if (!array) return 0;
    if (m->shape_shares) {
        for (int s = 0; s < m->shape_count; s++) {
            if (s < shapes) array[s] = m->shape_shares[s];
            else free(m->shape_shares[s].shares);
        }
        free(m->shape_shares);
    }
    m->shape_shares = array;
    m->shape_count = m->shape_capacity = shapes;
    return 1;
}

// Makes list `list` hold one entry per item of the group, in item order,
// keeping the percent of the items it named (the last entry of an item
// counts). 0 when memory ran out (the list is unchanged then).
static int align_list(const vector_saved* store, int group_id, int items, shape_shares* list)
{
    if (list->shares && list->share_count == items) return 1;
    item_share* shares = static_cast<item_share*>(calloc((size_t)items, sizeof(item_share)));
    if (!shares) return 0;
    int k = 0;
    for (int i = 0; i < store->item_count; i++) {
        if (store->items[i].group_id != group_id) continue;
        shares[k].item_id = store->items[i].item_id;
        for (int e = 0; e < list->share_count; e++)
            if (list->shares[e].item_id == shares[k].item_id) shares[k].percent = list->shares[e].percent;
        k++;
    }
    free(list->shares);
    list->shares = shares;
    list->share_count = list->share_capacity = items;
    return 1;
}

int meas_modify__set_shape_share(vector* v, int item_id, int percent, int n, int p)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || n < 0 || n >= store->measure_count || p < 0) return 0;
    saved_measure* m = &store->measurements[n];
    const int item = meas_modify__find_item(v, item_id);
    if (item < 0 || store->items[item].group_id != m->group_id) return 0;
    const int items = meas_modify__group_item_count(store, m->group_id);

    const int s = shape_starting_at(*m, p);
    if (s < 0) return 0;
    // The shapes as the point list holds them: the same numbering as every
    // reader of the shares uses.
    const int shapes = mea_read__shape_count(store, n);
    if (shapes <= 0 || s >= shapes) return 0;

    if (!resize_shares(m, shapes)) return 0;
    shape_shares* list = &m->shape_shares[s];
    if (!align_list(store, m->group_id, items, list)) return 0;
    item_share* entry = nullptr;
    for (int e = 0; e < list->share_count && !entry; e++)
        if (list->shares[e].item_id == item_id) entry = &list->shares[e];
    if (!entry) return 0;
    entry->percent = percent;
    store->modified = 1;
    const int g = vector_saved__lookup_group(store, m->group_id);
    if (g >= 0) item_calc_group_recalculate(store, g);
    return 1;
}
