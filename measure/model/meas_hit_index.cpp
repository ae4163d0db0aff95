// The pick index: the boxes of every measurement and of its shapes in two
// compact arrays beside the store, made from the records in one pass.
#include "measure/model/meas_hit.h"

#include "core/util_array.h"
#include "measure/model/meas_hit_runs.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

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
// of a rectangle, every symbol point of a count (its rotation and flag
// markers left out).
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
    case MEASURE_TOOL_COUNT:
        for (int i = 0; ok && i < m.point_count; i++)
            if (pts[i].x != -1 && pts[i].x != -2)
                ok = add_box(index, points_box(pts, i, 1, false));
        break;
    default:
        break;
    }
    return ok;
}

// The head copied into each entry holds exactly the fields the pick reads
// of every record, at the start of the record.
static_assert(sizeof(measure_pick_entry) == 64, "an entry fills one cache line");
static_assert(offsetof(saved_measure, sheet_id) == 0 && offsetof(saved_measure, tool) < 40 &&
                  offsetof(saved_measure, box_serial) < 40 &&
                  offsetof(saved_measure, point_count) < 40 &&
                  offsetof(saved_measure, points) < 40 &&
                  offsetof(saved_measure, line_thickness) < 40 &&
                  offsetof(saved_measure, symbol_size) + sizeof(double) ==
                      (size_t)MEASURE_PICK_HEAD_BYTES,
              "the pick index copies the fields it checks from the start of a record");

// The reach of m's own line and symbol sizes (see meas_hit__reach); 0 when
// they are never wider than the screen tolerance (at least 1), -1 when they
// rule nothing out.
int own_reach(const saved_measure& m)
{
    const double own = std::max(m.line_thickness, m.symbol_size);
    if (own <= 0)
        return 0;
    const long long reach = meas_hit__reach(own);
    return reach >= 0 && reach <= INT_MAX ? (int)reach : -1;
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
    const size_t entries = store->measure_count > 0 ? (size_t)store->measure_count : 1;
    if (index)
        index->entries = static_cast<measure_pick_entry*>(
            aligned_alloc(64, entries * sizeof(measure_pick_entry)));
    if (!index || !index->entries) {
        free_index(index);
        return nullptr;
    }
    index->measurements = store->measurements;
    index->count = store->measure_count;
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        measure_pick_entry& e = index->entries[i];
        std::memcpy(e.head, &m, sizeof e.head);
        const bool boxed = m.points && m.box_points == m.points &&
                           m.box_point_count == m.point_count && m.box_tool == m.tool;
        e.own_reach = boxed ? own_reach(m) : -1;
        e.left = m.box_left;
        e.top = m.box_top;
        e.right = m.box_right;
        e.bottom = m.box_bottom;
        e.first_box = index->box_count;
        if (boxed && !add_shape_boxes(index, m)) {
            free_index(index);
            return nullptr;
        }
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
