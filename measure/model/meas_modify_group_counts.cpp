// The counts of groups, items, shapes and annotations that the group, item
// and sheet windows show.
#include "measure/model/meas_modify_group.h"

#include "measure/model/meas_modify_store.h"

// Counts by scanning the store's flat arrays and comparing ids; nothing is cached, so results
// follow each edit at once. meas_modify__group_item_count and record_shapes do the counting that
// the group, sheet and store totals add up. The functions with output pointers check them all
// before writing the first.
int vector_saved__group_count(const vector_saved* store)
{
    return store ? store->group_count : 0;
}

int meas_modify__group_item_count(const vector_saved* store, int group_id)
{
    if (!store) return -1;
    int count = 0;
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].group_id == group_id) count++;
    return count;
}

// Count points, area shapes and line shapes of a stored measurement or an
// engine copy.
template <class Record> static int record_shapes(const Record& m)
{
    // The template lets saved_measure and measure share one sum, as both have these three fields.
    return m.count_points + m.area_shapes + m.line_shapes;
}

int measure__shape_total(const measure* m)
{
    return m ? record_shapes(*m) : 0;
}

int group__counts(const vector* v, int n, int* items, int* shapes)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !items || !shapes || n < 0 || n >= store->group_count) return 0;
    // Items and measurements hold the group's id, not its index n.
    const int group_id = store->groups[n].group_id;
    *items = meas_modify__group_item_count(store, group_id);
    *shapes = 0;
    for (int i = 0; i < store->measure_count; i++)
        if (store->measurements[i].group_id == group_id)
            *shapes += record_shapes(store->measurements[i]);
    return 1;
}

int vector_saved__sheet_counts(const vector_saved* store, int sheet_id, int* groups, int* items,
                               int* shapes, int* annotations)
{
    if (!store || !groups || !items || !shapes || !annotations) return 0;
    *groups = *items = *shapes = *annotations = 0;
    for (int g = 0; g < store->group_count; g++) {
        // Items are counted through their group's sheet. The store was checked above, so the -1 of
        // meas_modify__group_item_count cannot enter the sum.
        if (store->groups[g].sheet_id != sheet_id) continue;
        (*groups)++;
        *items += meas_modify__group_item_count(store, store->groups[g].group_id);
    }
    // Shapes go by the measurement's own sheet_id, whatever sheet its group is on.
    for (int i = 0; i < store->measure_count; i++)
        if (store->measurements[i].sheet_id == sheet_id)
            *shapes += record_shapes(store->measurements[i]);
    for (int i = 0; i < store->annotation_count; i++)
        if (store->annotations[i].sheet_id == sheet_id) (*annotations)++;
    return 1;
}

int vector_saved__counts(const vector_saved* store, int* groups, int* items, int* shapes,
                         int* annotations)
{
    if (!store || !groups || !items || !shapes || !annotations) return 0;
    *groups = store->group_count;
    *items = store->item_count;
    *shapes = 0;
    // Every record counts here, even one whose sheet or group id matches nothing, so the totals
    // can exceed the sum over the sheets.
    for (int i = 0; i < store->measure_count; i++) *shapes += record_shapes(store->measurements[i]);
    *annotations = store->annotation_count;
    return 1;
}
