// Finishing the open shape, whether it may be finished, and the validity
// test of the segment being drawn.
#include "measure/engine/vector_measure.h"

#include "core/geom_angle.h"
#include "core/geom_hit.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// Least points of an open shape that may be finished.
int least_points(int tool)
{
    // vector__can_finish accepts an open count as low as 1 for stored and temporary shapes, so
    // vector__new relies on this minimum to turn away, say, a polygon of two points.
    return tool == MEASURE_TOOL_POLYGON || tool == MEASURE_TOOL_POLYGON_LINE ? 3 : 2;
}

// The closing edge of the open shape of m (last point to first, view
// orientation) passes the segment test; with `warp` a refused edge moves
// the pointer onto the first point.
bool closing_edge_ok(frame_info* f, view* w, vector* v, const measure& m, bool warp)
{
    const int open = m.open_shape_points;
    // Only the polygon tool has a closing edge to test here. An open count below 1 or above the
    // point count also passes, which keeps the index arithmetic below inside the array.
    if (m.tool != MEASURE_TOOL_POLYGON || open < 1 || open > m.point_count) return true;
    // The open shape is the tail of the point array: with 7 points of which 4 are open, it starts
    // at index 3.
    const geom_point* shape = m.points + m.point_count - open;
    const geom_point first = vector__view_point(w, shape[0]);
    const geom_point last = vector__view_point(w, shape[open - 1]);
    if (vector__segment_ok(w, v, shape, open, last, first, vector__tolerance(w, v))) return true;
    if (warp) mouse_warp_and_refresh(f, w, vector__to_window(w, first));
    return false;
}

} // namespace

// Works by tool: a turned rectangle is tested by its two derived corners, a polygon edge by its
// distance to the points already placed, and anything else passes. The verdict is also left in
// warn_radius, so a call changes state even when the caller ignores the result.
bool vector__segment_ok(view* w, vector* v, const geom_point* points, int count, geom_point from,
                        geom_point to, double tolerance)
{
    if (!v || !v->measuring) return true;
    bool ok = true;
    if (vector__is_rect_tool(v->tool)) {
        // An unturned rectangle, or one without a start point yet, is accepted without looking at
        // the sheet. With a turn, the corners the user did not pick can leave the sheet although
        // both picked ones lie on it.
        if (v->rect_angle != 0 && !geom_is_no_point(from) && w) {
            geom_point c1, c2;
            geom_turned_rect_corners(from, to, v->rect_angle, &c1, &c2);
            ok = !geom_point_off_sheet(&w->xform, c1) && !geom_point_off_sheet(&w->xform, c2);
        }
    } else if (v->tool == MEASURE_TOOL_POLYGON && points && count > 0 && !geom_is_no_point(from)) {
        // The segment arrives in view orientation while the placed points are in stored
        // orientation, so both ends are converted before they are compared.
        const geom_point a = vector__stored_point(w, from);
        const geom_point b = vector__stored_point(w, to);
        ok = !geom_polyline_near_point(points, count, a, b, tolerance);
    }
    // Zero clears an earlier warning, so a good segment after a refused one resets the state by
    // itself.
    v->warn_radius = ok ? 0 : vector__warn_size(w);
    return ok;
}

// Checks the three places an open shape can live, in this order: the last temporary measure, the
// deduct points, then the current stored measure. With `warp`, a refused closing edge also moves
// the pointer.
bool vector__can_finish(frame_info* f, view* w, vector* v, bool warp)
{
    if (!meas_modify__current_store(v)) return false;
    if (v->tmp_measure_mode) {
        const measure* t = vector_tmp__last(v);
        if (!t || t->point_count == 0 || !vector__is_run_tool(t->tool) || t->open_shape_points == 0)
            return false;
        return closing_edge_ok(f, w, v, *t, warp);
    }
    if (v->deduct_mode) {
        if (v->tool != MEASURE_TOOL_POLYGON || v->deduct_point_count < 3) return false;
        const geom_point first = vector__view_point(w, v->deduct_points[0]);
        const geom_point last = vector__view_point(w, v->deduct_points[v->deduct_point_count - 1]);
        // A deduct outline has its own check for the closing edge, run from the last point back to
        // the first, as in closing_edge_ok.
        if (vector_deduct__check(w, v, v->deduct_points, v->deduct_point_count, last, first,
                                 vector__tolerance(w, v), false))
            return true;
        if (warp) mouse_warp_and_refresh(f, w, vector__to_window(w, first));
        return false;
    }
    measure m{};
    // The conditions run left to right, so the fields of m are read only once the copy was
    // obtained. The copy is released below on success and refusal alike.
    bool ok = meas_modify__get_current_measure(v, &m) && m.point_count > 0 && vector__is_run_tool(m.tool) &&
              m.open_shape_points > 0;
    if (ok) ok = closing_edge_ok(f, w, v, m, warp);
    vector_saved__free_measure_copy(&m);
    return ok;
}

bool vector__check_finish(frame_info* f, view* w, vector* v, bool warp)
{
    return v && v->measuring && vector__can_finish(f, w, v, warp);
}

// A lighter question than vector__can_finish: it looks for something started, without testing the
// closing edge or the least number of points. Rectangles and deducts are judged by their anchor,
// where -1 in either coordinate means none is set.
bool vector__can_close_shape(frame_info*, view*, vector* v)
{
    if (!v || !v->measuring) return false;
    if (vector__is_rect_tool(v->tool) || v->deduct_mode)
        return v->anchor.x != -1 && v->anchor.y != -1;
    if (v->tmp_measure_mode) {
        const measure* t = vector_tmp__last(v);
        return t && vector__is_run_tool(t->tool) && t->open_shape_points > 0;
    }
    return vector__is_run_tool(v->tool) && meas_modify__current_shape_points(v) > 0;
}

// Annotation polygons are handed over first; otherwise the shape must pass vector__can_finish
// before its temporary, deduct or stored branch ends it. Repaint areas gather in one rectangle,
// which is drawn at the end unless `no_refresh` is set.
bool vector__new(session_info* s, frame_info* f, view* w, vector* v, bool no_refresh, bool warp)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v) return false;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector__new", nullptr);
    if (v->annot_mode) {
        const bool closed = vector_annot__close_polygon(s, f, w, v);
        if (!v->annot_mode) v->ignore_left_up = 0;
        return closed;
    }
    if (!v->measuring || !vector__can_finish(f, w, v, warp)) {
        report__log(log, "vector", __LINE__, REPORT_TRACE, "returning can't, vector__new", nullptr);
        return false;
    }
    geom_rect rect;
    geom_rect_clear(&rect);
    if (v->tmp_measure_mode) {
        measure* t = vector_tmp__last(v);
        if (!t) {
            vector_arc__off(s, f, w, v);
            return false;
        }
        if (t->open_shape_points < least_points(t->tool)) return false;
        vector__clear_rubber_band(s, f, w, v, &rect);
        vector__add_point(s, f, w, v, geom_point{-1, -1}, &rect);
        t = vector_tmp__last(v);
        // With no open points left, vector__can_finish refuses this measure until a new shape is
        // started.
        t->open_shape_points = 0;
    } else if (v->deduct_mode) {
        if (v->tool != MEASURE_TOOL_POLYGON || v->deduct_point_count < 3) return false;
        // The deduct branch leaves with the result of the add, so the arc and tool state steps at
        // the end of the function are not run for it.
        const bool stored = vector__add_point(s, f, w, v, geom_point{-1, -1}, &rect);
        if (!no_refresh) vector__regen_rect(s, f, w, &rect, false);
        return stored;
    } else {
        if (meas_modify__current_shape_points(v) < least_points(v->tool)) return false;
        vector__clear_rubber_band(s, f, w, v, &rect);
        if (!vector__add_point(s, f, w, v, geom_point{-1, -1}, &rect)) return false;
        measure m{};
        bool ok = meas_modify__get_current_measure(v, &m) != 0;
        if (ok) {
            v->rubber_band = 0;
            // The open count is cleared in a local copy, which takes effect through the
            // __set_current_point_stats call; the copy is then freed before the result is
            // examined.
            m.open_shape_points = 0;
            ok = __set_current_point_stats(s, v, &m) != 0;
        }
        vector_saved__free_measure_copy(&m);
        if (!ok) return false;
    }
    vector_arc__off(s, f, w, v);
    if (!no_refresh) vector__regen_rect(s, f, w, &rect, false);
    m_setup_tool_state(vector__main_frame(f));
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector__new", nullptr);
    return true;
}
