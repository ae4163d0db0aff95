// Starting, extending, resuming and ending the measurement in progress,
// its style, the write-back of counts and totals, and the queries about it.
#include "measure/model/meas_modify_progress.h"

#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "measure/model/meas_hit.h"

#include <cstdlib>
#include <cstring>

// Keeps the measurement being drawn as the last record of the store, with in_progress holding its
// index. meas_modify__new_measure appends the record, the add functions give it points while
// v->measuring is set, and __set_point_stats_from_measurement takes over the counts and totals
// that the engine computed. Dropping removes the record, clearing only forgets its index. The
// style setter and the queries reach it through meas_modify__progress_record, so they share one
// test for whether a measurement is in progress.
static void trace(const session_info* s, int line, int level, const char* message)
{
    if (s && s->log_path) report__log(s->log_path, __FILE__, line, level, message, nullptr);
}

int meas_modify__new_measure(vector* v, int sheet_id, int group_id, double scale, int tool)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || scale == 0 || sheet_id <= 0 || v->basic_mode) return 0;
    // Done before the measurement is added, so that a record never starts in a store without
    // symbols. A 0 from meas_modify__add_symbol is taken as failure.
    if (store->symbol_count == 0) {
        symbol_def cross;
        meas_modify__symbol_cross_solid(&cross);
        if (meas_modify__add_symbol(v, &cross) == 0) return 0;
    }
    // Growing may move the records, which is why the one in progress is remembered by index and
    // not by pointer.
    if (!util_array_reserve(store->measure_count + 1, &store->measurements,
                            &store->measure_capacity))
        return 0;
    saved_measure* m = &store->measurements[store->measure_count];
    // Zeroing gives null arrays with capacity 0, so the first append starts from nothing.
    memset(m, 0, sizeof *m);
    m->sheet_id = sheet_id;
    m->group_id = group_id;
    m->scale = scale;
    m->tool = tool;
    // With 4 records the new one is at index 4, in_progress becomes 4 and the count 5.
    store->in_progress = store->measure_count++;
    store->modified = 1;
    return 1;
}

// A point off a sheet of w x h pixels; markers and sheets of unknown size
// pass.
static bool off_sheet(geom_point p, int w, int h)
{
    // Markers use negative coordinates, such as (-1,-1) for a shape end, and the range test below
    // would refuse them.
    if (meas_modify__is_marker(p) || w <= 0 || h <= 0) return false;
    // Width and height are exclusive: on a 100 x 50 sheet (99,49) passes and (100,49) does not.
    return p.x < 0 || p.y < 0 || p.x >= w || p.y >= h;
}

int meas_modify__add_point(vector* v, int n, geom_point point, int w, int h)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->measure_count) return 0;
    // n may be any record here; meas_modify__add_current_point is the one that insists on the
    // last.
    if (v->basic_mode || !v->measuring || off_sheet(point, w, h)) return 0;
    if (!meas_modify__append_point(&store->measurements[n], point)) return 0;
    store->modified = 1;
    return 1;
}

int meas_modify__add_current_point(vector* v, geom_point point, int w, int h)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store) return 0;
    const int n = store->in_progress;
    // An index that is not the last means the list has changed since the start, so no point is
    // added to what may be another measurement.
    if (n < 0 || n != store->measure_count - 1) return 0;
    return meas_modify__add_point(v, n, point, w, h);
}

int meas_modify__resume_measure(vector* v, int n)
{
    vector_saved* store = meas_modify__current_store(v);
    // An empty store fails too: its last index would be -1, which n < 0 already refuses.
    if (!store || n < 0 || n != store->measure_count - 1) return 0;
    if (v->measuring) store->in_progress = n;
    return v->measuring;
}

int meas_modify__drop_current(vector* v)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode) return 0;
    const int n = store->in_progress;
    if (n < 0 || n != store->measure_count - 1) return 0;
    meas_modify__remove_measure(store, n);
    // After the removal the old index would lie past the end, or name the next measurement
    // appended.
    store->in_progress = -1;
    store->modified = 1;
    return 1;
}

int meas_modify__clear_current(vector* v)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode) return 0;
    store->in_progress = -1;
    return 1;
}

int meas_modify__set_current_style(vector* v, const measure* m)
{
    vector_saved* store = nullptr;
    saved_measure* r = meas_modify__progress_record(v, &store);
    // basic_mode is read only after a record was found through v.
    if (!r || !m || v->basic_mode) return 0;
    meas_modify__copy_style(r, m);
    store->modified = 1;
    return 1;
}

int __set_point_stats_from_measurement(session_info* s, vector* v, int n, const measure* m)
{
    trace(s, __LINE__, REPORT_TRACE, "Top of __set_point_stats_from_measurement");
    vector_saved* store = meas_modify__current_store(v);
    if (!m || !store || v->basic_mode || n < 0 || n >= store->measure_count) {
        trace(s, __LINE__, REPORT_DETAIL, "__set_point_stats_from_measurement, refused");
        return 0;
    }
    saved_measure* r = &store->measurements[n];
    // The engine writes points into the record's own arrays; counts beyond
    // what those arrays hold would make every later reader run off them.
    if (m->point_count < 0 || m->deduct_rect_count < 0 || m->deduct_poly_count < 0
        || (m->point_count > 0 && !r->points) || m->point_count > r->point_capacity
        || (m->deduct_rect_count > 0 && !r->deduct_rects)
        || m->deduct_rect_count > r->deduct_rect_count
        || (m->deduct_poly_count > 0 && !r->deduct_polys)
        || m->deduct_poly_count > r->deduct_poly_count) {
        trace(s, __LINE__, REPORT_DETAIL, "__set_point_stats_from_measurement, counts refused");
        return 0;
    }
    // The checks above come before the first write, so a refusal leaves the record untouched.
    // Points may grow up to point_capacity, but deductions are held against their present count
    // because their arrays have exact size: a record with 3 rectangles accepts 0 to 3 and refuses
    // 4.
    r->point_count = m->point_count;
    r->open_shape_points = m->open_shape_points;
    r->points_saved = m->points_saved;
    r->deduct_rect_count = m->deduct_rect_count;
    // Keeps the rule that a count of 0 goes with a null array. A smaller count above 0 leaves the
    // allocation as it is.
    if (r->deduct_rect_count == 0) {
        free(r->deduct_rects);
        r->deduct_rects = nullptr;
    }
    r->deduct_poly_count = m->deduct_poly_count;
    if (r->deduct_poly_count == 0) {
        free(r->deduct_polys);
        r->deduct_polys = nullptr;
    }
    // The box update after these totals gets only the record, so point_count has to be in place
    // before it.
    r->length = m->length;
    r->perimeter = m->perimeter;
    r->area = m->area;
    r->count_points = m->count_points;
    r->area_shapes = m->area_shapes;
    r->line_shapes = m->line_shapes;
    // The engine wrote the points into the record's own array.
    meas_hit__measure_box_update(r);
    trace(s, __LINE__, REPORT_DETAIL, "__set_point_stats_from_measurement, written");
    // Runs last because it reads the points_saved just written.
    if (s) test_line_term(s, r);
    store->modified = 1;
    return 1;
}

int __set_current_point_stats(session_info* s, vector* v, const measure* m)
{
    vector_saved* store = nullptr;
    // The lookup also fills `store`, whose in_progress then names the record to write.
    if (!meas_modify__progress_record(v, &store) || v->basic_mode) return 0;
    return __set_point_stats_from_measurement(s, v, store->in_progress, m);
}

void test_line_term(session_info* s, const saved_measure* r)
{
    if (!s || !r) return;
    trace(s, __LINE__, REPORT_DETAIL, "Top of test_line_term");
    if (r->tool != MEASURE_TOOL_LINE || !r->points || r->points_saved <= 0) return;
    // points_saved is a count of its own, so it is held against the capacity before it serves as
    // an index.
    if (r->points_saved > r->point_capacity) return;
    // The last saved point, not the last point. With points_saved 3 it is points[2]: (-1,-1) ends
    // quietly, (40,12) is reported.
    const geom_point last = r->points[r->points_saved - 1];
    if (last.x == -1 || last.y == -1) return;
    trace(s, __LINE__, REPORT_DETAIL, "test_line_term, missing terminator");
    report__issue(s, "edit left missing terminator", 1, 0);
}

int meas_modify__current_point_count(const vector* v)
{
    const saved_measure* r = meas_modify__progress_record(v);
    // A negative count is shown as 0.
    return r && r->point_count > 0 ? r->point_count : 0;
}

int meas_modify__current_shape_points(const vector* v)
{
    const saved_measure* r = meas_modify__progress_record(v);
    return r && r->open_shape_points > 0 ? r->open_shape_points : 0;
}

int meas_modify__current_measure_index(const vector* v)
{
    vector_saved* store = nullptr;
    return meas_modify__progress_record(v, &store) ? store->in_progress : -1;
}

int meas_modify__get_current_measure(const vector* v, measure* out)
{
    vector_saved* store = nullptr;
    if (!out) return 0;
    if (!meas_modify__progress_record(v, &store)) {
        // Zeroed so that the caller's release after a failure finds null arrays.
        memset(out, 0, sizeof *out);
        return 0;
    }
    return vector_saved__get_measure_copy(store, store->in_progress, out);
}

double meas_modify__measure_scale(const vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    // 0.0 cannot be mistaken for a scale set at the start, as meas_modify__new_measure refuses 0.
    if (!store || n < 0 || n >= store->measure_count) return 0.0;
    return store->measurements[n].scale;
}
