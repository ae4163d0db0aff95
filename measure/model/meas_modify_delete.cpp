// Deleting whole measurements, single shapes and deductions, isolating a
// shape, moving a group to the back and overwriting a measurement's style.
#include "measure/model/meas_modify_delete.h"

#include "measure/model/group_current.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/meas_hit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Removes, splits off, reorders and restyles measurements in the current store. The operations on
// points share one core, rebuild_without, which writes the remaining shapes to a new array and
// reports the number of the shape left out. The caller then swaps that array in and, for a
// measurement's own shapes, drops the share entry of the same number before it recalculates. The
// old array is released only once the new one exists, so running out of memory there leaves the
// record as it was. Functions that recalculate set the store's modified flag first.
static void trace(const char* log_path, int line, const char* message, const char* extra = nullptr)
{
    if (log_path) report__log(log_path, __FILE__, line, REPORT_TRACE, message, extra);
}

// Both indexes are checked before either array is read. The store itself is not tested, so callers
// rule out null earlier in the same condition.
static bool measure_of_group(const vector_saved* store, int g, int n)
{
    if (g < 0 || g >= store->group_count || n < 0 || n >= store->measure_count) return false;
    return store->measurements[n].group_id == store->groups[g].group_id;
}

// With measurement 3 in group 1, a call with g = 0 and n = 3 returns 0 and removes nothing. A
// saved_measure pointer taken before a successful call must not be used after it, because the
// records shift.
int meas_modify__delete_measure(vector* v, int g, int n)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !measure_of_group(store, g, n)) return 0;
    meas_modify__remove_measure(store, n);
    store->modified = 1;
    return 1;
}

// A point list of `count` entries in the form of `tool`, rebuilt without
// the shape that holds index p: the other shapes in order, short runs and
// an unfinished last run left out. Count lists keep their markers merged:
// before each point left, a flag marker when its code differs from the
// last written, then a rotation marker likewise. *out is a new array (null
// when empty) with *out_count entries; *s the number of the shape removed,
// -1 when p lay in none. 0 when memory ran out.
static int rebuild_without(int tool, const geom_point* in, int count, int p, geom_point** out,
                           int* out_count, int* s)
{
    *out = nullptr;
    *out_count = 0;
    *s = -1;
    // An empty list counts as success with a null result, so the caller sees zero entries rather
    // than a memory failure.
    if (!in || count <= 0) return 1;
    // An input entry leads to at most three written ones (flag marker, rotation marker, point), so
    // three times the count is always enough room.
    geom_point* list = static_cast<geom_point*>(malloc(sizeof(geom_point) * (size_t)count * 3));
    if (!list) return 0;
    int written = 0;
    if (tool == MEASURE_TOOL_COUNT) {
        // rotation and code hold the values in force at the input position, while the _written
        // pair holds what the output has stated so far. All start at 0, the value that applies
        // before any marker.
        int rotation = 0, code = 0, rotation_written = 0, code_written = 0, real = 0;
        for (int i = 0; i < count; i++) {
            const geom_point q = in[i];
            if (q.x == -1) {
                rotation = q.y;
                continue;
            }
            if (q.x == -2) {
                code = q.y;
                continue;
            }
            // A count point is a shape by itself, and real numbers the points without the markers.
            // If p is the index of a marker, this test is never reached for it and nothing is
            // removed.
            if (i == p) {
                *s = real++;
                continue;
            }
            real++;
            // Comparing with the last written value drops markers that lost their point. For
            // (-1,90), A, (-1,0), B with A removed, rotation is back at 0 when B is reached, so
            // the output is B alone.
            if (code != code_written) list[written++] = geom_point{-2, code};
            if (rotation != rotation_written) list[written++] = geom_point{-1, rotation};
            code_written = code;
            rotation_written = rotation;
            list[written++] = q;
        }
    } else {
        int cursor = 0, start = 0, n = 0, last = 0;
        // shape also advances past the run left out, so it is the number in the input list. With
        // rectangles as corner pairs, p = 3 lies in entries 2 to 3, which gives shape 1.
        for (int shape = 0; mea_read__next_shape(tool, in, count, &cursor, &start, &n, &last);
             shape++) {
            // A line run is named by its points only: its end marker
            // (the point after its last one) leaves the run in place.
            const bool on_line_end = tool == MEASURE_TOOL_LINE && p == last
                                     && meas_modify__is_end(in[last]);
            if (p >= start && p <= last && !on_line_end) {
                *s = shape;
                continue;
            }
            for (int i = start; i <= last; i++) list[written++] = in[i];
        }
    }
    // Null stands for an empty result, which lets isolate_single recognise by the pointer alone
    // that no other shape is left.
    if (written == 0) {
        free(list);
        list = nullptr;
    }
    *out = list;
    *out_count = written;
    return 1;
}

// Removes share entry s of a measurement with shares, when it has one.
static void remove_share_entry(saved_measure* r, int s)
{
    // A negative s means that p lay in no shape, and then no entry may go. The entry's own list is
    // freed before the removal closes the gap over it.
    if (s < 0 || !r->shape_shares || s >= r->shape_count) return;
    free(r->shape_shares[s].shares);
    util_array_remove(s, 1, r->shape_shares, r->shape_count);
    r->shape_count--;
}

// Takes ownership of points, which may be null when count is 0. The new list must be complete
// before the call, since the old one it was built from is freed here.
static void replace_points(saved_measure* r, geom_point* points, int count)
{
    free(r->points);
    r->points = points;
    r->point_capacity = r->point_count = r->points_saved = count;
    meas_hit__measure_box_update(r);
}

int meas_modify__delete_single(session_info* s, vector* v, int* g, int n, int p)
{
    const char* log_path = s ? s->log_path : nullptr;
    trace(log_path, __LINE__, "Top of meas_modify__delete_single");
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !g || !measure_of_group(store, *g, n)) return 0;
    saved_measure* r = &store->measurements[n];
    char tool_text[48];
    snprintf(tool_text, sizeof tool_text, "meas_modify__delete_single, tool = %d", r->tool);
    trace(log_path, __LINE__, tool_text);

    geom_point* points = nullptr;
    int count = 0, shape = -1;
    // The result is built from r->points while the record still owns them. A p outside every shape
    // still succeeds, with shape left at -1 and the share entries untouched.
    if (!rebuild_without(r->tool, r->points, r->point_count, p, &points, &count, &shape)) return 0;
    trace(log_path, __LINE__, "meas_modify__delete_single, after walk");
    replace_points(r, points, count);
    remove_share_entry(r, shape);
    // The points have changed whatever follows: the store must be written.
    store->modified = 1;

    trace(log_path, __LINE__, "meas_modify__delete_single, calling mea_read__calculate_measure");
    if (!mea_read__calculate_measure(r)) {
        trace(log_path, __LINE__, "meas_modify__delete_single, mea_read__calculate_measure errored");
        return 0;
    }
    // r is not read again once the measurement has been deleted, as its slot may then hold another
    // record or none.
    if (r->point_count == 0) {
        trace(log_path, __LINE__, "meas_modify__delete_single, deleting whole measurement");
        if (!meas_modify__delete_measure(v, *g, n)) {
            trace(log_path, __LINE__, "meas_modify__delete_single, deleting whole measurement failed");
            return 0;
        }
        // The group can only be found empty after its measurement is gone. If it is the current
        // group, that selection is cleared first, while the index still refers to it.
        if (meas_modify__group_is_empty(v, *g)) {
            if (*g == v->current_group_index)
                group__set_current(v, -1);
            if (!meas_modify__delete_group(v, *g)) return 0;
            *g = -1;
        }
        trace(log_path, __LINE__, "meas_modify__modify_delete_single, deleting whole measurement bottom");
    } else if (r->tool == MEASURE_TOOL_LINE) {
        test_line_term(s, r);
    }
    trace(log_path, __LINE__, "meas_modify__delete_single, success");
    return 1;
}

int meas_modify__isolate_single(const char* log_path, vector* v, int n, int p)
{
    trace(log_path, __LINE__, "Top of meas_modify__isolate_single");
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || n < 0 || n >= store->measure_count) return -1;
    saved_measure* r = &store->measurements[n];
    char tool_text[48];
    // The longest text just fits: 36 characters before the number, 11 for the lowest 32-bit int
    // and the terminator make 48.
    snprintf(tool_text, sizeof tool_text, "meas_modify__isolate_single, tool = %d", r->tool);
    trace(log_path, __LINE__, tool_text);
    if (r->tool != MEASURE_TOOL_RECTANGLE && r->tool != MEASURE_TOOL_POLYGON) return -1;

    int start = 0, last = 0;
    // start and last are noted here because the shape's own entries are copied out later, whereas
    // rebuild_without delivers only the others.
    const int shape = mea_read__shape_of_point(r->tool, r->points, r->point_count, p, &start, &last);
    geom_point* rest = nullptr;
    int rest_count = 0, removed = -1;
    if (shape < 0) return -1;
    if (!rebuild_without(r->tool, r->points, r->point_count, p, &rest, &rest_count, &removed))
        return -1;
    trace(log_path, __LINE__, "meas_modify__isolate_single, after walk");
    bool failed = false;
    geom_point* alone = meas_modify__copy_points(r->points + start, last - start + 1, &failed);
    // rest is null when the measurement has a single shape, so there is nothing to separate it
    // from. Up to this point the store has not been touched.
    if (!rest || !alone) {
        free(rest);
        free(alone);
        return -1;
    }
    // Both point lists are ready before the record is appended, so the steps after it that move
    // points need no further memory.
    if (!meas_modify__new_measure(v, r->sheet_id, r->group_id, r->scale, r->tool)) {
        free(rest);
        free(alone);
        return -1;
    }
    // The appended record is already finished, so the store must not go on naming a measurement in
    // progress.
    store->in_progress = -1;
    const int added = store->measure_count - 1;
    r = &store->measurements[n]; // the array may have moved
    saved_measure* fresh = &store->measurements[added];
    replace_points(r, rest, rest_count);
    replace_points(fresh, alone, last - start + 1);
    meas_modify__copy_style(fresh, r);

    if (r->shape_shares && shape < r->shape_count) {
        if (r->shape_shares[shape].shares) {
            fresh->shape_shares = static_cast<shape_shares*>(calloc(1, sizeof(shape_shares)));
            if (fresh->shape_shares) {
                // The share list moves to the new record rather than being copied. Clearing the
                // old pointer keeps remove_share_entry from freeing a list that fresh now owns.
                fresh->shape_shares[0] = r->shape_shares[shape];
                r->shape_shares[shape].shares = nullptr;
                fresh->shape_count = fresh->shape_capacity = 1;
            }
        }
        // This also runs when no list was moved, so the remaining entries keep matching the
        // remaining shapes. A list that could not be handed over is freed here.
        remove_share_entry(r, shape);
    }
    store->modified = 1;

    trace(log_path, __LINE__, "meas_modify__isolate_single, calling mea_read__calculate_measure");
    if (!mea_read__calculate_measure(r) || !mea_read__calculate_measure(fresh)) {
        trace(log_path, __LINE__, "meas_modify__isolate_single, mea_read__calculate_measure errored");
        return -1;
    }
    trace(log_path, __LINE__, "meas_modify__isolate_single, success");
    return added;
}

int meas_modify__delete_deduct(const char* log_path, vector* v, int n, bool polygon, int p)
{
    trace(log_path, __LINE__, "Top of meas_modify__delete_deduct");
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || n < 0 || n >= store->measure_count) return 0;
    saved_measure* r = &store->measurements[n];
    // Pointers to the record's own fields let one path serve both kinds of deduction, and the
    // writes below go straight into the measurement.
    geom_point** array = polygon ? &r->deduct_polys : &r->deduct_rects;
    int* count = polygon ? &r->deduct_poly_count : &r->deduct_rect_count;
    // Deduction arrays have the forms of rectangle and polygon point lists.
    const int form = polygon ? MEASURE_TOOL_POLYGON : MEASURE_TOOL_RECTANGLE;
    geom_point* kept = nullptr;
    int kept_count = 0, removed = -1;
    // The shape number is not used afterwards, because share entries belong to the measurement's
    // shapes and not to its deductions.
    if (!rebuild_without(form, *array, *count, p, &kept, &kept_count, &removed)) return 0;
    free(*array);
    *array = kept;
    *count = kept_count;
    trace(log_path, __LINE__, "meas_modify__delete_deduct, after walk");
    store->modified = 1;

    trace(log_path, __LINE__, "meas_modify__delete_deduct, calling mea_read__calculate_measure");
    if (!mea_read__calculate_measure(r)) {
        trace(log_path, __LINE__, "meas_modify__delete_deduct, mea_read__calculate_measure errored");
        return 0;
    }
    trace(log_path, __LINE__, "meas_modify__delete_deduct, success");
    return 1;
}

int meas_modify__move_to_back(const char* log_path, vector* v, int group_id)
{
    trace(log_path, __LINE__, "Top of meas_modify__move_to_back");
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !store->measurements || store->measure_count <= 0
        || !store->groups)
        return 0;
    const int count = store->measure_count;
    saved_measure* order = static_cast<saved_measure*>(malloc(sizeof(saved_measure) * (size_t)count));
    if (!order) return 0;
    int k = 0;
    // The first pass takes the group's records and the second the rest. Group ids 5, 7, 5, 7 with
    // group_id 7 give the old indexes 1, 3, 0, 2.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < count; i++)
            if ((store->measurements[i].group_id == group_id) == (pass == 0))
                order[k++] = store->measurements[i];
    // Whole records are copied back, each exactly once, so every owned array stays with its record
    // and only the temporary block is freed.
    memcpy(store->measurements, order, sizeof(saved_measure) * (size_t)count);
    free(order);
    store->modified = 1;
    return 1;
}

// Only style and scale change here; no points are replaced and no recalculation is called.
int meas_modify__set_measure_style(vector* v, int g, int n, const measure* m)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !m || !measure_of_group(store, g, n)) return 0;
    saved_measure* r = &store->measurements[n];
    r->scale = m->scale;
    meas_modify__copy_style(r, m);
    store->modified = 1;
    return 1;
}
