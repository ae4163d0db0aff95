// Switching measuring off: every mode ends, the open shape's points go and
// the measurement in progress is kept or dropped.
#include "measure/engine/vector_measure.h"

#include "core/geom_measure.h"
#include "core/bridge_status_text.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"

#include <cstdio>
#include "measure/engine/bridge_annot.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_temporary.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

// Ends measuring in a fixed sequence: the modes stop first, then, if measuring is on, the open
// shape is noted, its points are removed, and what remains is totalled and kept or dropped. The
// stored measurement in progress is handled as a copy that is fetched, changed, written back and
// freed, whereas a temporary measurement is changed in place. The note must be taken before the
// removal and the totals after it; the note later becomes the status message about lost points.
void measure_cancel(session_info* s, frame_info* f, view* w, vector* v)
{
    const char* log = s ? s->log_path : nullptr;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of measure_cancel", nullptr);
    geom_rect rect;
    geom_rect_clear(&rect);
    if (v->annot_mode) {
        vector_annot__close_polygon(s, f, w, v);
        return;
    }
    if (v->tmp_measure_mode) {
        measure* t = vector_tmp__last(v);
        if (t && t->open_shape_points > 0) {
            // Bounded by the points present, so the count cannot go negative: 3 open points in a
            // list of 2 remove 2.
            const int n = t->open_shape_points < t->point_count ? t->open_shape_points : t->point_count;
            // A single point has no segment to erase, so the rectangle stays empty, and an empty
            // rectangle repaints nothing.
            if (n > 1) vector__points_rect(w, t, t->point_count - n, n, &rect);
            t->point_count -= n;
            t->open_shape_points = 0;
            vector__regen_rect(s, f, w, &rect, false);
        }
        return;
    }
    // Starts zeroed because the copy is freed on the failing path as well, where the fetch may
    // have filled in nothing.
    measure m{};
    if (!meas_modify__get_current_measure(v, &m)) {
        vector_saved__free_measure_copy(&m);
        return;
    }
    // A lone first corner of a rectangle is no shape: it goes like an open
    // shape, so that no measurement keeps an odd corner count.
    const bool rect_tool = vector__is_rect_tool(m.tool);
    // With 5 corners, 5 % 2 leaves one to remove. With 4 the corners are all paired and
    // open_shape_points decides.
    const int n = rect_tool && m.point_count % 2 == 1 ? 1 : m.open_shape_points;
    if (n > 0) {
        // The areas to repaint are gathered while the points are still in the copy; once the count
        // is cut, their positions are no longer reachable.
        vector__clear_rubber_band(s, f, w, v, &rect);
        vector__points_rect(w, &m, m.point_count - n, n, &rect);
        m.point_count = m.point_count > n ? m.point_count - n : 0;
        m.open_shape_points = 0;
        v->rubber_band = 0;
        // The shortened copy takes effect only when it is written back, so the repaint depends on
        // that succeeding.
        if (__set_current_point_stats(s, v, &m)) {
            vector__regen_rect(s, f, w, &rect, false);
            if (m.tool == MEASURE_TOOL_COUNT) vector__regen_all(s, f, w, false);
        }
    }
    vector_saved__free_measure_copy(&m);
    m_setup_tool_state(vector__main_frame(f));
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done measure_cancel", nullptr);
}

// The open shape that ending measuring is about to drop: its tool and its
// points (0 when nothing is open). A shape is kept once it is finished;
// what was clicked of an unfinished one goes.
static void open_shape(vector* v, int* tool, int* points)
{
    *tool = v->tool;
    *points = 0;
    // In these modes nothing is reported as dropped, because points stays 0.
    if (v->annot_mode || v->deduct_mode) return;
    if (v->tmp_measure_mode) {
        const measure* t = vector_tmp__last(v);
        if (t) {
            *tool = t->tool;
            *points = t->open_shape_points;
        }
        return;
    }
    measure m{};
    // Uses the same parity rule as measure_cancel, so the message matches what is removed: 7
    // corners report 1, and 6 report 0.
    if (meas_modify__get_current_measure(v, &m)) {
        *tool = m.tool;
        *points = vector__is_rect_tool(m.tool) ? m.point_count % 2 : m.open_shape_points;
    }
    // Runs whether or not the fetch succeeded, since this function owns the copy.
    vector_saved__free_measure_copy(&m);
}

// The status line's word of what ending measuring dropped, so that points
// clicked do not vanish without a word; false when nothing was dropped.
static bool dropped_text(int tool, int points, char* out, int size)
{
    // Leaves out unwritten, so the caller may read the text only after a true result.
    if (points <= 0) return false;
    if (vector__is_rect_tool(tool)) {
        util_strncpy(out, "Stopped: the rectangle's first corner was not kept (a rectangle needs its second corner).",
                     size);
        return true;
    }
    // Tools other than Line and Polygon share the word "outline", and everything but Line shares
    // the advice on closing.
    const char* noun = tool == MEASURE_TOOL_LINE ? "line" : tool == MEASURE_TOOL_POLYGON ? "area" : "outline";
    const char* how = tool == MEASURE_TOOL_LINE
                          ? "finish a line by clicking its last point again or double-clicking it"
                          : "close it by clicking its first point or double-clicking its last";
    snprintf(out, size, "Stopped: the unfinished %s of %d point%s was not kept (%s).", noun, points,
             points == 1 ? "" : "s", how);
    return true;
}

// Keeps the measurement in progress with its totals (pushing it on the
// undo list with keep_undo) or drops it when it has no points.
static void commit_in_progress(session_info* s, vector* v, bool keep_undo)
{
    // A temporary measurement stays in its list, so only its totals are brought up to date; the
    // undo list and the store are not touched.
    if (v->tmp_measure_mode) {
        measure* t = vector_tmp__last(v);
        if (t && t->point_count > 0) geom_measure_calculate(t);
        return;
    }
    vector_saved* store = nullptr;
    if (!meas_modify__progress_record(v, &store)) return;
    measure m{};
    // The open shape is already gone at this point, so remaining points belong to finished work. A
    // measurement that held nothing but the open shape arrives with 0 points and is dropped.
    if (meas_modify__get_current_measure(v, &m) && m.point_count > 0) {
        // Pushed before meas_modify__clear_current runs, while in_progress still names this
        // measurement.
        if (keep_undo) vector_undo__push(v, store->in_progress);
        // Totals are computed on the copy and reach the store only through the write-back that
        // follows.
        geom_measure_calculate(&m);
        __set_current_point_stats(s, v, &m);
    } else {
        meas_modify__drop_current(v);
    }
    vector_saved__free_measure_copy(&m);
    meas_modify__clear_current(v);
}

void vector__measure_off(session_info* s, frame_info* f, view* w, vector* v, bool keep_undo,
                         bool keep_selection)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v) return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector__measure_off", nullptr);
    if (!keep_undo) vector_undo__clear(v);
    v->annot_highlight = 0;
    vector_copy__free_saved(v);
    vector_row__end_if_loaded(s, f, w, v);
    if (v->known_distance) {
        v->known_distance = 0;
        vector__show_status(f, w, v);
    }
    if (v->annot_mode) vector_annot__clear_current(log, w, v);
    if (v->edit_mode) vector_edit__stop(s, f, w, v);
    if (v->move_mode) vector_move__stop(s, f, w, v);
    if (!keep_selection) vector_select__clear(s, f, w, v);
    vector_row__end_if_loaded(s, f, w, v);
    // Everything above also runs when measuring is already off, so a call in that state still ends
    // the modes and clears the undo list and selection as asked.
    if (!v->measuring) {
        report__log(log, "vector", __LINE__, REPORT_TRACE, "returning, not on, vector__measure_off",
                    nullptr);
        return;
    }
    vector_arc__off(s, f, w, v);
    if (f) f->measuring_cursor = 0;
    mouse__set_standard_cursor(vector__main_frame(f));
    v->warn_radius = 0;
    v->rect_angle = 0;
    int dropped_tool = 0, dropped_points = 0;
    // Has to come before measure_cancel, which removes the very points being counted here.
    open_shape(v, &dropped_tool, &dropped_points);
    measure_cancel(s, f, w, v);
    // Follows the cancel so that the totals cover finished shapes only, and precedes clearing the
    // flags below.
    commit_in_progress(s, v, keep_undo);
    v->measuring = 0;
    v->deduct_mode = 0;
    v->deduct_point_count = 0;
    v->rubber_band = 0;
    v->anchor = v->rubber_end = geom_point{-1, -1};
    // With keep_undo the deduction undo entries survive, and the grid's own repaint is skipped.
    if (!keep_undo) {
        vector_undo__clear_deducts(v);
        vector_grid__measure_off(s, f, w, v);
    }
    if (vector_copy__off(v)) vector_copy__refresh_ghost(s, f, w, v);
    if (!v->basic_mode && w) vector_annot_aux__legend_refresh(v, w->sheet_id);
    m_setup_tool_state(vector__main_frame(f));
    vector__show_status(f, w, v);
    char dropped[200];
    // Sent after vector__show_status so that the ordinary status text does not replace it.
    if (dropped_text(dropped_tool, dropped_points, dropped, sizeof dropped))
        bridge_status_text(vector__main_frame(f), 0, dropped);
    vector__regen_all(s, f, w, false);
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector__measure_off", nullptr);
}
