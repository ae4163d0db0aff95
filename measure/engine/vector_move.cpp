// Move mode: moving the selected shapes to another place on the sheet.
#include "measure/engine/vector_move.h"

#include "core/geom_hit.h"
#include "core/geom_measure.h"
#include "core/geom_quarter_turn.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_geometry.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "measure/engine/vector_status.h"
#include "measure/model/group_current.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_edit_undo.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// The selection holds one pair per shape, so a measurement with several selected shapes turns up
// several times. Looking only at pairs before `upto` lets the caller act on the first occurrence:
// with measurements 4, 4, 7 the second 4 is skipped.
bool is_selected_measure_seen(const vector* v, int upto, int m)
{
    for (int i = 0; i < upto; i++)
        if (v->select_pairs[i].measure_index == m) return true;
    return false;
}

// Moves shape `start` of copy m by d. True when it found the shape.
bool move_shape(measure* m, int start, geom_point d)
{
    if (start < 0 || start >= m->point_count) return false;
    geom_point* p = m->points;
    // A rectangle is two consecutive points, its corners. When the second one is missing nothing
    // is moved and the shape counts as not found.
    if (vector__is_rect_tool(m->tool)) {
        if (start + 1 >= m->point_count) return false;
        for (int k = start; k <= start + 1; k++) p[k] = {p[k].x + d.x, p[k].y + d.y};
        return true;
    }
    // Each count is a shape of a single point, so its neighbours stay where they are.
    if (m->tool == MEASURE_TOOL_COUNT) {
        p[start] = {p[start].x + d.x, p[start].y + d.y};
        return true;
    }
    // Other shapes are runs of points ended by a no-point separator or by the end of the array.
    // The separator must not be shifted, or it would stop being recognised and two shapes would
    // run together.
    for (int k = start; k < m->point_count && !geom_is_no_point(p[k]); k++)
        p[k] = {p[k].x + d.x, p[k].y + d.y};
    return true;
}

// Moves every selected shape of copy m (measurement n) by d, and its
// deductions once when they go with the shapes.
void move_measure(const vector* v, int n, measure* m, geom_point d)
{
    bool rect_found = false;
    for (int i = 0; i < v->select_count; i++)
        if (v->select_pairs[i].measure_index == n && move_shape(m, v->select_pairs[i].shape_start, d))
            rect_found = rect_found || vector__is_rect_tool(m->tool);
    // The deductions are shifted after the loop, in one call for the whole copy; inside the loop
    // two selected shapes would shift them twice.
    if (rect_found || vector__is_run_tool(m->tool)) vector_edit__shift_deducts(m, d);
}

// Stored points are in sheet orientation, so the point is turned to the view's rotation before the
// test. A separator is never off the sheet.
bool off_sheet(const sheet_xform* x, geom_point p)
{
    if (geom_is_no_point(p)) return false;
    geom_point turned;
    geom_rotate_point(x, p, &turned);
    return geom_point_off_sheet(x, turned);
}

// Does any point of copy m, its deductions included, lie off the sheet.
// Markers of count measurements are not points.
bool any_off_sheet(const sheet_xform* x, const measure& m)
{
    for (int k = 0; k < m.point_count; k++) {
        const geom_point p = m.points[k];
        if (m.tool == MEASURE_TOOL_COUNT && (p.x == -1 || p.x == -2)) continue;
        if (off_sheet(x, p)) return true;
    }
    // The array pointer is tested along with the index, so a count without an array reads nothing.
    for (int k = 0; m.deduct_rects && k < m.deduct_rect_count; k++)
        if (off_sheet(x, m.deduct_rects[k])) return true;
    for (int k = 0; m.deduct_polys && k < m.deduct_poly_count; k++)
        if (off_sheet(x, m.deduct_polys[k])) return true;
    return false;
}

// The points are replaced first; if that is refused, the statistics and group items stay as they
// were. Otherwise the order matters: the copy's values are calculated, the point statistics are
// set from them, and then the group's items are recalculated.
void write_measure(session_info* s, view* w, vector* v, int n, measure* m)
{
    if (!meas_modify__replace_points(v, n, m, false)) return;
    geom_measure_calculate(m);
    report__log(s ? s->log_path : nullptr, "vector_move.c", __LINE__, REPORT_TRACE, nullptr,
                nullptr);
    __set_point_stats_from_measurement(s, v, n, m);
    group__recalc_items(vector__sheet_id(w), v, v->current_group_index);
}

// Where the sheet's view-oriented (0, 0) lies on the canvas: it moves with
// every pan and zoom.
geom_point image_origin(const view* w)
{
    return vector__to_window(w, geom_point{0, 0});
}

} // namespace

// Undoes the view's zoom and rotation for a window distance. From (100, 100) to (150, 120) at zoom
// 0.5 the result is (100, 40) unrotated, and (40, -100) with one quarter turn. A zoom of zero or
// less gives no offset, which also avoids the division.
geom_point vector_move__offset(geom_point a, geom_point p, double z, int rotation)
{
    if (z <= 0) return geom_point{0, 0};
    switch (rotation) {
    case 1: return geom_point{(int)((p.y - a.y) / z), (int)((a.x - p.x) / z)};
    case 2: return geom_point{(int)((a.x - p.x) / z), (int)((a.y - p.y) / z)};
    case 3: return geom_point{(int)((a.y - p.y) / z), (int)((p.x - a.x) / z)};
    default: return geom_point{(int)((p.x - a.x) / z), (int)((p.y - a.y) / z)};
    }
}

void vector_move__start(session_info* s, frame_info* f, view* w, vector* v, int group)
{
    if (!v || !w) return;
    // The group becomes current first, because the store and the group index used when the move is
    // written are those of the current group.
    group__set_current(v, group);
    vector_select__end(v, true);
    v->move_mode = 1;
    v->move_valid = 1;
    geom_point at{-1, -1};
    vector_select__first_screen_point(w, v, &at);
    // Press and pointer start out equal, so the offset is zero and the outline first lies exactly
    // on the shapes. Warping the mouse to the same point keeps the first real motion from making
    // the outline jump.
    v->move_press_window = v->move_pointer_window = at;
    mouse_warp(w, vector__main_frame(f), at);
    geom_point sheet;
    if (!image_screen_to_sheet_clamped(w, at, &sheet)) sheet = geom_point{-1, -1};
    // The same point is also kept in sheet orientation, which does not depend on pan, zoom or
    // rotation.
    v->move_press_sheet = v->move_pointer_sheet = vector__stored_point(w, sheet);
    v->move_view_offset = image_origin(w);
    v->move_view_zoom = w->xform.zoom;
    v->move_view_rotation = w->xform.rotation;
    image__refresh_all(s, f, w, false);
    vector__show_status(f, w, v);
}

void vector_move__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point window,
                         geom_point sheet)
{
    if (!v || !w || !v->move_mode) return;
    const geom_point origin = image_origin(w);
    if (origin.x != v->move_view_offset.x || origin.y != v->move_view_offset.y ||
        w->xform.zoom != v->move_view_zoom || w->xform.rotation != v->move_view_rotation)
        v->move_press_window = vector__to_window(w, vector__view_point(w, v->move_press_sheet));
    v->move_pointer_window = window;
    v->move_pointer_sheet = sheet;
    // Without commit this only updates move_valid and warn_radius, which the painter reads during
    // the refresh that follows.
    vector_move__apply(s, w, v, false);
    image__refresh_all(s, f, w, false);
}

// Works in two passes over the selection. The first moves throwaway copies and tests them; the
// second moves fresh copies and writes them. Keeping them apart means that one measurement leaving
// the sheet stops the whole move before anything is stored.
void vector_move__apply(session_info* s, view* w, vector* v, bool commit)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !w || v->select_group_index < 0 || v->select_count <= 0) return;
    v->move_valid = 1;
    // The offset comes from the two window points, so press and pointer must both belong to the
    // present view.
    const geom_point d = vector_move__offset(v->move_press_window, v->move_pointer_window,
                                             w->xform.zoom, w->xform.rotation);
    // Each measurement once, with all its selected shapes and its
    // deductions moved together.
    for (int i = 0; i < v->select_count && v->move_valid; i++) {
        const int n = v->select_pairs[i].measure_index;
        if (is_selected_measure_seen(v, i, n)) continue;
        measure m{};
        if (!vector_saved__get_measure_copy(store, n, &m)) return;
        move_measure(v, n, &m, d);
        if (any_off_sheet(&w->xform, m)) v->move_valid = 0;
        // The copy belongs to this function and has to be freed on each round, whether or not the
        // move fits.
        vector_saved__free_measure_copy(&m);
    }
    if (!v->move_valid) {
        v->warn_radius = vector__warn_size(w);
        // A release over an invalid place drops the move. The flag and radius are reset so that
        // the warning does not outlast it.
        if (commit) {
            v->move_valid = 1;
            v->warn_radius = 0;
        }
        return;
    }
    v->warn_radius = 0;
    if (!commit) return;
    for (int i = 0; i < v->select_count; i++) {
        const int n = v->select_pairs[i].measure_index;
        if (is_selected_measure_seen(v, i, n)) continue;
        measure m{};
        if (!vector_saved__get_measure_copy(meas_modify__current_store(v), n, &m)) break;
        move_measure(v, n, &m, d);
        write_measure(s, w, v, n, &m);
        vector_saved__free_measure_copy(&m);
    }
    v->warn_radius = 0;
}

void vector_move__release(session_info* s, frame_info* f, view* w, vector* v)
{
    // This function does not reset move_mode itself. Once the selection is empty, further calls to
    // vector_move__apply return early without writing.
    if (!v || !v->move_mode) return;
    vector_move__apply(s, w, v, true);
    vector_select__clear(s, f, w, v);
}

void vector_move__stop(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->move_mode) return;
    vector_select__clear(s, f, w, v);
    v->move_mode = 0;
    image__refresh_all(s, f, w, false);
    vector__show_status(f, w, v);
}
