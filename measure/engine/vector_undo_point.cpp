// Undoing one point: of the shape being drawn, of a deduction, or of the
// last finished measurement reopened.
#include "measure/engine/vector_undo.h"

#include "core/geom_measure.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_temporary.h"
#include "measure/engine/view_offset.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// The sheet point under the measuring pointer, view orientation.
geom_point pointer_sheet_point(const view* w, const vector* v)
{
    geom_point p = v->pointer;
    // When the pointer can't be mapped, the rubber band ends at its own start and has no length.
    // Callers therefore set v->anchor before they ask for this point.
    if (!image_screen_to_sheet_clamped(w, v->pointer, &p)) p = v->anchor;
    return p;
}

// The undo list's last measurement reopened as the one in progress, with
// its tool and sizes as the current ones.
bool reopen_last(session_info* s, view* w, vector* v)
{
    if (v->undo_count == 0) return false;
    // The entry is popped before the measurement is resumed, so one that can't be resumed is not
    // tried again by the next undo.
    const int n = v->undo_list[--v->undo_count];
    if (!meas_modify__resume_measure(v, n)) return false;
    measure m{};
    if (!meas_modify__get_current_measure(v, &m)) {
        vector_saved__free_measure_copy(&m);
        return false;
    }
    int dpi = -1;
    const vector_saved* store = meas_modify__current_store(v);
    vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, v->current_group_index), &dpi,
                            nullptr, nullptr);
    // Without a usable scale the sheet counts as 150 dpi. The record holds sizes multiplied by
    // dpi, the state holds them without: a thickness of 30 at 150 dpi becomes 0.2, which is
    // written to the preferences as 200.
    const double d = dpi < 2 ? 150 : dpi;
    v->tool = m.tool;
    v->line_thickness = m.line_thickness / d;
    v->symbol_size = m.symbol_size / d;
    vector_saved__free_measure_copy(&m);
    wxConfigBase* config = s ? s->config : nullptr;
    util_wx_config_write_int(config, "/UserPreferences/Line_Thickness", (int)(v->line_thickness * 1000));
    util_wx_config_write_int(config, "/UserPreferences/Symbol_Size", (int)(v->symbol_size * 1000));
    util_wx_config_write_int(config, "/UserPreferences/Tool", v->tool);
    util_wx_config_flush(config);
    (void)w;
    return true;
}

// The last deduction reopened for drawing. Polygons longer than the deduct
// polygon in progress can hold stay in the store.
bool reopen_deduct(session_info* s, frame_info* f, view* w, vector* v)
{
    if (v->deduct_undo_count == 0) return true;
    // Only looked at here, not popped: if the measurement can't be copied below, the entry stays
    // for another try.
    const deduct_undo_entry e = v->deduct_undo_list[v->deduct_undo_count - 1];
    if (e.measure_index != v->deduct_measure_index)
        vector__start_deduct(s, f, w, v, e.kind == 0 ? 1 : 2, e.measure_index, 0, -1);
    measure m{};
    if (!vector_saved__get_measure_copy(meas_modify__current_store(v), e.measure_index, &m)) {
        vector_saved__free_measure_copy(&m);
        return false;
    }
    bool ok = true;
    if (e.kind == 1) {
        // The deduction's slots run from prior_count to the end, and a closing end mark is not a
        // point. With 4 slots before and 8 now, the last being the mark, real is 3 and slots 4 to
        // 6 are reopened.
        int real = m.deduct_poly_count - e.prior_count;
        if (real > 0 && meas_modify__is_end(m.deduct_polys[m.deduct_poly_count - 1])) real--;
        // At least one slot of the polygon in progress must stay free, so a deduction that would
        // fill it is refused. Dropping the entry lets the next undo reach the one before it.
        if (real <= 0 || real > VECTOR_DEDUCT_POINTS - 1 || e.prior_count < 0) {
            v->deduct_undo_count--; // nothing that can be reopened
            vector_saved__free_measure_copy(&m);
            return false;
        }
        for (int i = 0; i < real; i++) v->deduct_points[i] = m.deduct_polys[e.prior_count + i];
        v->deduct_point_count = real;
        v->anchor = vector__view_point(w, v->deduct_points[real - 1]);
        // Cutting the count is what takes the deduction out of the copy; its points now live in
        // v->deduct_points.
        m.deduct_poly_count = e.prior_count;
    } else {
        if (m.deduct_rect_count <= e.prior_count || e.prior_count < 0) {
            v->deduct_undo_count--; // nothing that can be reopened
            vector_saved__free_measure_copy(&m);
            return false;
        }
        // The first corner becomes the anchor again and the second is dropped, as the user is
        // about to draw it anew. With 2 slots before and 4 now, slot 2 is the anchor and the count
        // returns to 2.
        v->anchor = vector__view_point(w, m.deduct_rects[e.prior_count]);
        m.deduct_rect_count = e.prior_count;
        v->rubber_band = 1;
    }
    v->rubber_end = pointer_sheet_point(w, v);
    v->deduct_undo_count--;
    // The order matters: totals are computed from the shortened copy, then stored, and only then
    // are the group's items recalculated from the store.
    geom_measure_calculate(&m);
    ok = __set_point_stats_from_measurement(s, v, e.measure_index, &m) != 0;
    vector_saved__free_measure_copy(&m);
    group__recalc_items(vector__sheet_id(w), v, v->current_group_index);
    vector__show_status(f, w, v);
    vector_copy__off(v);
    vector__regen_all(s, f, w, false);
    vector__show_status(f, w, v);
    m_setup_tool_state(vector__main_frame(f));
    return ok;
}

// Steps back within the open deduction, or hands over to reopen_deduct when nothing is open. An
// anchor of (-1, -1) means that no rectangle corner is set; for polygons the point count tells.
// The returns through reopen_deduct skip the repaint below because it does its own when it
// succeeds.
bool undo_deduct(session_info* s, frame_info* f, view* w, vector* v)
{
    if (v->tool == MEASURE_TOOL_RECTANGLE) {
        if (v->anchor.x != -1 && v->anchor.y != -1) {
            vector__clear_rubber_band(s, f, w, v, nullptr);
            v->rubber_band = 0;
        } else if (v->anchor.x == -1 && v->anchor.y == -1) {
            return reopen_deduct(s, f, w, v);
        }
    } else if (v->tool == MEASURE_TOOL_POLYGON) {
        if (v->deduct_point_count == 0) return reopen_deduct(s, f, w, v);
        if (v->deduct_point_count == 1) {
            v->deduct_point_count = 0;
            vector__clear_rubber_band(s, f, w, v, nullptr);
            v->rubber_band = 0;
        } else {
            // The anchor moves to the point before the one removed, read before the count drops:
            // with 3 points it becomes point 1 and 2 points remain.
            v->anchor = vector__view_point(w, v->deduct_points[v->deduct_point_count - 2]);
            v->deduct_point_count--;
        }
    }
    vector__regen_all(s, f, w, false);
    return true;
}

// The finishing steps of every undo that changed a measurement.
bool finish(session_info* s, frame_info* f, view* w, vector* v)
{
    vector__regen_all(s, f, w, false);
    vector__show_status(f, w, v);
    m_setup_tool_state(vector__main_frame(f));
    // The frame may be null; the crosshair is set again only while measuring goes on.
    if (v->measuring && f) {
        f->measuring_cursor = 1;
        mouse__set_cross_cursor(vector__main_frame(f));
    }
    report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE, "done vector__undo_point",
                nullptr);
    return true;
}

} // namespace

// Answers for the ordinary, temporary, deduct and grid cases only. Known distance, annotation,
// row, multiple selection and edit modes are not looked at, because vector_undo__point deals with
// them before it asks here.
bool vector__can_undo(session_info* s, vector* v)
{
    report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE, "top of vector__can_undo",
                nullptr);
    if (!v || !v->measuring) return false;
    if (v->tmp_measure_mode) {
        const measure* t = vector_tmp__last(v);
        return t && t->point_count > 0;
    }
    if (v->deduct_mode) {
        if (v->tool == MEASURE_TOOL_RECTANGLE && v->anchor.x != -1 && v->anchor.y != -1) return true;
        if (v->tool == MEASURE_TOOL_POLYGON && v->deduct_point_count > 0) return true;
        // With no deduction open, a finished one can still be reopened from the deduct list.
        return v->deduct_undo_count > 0;
    }
    if (v->grid_counting && v->grid_first_corner) return true;
    // An empty measurement in progress can still be undone when the undo list holds a finished one
    // to reopen.
    return meas_modify__current_point_count(v) > 0 || v->undo_count > 0;
}

// Shortens m itself and moves the anchor and rubber band of v to match. Recalculating totals and
// storing a copy are left to the caller, who learns from *totals_changed whether the totals are
// out of date. With no points, or without v, nothing is touched.
int vector_undo__undo_last_point(session_info* s, frame_info* f, view* w, vector* v, measure* m,
                                 bool* totals_changed)
{
    bool changed = false;
    if (!m || m->point_count <= 0 || !v) {
        if (totals_changed) *totals_changed = false;
        return m ? m->point_count : 0;
    }
    m->point_count--;
    // The number of leading points that may still count as saved; it goes lower than the new count
    // when a finished shape is reopened.
    int mark = m->point_count;
    if (vector__is_rect_tool(m->tool)) {
        // Rectangles are pairs of corners. An even count after removal means a lone first corner
        // went, so there is nothing left to stretch. From 4 to 3 points, the second rectangle is
        // open again: corner 2 is the anchor and mark is 2, the start of that pair.
        if (m->point_count % 2 == 0) {
            vector__clear_rubber_band(s, f, w, v, nullptr);
            v->rubber_band = 0;
        } else {
            v->anchor = vector__view_point(w, m->points[m->point_count - 1]);
            v->rubber_end = pointer_sheet_point(w, v);
            v->rubber_band = 1;
            // Reopening drops the record's deductions, so the totals the caller recalculates leave
            // them out.
            m->deduct_rect_count = 0;
            m->deduct_poly_count = 0;
            changed = true;
            mark = m->point_count - 1;
        }
    } else if (vector__is_run_tool(m->tool)) {
        // Below zero means that no shape was open, and the slot just removed was the end mark of
        // the last finished one.
        m->open_shape_points--;
        if (m->open_shape_points < 0) {
            // The shape starts after the previous end mark, or at 0. For A B C end D E F end, the
            // count falls from 8 to 7, start becomes 4 and 3 points are open again. Only the mark
            // is gone; F itself goes with the next undo.
            int start = m->point_count;
            while (start > 0 && !meas_modify__is_end(m->points[start - 1])) start--;
            m->open_shape_points = m->point_count - start;
            m->deduct_rect_count = 0;
            m->deduct_poly_count = 0;
            changed = true;
            mark = start;
            if (m->open_shape_points > 0) {
                v->anchor = vector__view_point(w, m->points[m->point_count - 1]);
                v->rubber_end = pointer_sheet_point(w, v);
                if (v->arc_mode) vector_arc__update_angle(s, f, w, v, m);
                v->rubber_band = 1;
            } else {
                vector__clear_rubber_band(s, f, w, v, nullptr);
            }
        } else if (m->open_shape_points > 0) {
            v->anchor = vector__view_point(w, m->points[m->point_count - 1]);
            if (v->arc_mode) vector_arc__update_angle(s, f, w, v, m);
            v->rubber_band = 1;
        } else {
            vector__clear_rubber_band(s, f, w, v, nullptr);
            v->rubber_band = 0;
        }
    } else if (m->tool == MEASURE_TOOL_COUNT) {
        changed = true;
        // Slots with x of -1 or -2 left at the end belong to the count point just removed, and at
        // most two go with it. For (10, 10), (-2, 5), (30, 30), removing the last point also takes
        // (-2, 5) and leaves 1.
        for (int k = 0; k < 2 && m->point_count > 0; k++) {
            const geom_point last = m->points[m->point_count - 1];
            if (last.x != -1 && last.x != -2) break;
            if (last.x == -1 && last.y == -1) break; // a shape end is no marker of a count
            m->point_count--;
        }
        mark = m->point_count;
    }
    // Points from mark on are no longer counted as saved. The value is only ever lowered, so
    // points not saved before stay that way.
    if (m->points_saved > mark) m->points_saved = mark;
    if (totals_changed) *totals_changed = changed;
    return m->point_count;
}

// Tries the modes in a fixed order and the first that applies takes the whole undo. The special
// modes come ahead of vector__can_undo, which knows nothing of them. The ordinary path comes last
// and works on a copy of the measurement in progress, which has to be stored back.
bool vector_undo__point(session_info* s, frame_info* f, view* w, vector* v)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v) return false;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector_undo__point", nullptr);
    if (v->known_distance) {
        // Only stage 2 steps back, to stage 1. At other stages nothing changes, but the undo still
        // counts as handled.
        if (v->known_distance == 2) {
            v->known_distance = 1;
            vector__known_distance(s, f, w, v, nullptr);
        }
        return true;
    }
    if (v->annot_mode) {
        vector_annot__undo_point(s, f, w, v);
        return true;
    }
    if (v->row_mode) return vector_row__undo(s, f, w, v), true;
    if (v->select_multiple) return vector_select__undo(s, f, w, v), true;
    if (v->edit_mode) return vector_edit__undo(s, f, w, v), true;
    if (!vector__can_undo(s, v)) {
        report__log(log, "vector", __LINE__, REPORT_TRACE, "returning, can't undo, vector__undo_point",
                    nullptr);
        return false;
    }
    if (v->grid_counting && v->grid_first_corner) {
        vector_grid__clear(v);
        return finish(s, f, w, v);
    }
    if (v->tmp_measure_mode) {
        measure* t = vector_tmp__last(v);
        bool changed = false;
        // t is the temporary record itself and not a copy, so there is nothing to store back or
        // free.
        vector_undo__undo_last_point(s, f, w, v, t, &changed);
        if (changed) geom_measure_calculate(t);
        return finish(s, f, w, v);
    }
    if (v->deduct_mode) return undo_deduct(s, f, w, v);
    if (meas_modify__current_measure_index(v) < 0) return false;
    // The empty measurement is dropped before the last finished one takes its place. The steps
    // below then run on the reopened one, so a single undo both reopens it and removes its last
    // slot.
    if (meas_modify__current_point_count(v) == 0) {
        if (!meas_modify__drop_current(v)) return false;
        if (!reopen_last(s, w, v)) return false;
    }
    measure m{};
    if (!meas_modify__get_current_measure(v, &m)) {
        vector_saved__free_measure_copy(&m);
        return false;
    }
    bool changed = false;
    vector_undo__undo_last_point(s, f, w, v, &m, &changed);
    bool ok;
    if (changed) {
        geom_measure_calculate(&m);
        // The group's items depend on the stored totals, so they are recalculated after the store
        // call. When no total changed, only the shorter point list is stored.
        vector_copy__off(v);
        ok = __set_current_point_stats(s, v, &m) != 0;
        group__recalc_items(vector__sheet_id(w), v, v->current_group_index);
    } else {
        ok = __set_current_point_stats(s, v, &m) != 0;
    }
    vector_saved__free_measure_copy(&m);
    if (!ok) return false;
    return finish(s, f, w, v);
}
