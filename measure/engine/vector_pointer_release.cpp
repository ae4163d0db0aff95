// The left release: the click of every mode of the measuring engine.
#include "measure/engine/vector_pointer.h"

#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/bridge_annot.h"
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
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// Turns a release of the left button into the action of whichever mode is on. vector_left_up first
// deals with releases that cannot be clicks, then packs the context and the view-oriented point
// into a click and hands it to the first mode that matches, in a fixed order. Plain measuring goes
// through click_tool, which either ends the open shape or adds a point, while the small helpers
// note in the click what changed. Those notes decide at the end whether the whole view, a
// rectangle or nothing is redrawn.
struct click {
    session_info* s;
    frame_info* f;
    view* w;
    vector* v;
    geom_point p;      // view-oriented sheet point of the click
    double tol;        // snap tolerance, sheet pixels
    geom_rect rect;    // collected repaint rectangle
    bool changed;      // something was added or finished
    unsigned char added; // VECTOR_CLICK_*: what the click added
};

bool add(click& c, bool repeats = false)
{
    const bool added = vector__add_point(c.s, c.f, c.w, c.v, c.p, &c.rect);
    // Or-ed in, so a refused point does not wipe out a change noted earlier in the same click.
    c.changed |= added;
    if (added)
        c.added = repeats ? VECTOR_CLICK_REPEAT : VECTOR_CLICK_NEW;
    return added;
}

void finish_shape(click& c, bool no_refresh)
{
    if (vector__new(c.s, c.f, c.w, c.v, no_refresh, true)) c.changed = true;
}

bool near(const click& c, geom_point stored)
{
    // Stored points must be turned to the view's orientation first, because c.p is already in it
    // and the distance would otherwise mix two orientations.
    const geom_point shown = vector__view_point(c.w, stored);
    return geom_within_distance(&shown, &c.p, c.tol);
}

// The click on a shape of tool `tool` with the open shape `m` (the
// measurement in progress or the last temporary measurement).
void click_tool(click& c, const measure& m, bool temporary)
{
    vector* v = c.v;
    // The open shape is the tail of the point list: with 7 points and 3 of them open, shape is
    // points + 4. A count larger than the list is taken as no open shape, which keeps the pointer
    // inside the array.
    const int open = m.open_shape_points <= m.point_count ? m.open_shape_points : 0;
    const geom_point* shape = m.points ? m.points + m.point_count - open : nullptr;
    switch (m.tool) {
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
        report__log(c.s ? c.s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE, "area", nullptr);
        // A refused segment drops the click altogether, so the test stands before both closing and
        // adding.
        if (!vector__segment_ok(c.w, v, shape, open, v->anchor, v->rubber_end, c.tol)) return;
        // Closing takes at least three open points. With 3 open, a click near the first closes a
        // triangle; with 2 open the same click goes to add as a further point. A click near the
        // last open point is still added, but marked as a repeat.
        if (open > 2 && near(c, shape[0]))
            finish_shape(c, temporary);
        else
            add(c, open > 0 && near(c, shape[open - 1]));
        return;
    case MEASURE_TOOL_LINE:
        report__log(c.s ? c.s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE, "length", nullptr);
        // Clicking the last point again ends the line without adding that point a second time.
        if (open > 1 && near(c, shape[open - 1])) {
            finish_shape(c, temporary);
            return;
        }
        if (add(c) && v->single_lengths) {
            // The count is read again after the add, because for a saved measurement m is a copy
            // taken before it. With single lengths the first click gives 1 and leaves the line
            // open, the second gives 2 and finishes it.
            const measure* t = temporary ? vector_tmp__last(v) : nullptr;
            const int now = t ? t->open_shape_points : meas_modify__current_shape_points(v);
            if (now > 1) finish_shape(c, temporary);
        }
        return;
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
    case MEASURE_TOOL_COUNT:
        // Temporary shapes skip both the sheet check and the grid and take the point directly.
        if (temporary) {
            add(c);
            return;
        }
        report__log(c.s ? c.s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE,
                    m.tool == MEASURE_TOOL_COUNT ? "count added" : "rect or count", nullptr);
        // A turned rectangle must stay on the sheet. RectangleLine is held
        // to it as well: its corners that left the sheet would be refused
        // half-way through turning it into a polygon.
        if (vector__is_rect_tool(m.tool) && !vector__segment_ok(c.w, v, nullptr, 0, v->anchor, c.p, c.tol))
            return;
        // A true result means the grid took the click, so the point must not be added singly as
        // well.
        if (vector_grid__click(c.s, c.f, c.w, v, c.p))
            c.changed = true;
        else
            add(c);
        return;
    default:
        return;
    }
}

} // namespace

void vector_left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                    geom_point pointer, bool ctrl, bool in_magnifier)
{
    const char* log = s ? s->log_path : nullptr;
    if (!meas_modify__current_store(v)) return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "\n\n\n\ntop of vector_left_up", nullptr);
    // With no mode on, the click can still follow a link. This path works from raw, not pointer,
    // and passes false for the magnifier.
    if (!vector__mode_active(v)) {
        // A lost release has no position to follow a link from.
        if (!geom_is_no_point(raw))
            vector_annot_aux__follow_link(s, f, w, v, vector__stored_point(w, vector__sheet_point(w, v, raw, false)));
        return;
    }
    // A release that never arrived carries no position: it ends what the
    // button held (a drag, a place-point zoom) and adds nothing.
    if (geom_is_no_point(pointer)) {
        if (v->edit_mode) vector_edit__cancel_drag(s, f, w, v);
        // A redraw is needed only if the unzoom reports that it did something; the tool state is
        // set up again either way.
        if (image_unzoom_for_point(s, f, w, v, v->anchor, false, true)) vector__regen_all(s, f, w, false);
        m_setup_tool_state(vector__main_frame(f));
        report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector_left_up", nullptr);
        return;
    }
    // Releasing outside an open magnifier closes it and is spent on that: a drag is cancelled and
    // no point is placed.
    if (v->magnifier_on && !in_magnifier) {
        if (v->edit_mode) vector_edit__cancel_drag(s, f, w, v);
        image_magnifier_off(s, f, w, v, false);
        vector__regen_all(s, f, w, false);
        return;
    }
    click c{s, f, w, v, vector__sheet_point(w, v, pointer, in_magnifier), vector__tolerance(w, v), {},
            false, VECTOR_CLICK_NOTHING};
    // The rectangle must start cleared, since an empty one at the end is taken to mean that the
    // changed area is unknown.
    geom_rect_clear(&c.rect);
    bool whole = false;
    // The order of these tests is the priority of the modes: a known distance is settled before
    // annotations, selection, rows, copies and edits, and plain measuring comes last.
    if (v->known_distance) {
        // The line ends where its band showed it: Ctrl snaps it as it snaps a line.
        if (ctrl) geom_snap_to_axis(vector__snap_reference(v), c.p, &c.p);
        vector__known_distance(s, f, w, v, &c.p);
        c.changed = true;
    } else if (v->annot_mode || v->textbox_active) {
        vector_annot__left_up(s, f, w, v, vector__stored_point(w, c.p));
    } else if (v->select_multiple || v->region_edit) {
        // Selection leaves here at once, so click_added, the unzoom and the tool state below are
        // not touched by it.
        vector_select__left_up(s, f, w, v, vector__stored_point(w, c.p));
        return;
    } else if (v->row_mode) {
        // The row places its own previewed positions rather than c.p and asks for its own redraw,
        // so changed stays false.
        vector_row__click(s, f, w, v);
    } else if (v->copy_mode) {
        // The copy lands at the ghost point, not at the click point.
        c.changed = vector_copy__place(s, f, w, v, v->ghost_point, &c.rect);
    } else if (v->edit_mode || v->move_mode) {
        if (v->edit_mode)
            vector_edit__release(s, f, w, v);
        else
            vector_move__release(s, f, w, v);
        // A release in edit or move mode collects no rectangle, so the whole view is redrawn.
        whole = true;
    } else {
        // Snapping changes c.p before the branches below, so the closing test, the deduct check
        // and the added point all use the snapped position.
        if (ctrl) geom_snap_to_axis(vector__snap_reference(v), c.p, &c.p);
        if (v->tmp_measure_mode) {
            report__log(log, "vector", __LINE__, REPORT_TRACE, "tmp_measure_mode", nullptr);
            const measure* t = vector_tmp__last(v);
            if (t) click_tool(c, *t, true);
        } else if (v->arc_mode) {
            vector_arc__commit(s, f, w, v);
        } else if (!v->deduct_mode) {
            // Zeroed first because the free below also runs when no measurement was copied into
            // it.
            measure m{};
            if (v->measuring && meas_modify__get_current_measure(v, &m)) click_tool(c, m, false);
            vector_saved__free_measure_copy(&m);
        } else if (vector_deduct__check(w, v, v->deduct_points, v->deduct_point_count, v->anchor, c.p, c.tol,
                                        false)) {
            add(c);
        }
    }
    // Set even when nothing was added, so the value of an earlier click does not linger.
    v->click_added = c.added;
    // An unzoom changes the whole picture, so it is tried first and replaces any smaller redraw.
    // Otherwise a change with an empty rectangle, such as a finished shape that collected none,
    // still redraws everything.
    if (image_unzoom_for_point(s, f, w, v, c.p, in_magnifier, false)) {
        vector__regen_all(s, f, w, false);
    } else if (whole) {
        vector__regen_all(s, f, w, false);
    } else if (c.changed) {
        if (geom_rect_is_empty(&c.rect))
            vector__regen_all(s, f, w, false);
        else
            vector__regen_rect(s, f, w, &c.rect, false);
    }
    m_setup_tool_state(vector__main_frame(f));
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector_left_up", nullptr);
}
