// The pick index: the boxes of every measurement and of its shapes in two
// compact arrays beside the store, made from the records in one pass.
#include "measure/model/meas_hit.h"

#include "core/util_array.h"
#include "measure/model/meas_hit_runs.h"

#include <algorithm>
#include <cstdlib>

namespace {

measure_pick_box points_box(const geom_point* pts, int start, int points, bool terminated)
{
    const geom_point* run = pts + start;
    if (points <= 0)
        return measure_pick_box{0, 0, -1, -1, start, points, terminated ? 1 : 0};
    measure_pick_box box{run[0].x, run[0].y, run[0].x, run[0].y, start, points, terminated ? 1 : 0};
    for (int k = 1; k < points; k++) {
        box.left = std::min(box.left, run[k].x);
        box.right = std::max(box.right, run[k].x);
        box.top = std::min(box.top, run[k].y);
        box.bottom = std::max(box.bottom, run[k].y);
    }
    return box;
}

bool add_box(measure_pick_index* index, measure_pick_box box)
{
    if (!util_array_reserve(index->box_count + 1, &index->boxes, &index->box_capacity))
        return false;
    index->boxes[index->box_count++] = box;
    return true;
}

// The shapes of m in the order the pick visits them: every run of a
// polygon or line (an empty run too, with an empty box), every corner pair
// of a rectangle; counts have none.
bool add_shape_boxes(measure_pick_index* index, const saved_measure& m)
{
    const geom_point* pts = m.points;
    bool ok = true;
    switch (m.tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        for (int i = 0; ok && i + 1 < m.point_count; i += 2)
            ok = add_box(index, points_box(pts, i, 2, false));
        break;
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE:
        meas_hit__for_each_run(pts, m.point_count, [&](int start, int points, bool terminated) {
            if (ok)
                ok = add_box(index, points_box(pts, start, points, terminated));
        });
        break;
    default:
        break;
    }
    return ok;
}

void free_index(measure_pick_index* index)
{
    if (!index)
        return;
    free(index->entries);
    free(index->boxes);
    free(index);
}

measure_pick_index* make_index(const vector_saved* store)
{
    measure_pick_index* index = static_cast<measure_pick_index*>(calloc(1, sizeof *index));
    if (!index || !util_array_reserve(store->measure_count, &index->entries, &index->entry_capacity)) {
        free_index(index);
        return nullptr;
    }
    index->measurements = store->measurements;
    index->count = store->measure_count;
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        measure_pick_entry& e = index->entries[i];
        e.points = m.points;
        e.point_count = m.point_count;
        e.tool = m.tool;
        e.box_serial = m.box_serial;
        e.boxed = m.points && m.box_points == m.points && m.box_point_count == m.point_count &&
                  m.box_tool == m.tool;
        e.left = m.box_left;
        e.top = m.box_top;
        e.right = m.box_right;
        e.bottom = m.box_bottom;
        e.first_box = index->box_count;
        if (e.boxed && !add_shape_boxes(index, m)) {
            free_index(index);
            return nullptr;
        }
        e.box_count = index->box_count - e.first_box;
    }
    return index;
}

} // namespace

const measure_pick_index* meas_hit__pick_index(const vector_saved* store)
{
    if (!store)
        return nullptr;
    // A cache beside the records, not part of what the store holds.
    vector_saved* cache = const_cast<vector_saved*>(store);
    measure_pick_index* index = cache->pick_index;
    if (index && index->measurements == store->measurements && index->count == store->measure_count)
        return index;
    free_index(index);
    cache->pick_index = make_index(store);
    return cache->pick_index;
}

void meas_hit__pick_index_forget(const vector_saved* store)
{
    if (!store)
        return;
    vector_saved* cache = const_cast<vector_saved*>(store);
    free_index(cache->pick_index);
    cache->pick_index = nullptr;
}
