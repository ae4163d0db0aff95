// The selection list: toggling pairs, adding by rectangle, clearing and
// finishing, the first shape's window point.
#include "measure/engine/vector_select.h"

#include "core/geom_hit.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_array.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_move.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

namespace {

// Keeps the selection as one group index plus an array of pairs, each naming a measurement and the
// start of a shape in its points. Single toggles and rectangle selection both end in
// vector_select__toggle, which restarts the list for a new group and otherwise adds or removes one
// pair. Pair 0 has a special part: its measurement sets the kind that a rectangle may add, and its
// first point gives the window point. Emptying the list only resets its count, so the array stays
// allocated for reuse until vector_select__free releases it.
int find_pair(const vector* v, int m, int shape_start)
{
    for (int i = 0; i < v->select_count; i++)
        if (v->select_pairs[i].measure_index == m && v->select_pairs[i].shape_start == shape_start)
            return i;
    return -1;
}

bool append_pair(vector* v, int m, int shape_start)
{
    // Room is reserved before the count rises, so a failed growth leaves the count as it was.
    if (!util_array_reserve(v->select_count + 1, &v->select_pairs, &v->select_capacity))
        return false;
    v->select_pairs[v->select_count++] = select_pair{m, shape_start};
    return true;
}

// Does the run of n points from `p` touch the rectangle: an edge crossing
// one of its sides, or a first point inside it.
bool line_run_touches(const geom_rect* rect, const geom_point* p, int n)
{
    // One point makes no segment, so the loop below would never test it.
    if (n == 1) return geom_point_in_rect(rect, p[0]);
    // The last point needs no inside test of its own: if it lies inside and the one before it does
    // not, their segment crosses a side.
    for (int i = 0; i + 1 < n; i++)
        if (geom_segment_hits_rect(rect, p[i], p[i + 1]) || geom_point_in_rect(rect, p[i]))
            return true;
    return false;
}

// Does shape (start, n) of copy `m` touch the rectangle.
bool shape_touches(const measure& m, int start, int n, const geom_rect* rect)
{
    const geom_point* p = m.points + start;
    switch (m.tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE: {
        // The order is height, width, x, y: corners (10,20) and (110,70) give height 50, width 100
        // at (10,20).
        const geom_rect r{p[1].y - p[0].y, p[1].x - p[0].x, p[0].x, p[0].y};
        return geom_rects_overlap(&r, rect);
    }
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
        // Fewer than three points enclose no area.
        return n > 2 && geom_rect_touches_polygon(rect, p, n);
    case MEASURE_TOOL_LINE:
        return line_run_touches(rect, p, n);
    case MEASURE_TOOL_COUNT: {
        const double s = m.symbol_size;
        // The symbol is a square centred on its point: size 12 at (100,50) covers 12 x 12 from
        // (94,44).
        const geom_rect r{(int)s, (int)s, (int)(p[0].x - s / 2), (int)(p[0].y - s / 2)};
        return geom_rects_overlap(&r, rect);
    }
    default:
        return false;
    }
}

// Adds the shapes of copy `m` (measurement index n) that touch `rect`.
void add_touching(vector* v, int n, const measure& m, const geom_rect* rect)
{
    // The cursor carries the position from one call to the next; start is an index into m.points
    // and becomes the pair's shape_start.
    int cursor = 0, start = 0, count = 0, last = 0;
    while (mea_read__next_shape(m.tool, m.points, m.point_count, &cursor, &start, &count, &last))
        if (shape_touches(m, start, count, rect))
            vector_select__toggle(v, v->select_group_index, n, start, false);
    if (m.tool != MEASURE_TOOL_LINE) return;
    // A last run without its end (the line being drawn) counts too.
    int tail = m.point_count;
    while (tail > 0 && !geom_is_no_point(m.points[tail - 1])) tail--;
    // With points A, B, separator, C, D the tail is 3 and the run has two points. If the list ends
    // in a separator the run is empty and skipped.
    if (m.point_count - tail >= 2 && line_run_touches(rect, m.points + tail, m.point_count - tail))
        vector_select__toggle(v, v->select_group_index, n, tail, false);
}

} // namespace

// Adds the pair if it is absent; if present, takes it out only when `remove` is set. Rectangle
// selection passes false, so a shape already selected stays selected when a second rectangle
// covers it.
void vector_select__toggle(vector* v, int group, int m, int shape_start, bool remove)
{
    if (!v) return;
    // A selection holds shapes of one group only, so another group replaces it; `remove` plays no
    // part here.
    if (group != v->select_group_index || v->select_count <= 0) {
        v->select_group_index = group;
        v->select_count = 0;
        append_pair(v, m, shape_start);
        return;
    }
    const int at = find_pair(v, m, shape_start);
    if (at < 0) {
        append_pair(v, m, shape_start);
        return;
    }
    // Pair 0 stays even when clicked again, because other steps read the kind of measurement from
    // it.
    if (at == 0 || !remove) return;
    // The removal is given the old count, so the count drops only afterwards.
    util_array_remove(at, 1, v->select_pairs, (int)sizeof(select_pair), v->select_count);
    v->select_count--;
}

// Extends an existing selection and never begins one: the group and kind to match come from what
// is already selected, and the sheet from the view.
void vector_select__in_rect(session_info* s, frame_info* f, view* w, vector* v,
                            const geom_rect* rect)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !rect || v->select_group_index < 0 || v->select_count <= 0) return;
    const int group_id = vector_saved__group_id(store, v->select_group_index);
    const int kind = vector_saved__measure_kind(store, v->select_pairs[0].measure_index);
    const int sheet = vector__sheet_id(w);
    const int total = vector_saved__measure_count(store);
    for (int n = 0; n < total; n++) {
        if (vector_saved__measure_sheet_id(store, n) != sheet ||
            vector_saved__measure_group_id(store, n) != group_id ||
            vector_saved__measure_kind(store, n) != kind)
            continue;
        measure m{};
        if (!vector_saved__get_measure_copy(store, n, &m)) return;
        add_touching(v, n, m, rect);
        // The pairs hold indices and no pointers into the copy, so it can be freed after each
        // pass.
        vector_saved__free_measure_copy(&m);
    }
    vector__regen_all(s, f, w, false);
}

void vector_select__start_rect(frame_info* f, view* w, vector* v)
{
    if (!v || v->measuring) return;
    // The mode must be set before the status text is composed, since that text depends on it.
    vector_select__start(v, RECT_PURPOSE_SELECT);
    vector__show_status(f, w, v);
}

void vector_select__clear(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    v->select_group_index = -1;
    // With no pairs held, nothing is redrawn and a running rectangle mode goes on.
    if (v->select_count > 0) vector_select__finish(s, f, w, v);
}

void vector_select__finish(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    v->select_count = 0;
    if (v->move_mode) vector_move__stop(s, f, w, v);
    // Passing true also drops the kept regions and the rectangle's purpose.
    vector_select__end(v, true);
    vector__regen_all(s, f, w, false);
    vector__show_status(f, w, v);
}

// Returns true once the measurement could be read; `out` still holds (-1,-1) if the pair's start
// no longer fits its points.
bool vector_select__first_screen_point(const view* w, const vector* v, geom_point* out)
{
    if (out) *out = geom_point{-1, -1};
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !w || !out || v->select_group_index < 0 || v->select_count <= 0) return false;
    const select_pair first = v->select_pairs[0];
    measure m{};
    if (!vector_saved__get_measure_copy(store, first.measure_index, &m)) return false;
    const int k = first.shape_start;
    // Rectangle tools store two corners per shape, so the start must be even with a point after
    // it: four points allow 0 and 2.
    const bool valid = vector__is_rect_tool(m.tool) ? k >= 0 && k % 2 == 0 && k < m.point_count - 1
                                                    : k >= 0 && k < m.point_count;
    if (valid) *out = vector__to_window(w, vector__view_point(w, m.points[k]));
    vector_saved__free_measure_copy(&m);
    return true;
}

void vector_select__free(vector* v)
{
    if (!v) return;
    free(v->select_pairs);
    v->select_pairs = nullptr;
    v->select_group_index = -1;
    v->select_count = 0;
    // Zero capacity matches the null pointer, so the next append allocates afresh.
    v->select_capacity = 0;
}
