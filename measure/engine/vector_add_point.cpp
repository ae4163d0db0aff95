// Adding one point to the temporary measurement, the deduction or the
// measurement in progress.
#include "measure/engine/vector_measure.h"

#include "core/geom_angle.h"
#include "core/geom_measure.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <initializer_list>

namespace {

// The group's items after its measurements changed.
void recalc_group(view* w, vector* v)
{
    group__recalc_items(vector__sheet_id(w), v, v->current_group_index);
}

// `p` is the point in the view's orientation and goes into anchor and rubber_end; `q` is the same
// point as stored and goes into the measurement. The caller's `rect`, where given, gathers the
// area to redraw.
bool add_temporary(frame_info* f, view* w, vector* v, geom_point p, geom_point q, geom_rect* rect)
{
    measure* t = vector_tmp__last(v);
    if (!t || !vector_tmp__add_point(v, q)) return false;
    if (vector__is_rect_tool(t->tool)) {
        // The count is read after the add, so an odd count means a first corner was just placed
        // and an even one means the rectangle is complete.
        if (t->point_count % 2 == 1) {
            v->anchor = v->rubber_end = p;
        } else {
            vector__clear_rubber_band(nullptr, f, w, v, rect);
            vector__points_rect(w, t, t->point_count - 2, 2, rect);
        }
    } else if (vector__is_run_tool(t->tool)) {
        t->open_shape_points++;
        // A real point only extends the open run, so the totals wait. The "no point" value is what
        // ends the shape, and it has been stored as a point like the others.
        if (!geom_is_no_point(p)) {
            vector__points_rect(w, t, t->point_count - 2, 2, rect);
            v->anchor = v->rubber_end = p;
            vector__show_status(f, w, v);
            return true;
        }
        // The whole finished shape is redrawn: with 7 points of which 4 are open, that is indices
        // 3 to 6, the end marker included.
        vector__points_rect(w, t, t->point_count - t->open_shape_points, t->open_shape_points, rect);
        v->anchor = v->rubber_end = geom_point{-1, -1};
    } else if (t->tool == MEASURE_TOOL_COUNT) {
        v->last_count_point = v->count_pointer;
        vector__points_rect(w, t, t->point_count - 1, 1, rect);
    }
    // Only a run still open returns before this; a rectangle's first corner comes through here as
    // well as a finished shape.
    geom_measure_calculate(t);
    group__recalc_items(vector__sheet_id(w), v, -1);
    vector__show_status(f, w, v);
    return true;
}

// The deduction's measurement recomputed and written back after a
// deduction was stored.
void store_deduct_totals(session_info* s, frame_info* f, view* w, vector* v)
{
    const vector_saved* store = meas_modify__current_store(v);
    measure m{};
    // The totals are worked out on a copy, so they reach the store only through the write-back
    // below. The items are recalculated after that write, and the copy is released whether or not
    // it could be filled.
    if (vector_saved__get_measure_copy(store, v->deduct_measure_index, &m)) {
        geom_measure_calculate(&m);
        __set_point_stats_from_measurement(s, v, v->deduct_measure_index, &m);
        group__recalc_items(vector__sheet_id(w), v, v->current_group_index);
    }
    vector_saved__free_measure_copy(&m);
    vector__show_status(f, w, v);
}

// The result does not simply mean "accepted": a rectangle's first corner is taken but returns
// false, while a polygon point that leaves the shape open returns true.
bool add_deduct(session_info* s, frame_info* f, view* w, vector* v, geom_point p, geom_point q,
                geom_rect* rect)
{
    if (v->tool == MEASURE_TOOL_RECTANGLE) {
        if (!v->rubber_band) {
            v->rubber_band = 1;
            v->anchor = v->rubber_end = p;
            return false;
        }
        // A turned rectangle reaches outside the box of its two dragged corners, so all four
        // corners go into the redraw area. This is done while anchor and rubber_end still describe
        // the drag.
        if (rect && v->rect_angle != 0) {
            geom_point c1, c2;
            geom_turned_rect_corners(v->anchor, v->rubber_end, v->rect_angle, &c1, &c2);
            geom_rect turned;
            geom_rect_clear(&turned);
            for (geom_point c : {v->anchor, c1, v->rubber_end, c2})
                vector__rect_add_sheet_point(w, c, &turned);
            geom_rect_inflate(&turned, 150);
            geom_rect_add_rect(rect, &turned);
        }
        // On failure rubber_band stays 1 and the anchor stays put, so the next call is again taken
        // as the second corner.
        if (!vector_deduct__finish_rect(s, w, v)) return false;
        v->rubber_band = 0;
        vector__clear_rubber_band(s, f, w, v, rect);
        store_deduct_totals(s, f, w, v);
        return true;
    }
    if (v->tool != MEASURE_TOOL_POLYGON) return false;
    // Room for the end marker stays free, so that every polygon can close.
    const int room = VECTOR_DEDUCT_POINTS - 1;
    const double tol = vector__tolerance(w, v);
    bool closes = false;
    // Closing needs three placed points, then either the "no point" value or a click within
    // tolerance of the first one. The stored first point is turned into the view's orientation,
    // because `p` is in that orientation too.
    if (v->deduct_point_count >= 3) {
        const geom_point first = vector__view_point(w, v->deduct_points[0]);
        closes = geom_is_no_point(p) || geom_within_distance(&first, &p, tol);
    }
    if (!closes) {
        // With the list full, further points are refused but a closing click still works, since it
        // never reaches this test. "No point" with fewer than three points also ends here and
        // changes nothing.
        if (v->deduct_point_count >= room || geom_is_no_point(p)) return false;
        v->deduct_points[v->deduct_point_count++] = q;
        v->rubber_band = 1;
        v->anchor = v->rubber_end = p;
        return true;
    }
    const bool stored = vector_deduct__finish_polygon(s, w, v);
    // The area is built from the placed points, so it has to be taken before the count is set to 0
    // below.
    if (rect) {
        geom_rect around;
        geom_rect_clear(&around);
        for (int i = 0; i < v->deduct_point_count; i++) {
            vector__rect_add_sheet_point(w, vector__view_point(w, v->deduct_points[i]), &around);
        }
        vector__rect_add_sheet_point(w, v->rubber_end, &around);
        const int phy_w = w ? w->phy_client_w : 0;
        // The margin grows with the window: a client width of 1000 gives 15, and no view gives 2.
        geom_rect_inflate(&around, (int)(0.013 * phy_w + 2));
        geom_rect_add_rect(rect, &around);
    }
    // The polygon in progress is dropped even when it could not be stored; only the totals depend
    // on `stored`.
    v->deduct_point_count = 0;
    v->anchor = v->rubber_end = geom_point{-1, -1};
    v->rubber_band = 0;
    if (stored) store_deduct_totals(s, f, w, v);
    return stored;
}

// Totals, the group kept, the counts written back and the items: the
// common ending of a finished shape. Every point up to here belongs to a
// finished shape, so all of them are committed: the measurement file holds
// only committed points.
bool store_finished(session_info* s, frame_info* f, view* w, vector* v, measure* m)
{
    // Every point now belongs to a finished shape: all are committed, so
    // the measurement file holds them (uncommitted points are never written).
    m->points_saved = m->point_count;
    geom_measure_calculate(m);
    m->points_saved = m->point_count;
    meas_modify__keep_group(v, v->current_group_index);
    // The result reports this write alone. It comes before the items are recalculated, so that
    // they start from the new totals, and the items and the status are refreshed even if it fails.
    const bool ok = __set_current_point_stats(s, v, m) != 0;
    recalc_group(w, v);
    vector__show_status(f, w, v);
    return ok;
}

// The point goes into the store first, then a copy of the measurement is read back, changed and
// written back as totals. Which write-back is used depends on whether the point finished a shape.
bool add_normal(session_info* s, frame_info* f, view* w, vector* v, geom_point p, geom_point q,
                geom_rect* rect)
{
    const int image_w = w ? w->xform.image_w : 0, image_h = w ? w->xform.image_h : 0;
    if (!meas_modify__add_current_point(v, q, image_w, image_h)) return false;
    if (v->tool == MEASURE_TOOL_COUNT &&
        (!meas_modify__apply_count_rotation(v) || !meas_modify__apply_count_flags(v)))
        return false;
    measure m{};
    // Read after the add, so point_count includes the new point. Changes to `m` stay in this copy
    // until __set_current_point_stats puts them in the store.
    if (!meas_modify__get_current_measure(v, &m)) {
        vector_saved__free_measure_copy(&m);
        return false;
    }
    bool ok = true;
    if (vector__is_rect_tool(m.tool)) {
        // An odd count is a first corner: the rubber band starts there and the totals are written,
        // but nothing is finished yet.
        if (m.point_count % 2 == 1) {
            v->rubber_band = 1;
            v->anchor = v->rubber_end = p;
            ok = __set_current_point_stats(s, v, &m) != 0;
            vector__show_status(f, w, v);
        } else {
            vector__clear_rubber_band(s, f, w, v, rect);
            v->rubber_band = 0;
            // Two corners are enough to describe an upright rectangle, so it is finished as it
            // stands. A turned one needs its four corners and is converted to a polygon.
            if (v->rect_angle == 0) {
                vector__points_rect(w, &m, m.point_count - 2, 2, rect);
                ok = store_finished(s, f, w, v, &m);
            } else {
                ok = meas_modify__angled_rect_to_polygon(v, image_w, image_h) != 0;
                meas_modify__keep_group(v, v->current_group_index);
                // After the conversion the polygon is looked for one index before the current
                // measurement. From here on `m` is out of date, so the totals come from a fresh
                // copy of the polygon.
                const int done = meas_modify__current_measure_index(v) - 1;
                measure polygon{};
                if (ok && vector_saved__get_measure_copy(meas_modify__current_store(v), done, &polygon)) {
                    geom_measure_calculate(&polygon);
                    ok = __set_point_stats_from_measurement(s, v, done, &polygon) != 0;
                }
                vector_saved__free_measure_copy(&polygon);
                recalc_group(w, v);
                vector__show_status(f, w, v);
                if (rect && w) {
                    const geom_rect all = {w->phy_client_h, w->phy_client_w, 0, 0};
                    geom_rect_add_rect(rect, &all);
                }
            }
        }
    } else if (vector__is_run_tool(m.tool)) {
        v->rubber_band = 1;
        // The open count is raised in the copy to take in the point just added; the redraw area,
        // the arc angle and the write-back below rely on it.
        m.open_shape_points++;
        if (geom_is_no_point(p))
            vector__points_rect(w, &m, m.point_count - m.open_shape_points, m.open_shape_points, rect);
        else
            vector__points_rect(w, &m, m.point_count - 2, 2, rect);
        vector__clear_rubber_band(s, f, w, v, rect);
        v->anchor = v->rubber_end = p;
        // The arc code is given `m` instead of reading the store, because the store does not have
        // the raised open count until the write below.
        if (v->arc_mode) vector_arc__update_angle(s, f, w, v, &m);
        if (!geom_is_no_point(p)) {
            ok = __set_current_point_stats(s, v, &m) != 0;
            vector__show_status(f, w, v);
        } else {
            ok = store_finished(s, f, w, v, &m);
        }
    } else if (m.tool == MEASURE_TOOL_COUNT) {
        // Every count point is a shape of its own, so it is finished and committed at once.
        v->last_count_point = v->count_pointer;
        vector__points_rect(w, &m, m.point_count - 1, 1, rect);
        ok = store_finished(s, f, w, v, &m);
    }
    vector_saved__free_measure_copy(&m);
    return ok;
}

} // namespace

// A current store is required even for a temporary measurement. Temporary mode is tested before
// deduction mode, so it wins if both are set.
bool vector__add_point(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                       geom_rect* rect)
{
    if (!meas_modify__current_store(v)) return false;
    const geom_point q = vector__stored_point(w, p);
    if (v->tmp_measure_mode) return add_temporary(f, w, v, p, q, rect);
    if (v->deduct_mode) return add_deduct(s, f, w, v, p, q, rect);
    return add_normal(s, f, w, v, p, q, rect);
}
