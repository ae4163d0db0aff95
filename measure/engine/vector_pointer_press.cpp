// Press, double click, the Ctrl key and the view-changed hook.
#include "measure/engine/vector_pointer.h"

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_undo.h"
#include "measure/engine/view_offset.h"

geom_point vector__sheet_point(const view* w, const vector* v, geom_point window_pt, bool in_magnifier)
{
    if (in_magnifier && v)
        return {window_pt.x - v->magnifier_x + v->magnifier_region_x,
                window_pt.y - v->magnifier_y + v->magnifier_region_y};
    geom_point p = window_pt;
    image_screen_to_sheet_clamped(w, window_pt, &p);
    return p;
}

// The place-point zoom applies below zoom 0.39 unless the action is 9.
static bool zoom_applies(const view* w, const vector* v)
{
    return w && w->xform.zoom < 0.39 && v->place_pt_zoom_action != 9;
}

void vector_left_down(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                      geom_point pointer, bool ctrl)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v) return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector_left_down", nullptr);
    geom_point p = vector__sheet_point(w, v, pointer, false);
    if (v->select_multiple || v->region_edit)
        vector_select__left_down(w, v, pointer, vector__stored_point(w, p));
    if (v->edit_mode) {
        if (vector_edit__press(w, v, pointer)) {
            const geom_point handle = v->edit_press_window;
            if (handle.x != pointer.x || handle.y != pointer.y) {
                mouse_warp(w, vector__main_frame(f), handle);
                v->pointer = v->pointer_raw = handle;
                if (s && s->touch_mode && f) v->pointer_raw.y += (int)(0.75 * f->display_dpi);
                v->skip_motion = 1;
                p = vector__sheet_point(w, v, handle, false);
            }
            if (v->edit_measure_index != -1 && !v->edit_drag_edge &&
                (v->edit_kind != MEASURE_TOOL_COUNT || (s && s->magnify_count)) && zoom_applies(w, v)) {
                image_zoom_for_point(s, f, w, v, p, ctrl, false);
                vector_edit__note_view(w, v, v->pointer);
            }
            vector__regen_all(s, f, w, false);
        }
    }
    if (v->textbox_active) vector_annot__textbox_hit(w, v, pointer);
    bool zoom = false;
    if (v->known_distance) {
        v->ctrl_zoomed = 0;
        zoom = true;
    } else if (v->measuring) {
        v->ctrl_zoomed = 0;
        zoom = !(v->tool == MEASURE_TOOL_COUNT && !(s && s->magnify_count));
    }
    if (zoom && zoom_applies(w, v) && (!v->row_mode || v->row_count > 0))
        image_zoom_for_point(s, f, w, v, p, ctrl, false);
    (void)raw;
    report__log(log, "vector", __LINE__, REPORT_TRACE,
                v->magnifier_on ? "done vector_left_down, magnifier on"
                                : "done vector_left_down, magnifier still off",
                nullptr);
}

void vector_left_double(session_info* s, frame_info* f, view* w, vector* v, geom_point,
                        geom_point pointer)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v) return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector_left_double", nullptr);
    v->ignore_left_up = 1;
    if (v->annot_mode) {
        vector_annot__undo_point(s, f, w, v);
        vector_annot__close_polygon(s, f, w, v);
    } else if (v->edit_mode) {
        vector_edit__double_click(s, f, w, v, pointer);
    } else {
        // The double click's first click took back, as long as it added a
        // point: one that finished the shape added none, and undoing then
        // would reopen the finished measurement and take its last point.
        // A line keeps the end the double click put down; on any other
        // shape the double click closes what was there before it.
        const unsigned char added = v->click_added;
        v->click_added = VECTOR_CLICK_NOTHING;
        const bool line = v->tool == MEASURE_TOOL_LINE && !v->deduct_mode;
        if (added == VECTOR_CLICK_REPEAT || (added == VECTOR_CLICK_NEW && !line))
            vector_undo__point(s, f, w, v);
        vector__new(s, f, w, v, false, true);
    }
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector_left_double", nullptr);
}

void vector__control_key(session_info* s, frame_info* f, view* w, vector* v, bool pressed)
{
    if (!v) return;
    // Inside the magnifier the pointer is over the point the magnifier
    // shows, not the one the zoomed-out view has under that position; the
    // magnifier placed again keeps that point under the pointer.
    const geom_point p =
        vector__sheet_point(w, v, v->pointer, vector__in_magnifier(v, v->pointer));
    if (v->magnifier_on) {
        image_unzoom_for_point(s, f, w, v, p, true, true);
        image_zoom_for_point(s, f, w, v, p, pressed, false);
    } else if (v->saved_zoom != 0 && pressed && !v->ctrl_zoomed) {
        image_unzoom_for_point(s, f, w, v, p, false, true);
        image_zoom_for_point(s, f, w, v, p, true, false);
        v->ctrl_zoomed = 1;
        pressed = true;
    } else if (!vector__mode_active(v)) {
        return;
    }
    vector_mouse_move(s, f, w, v, v->pointer_raw, v->pointer, pressed);
}

void vector__view_changed(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->measuring || (s && s->basic_mode)) return;
    if (v->copy_mode) vector_copy__follow_pointer(s, f, w, v);
    if (v->row_mode) {
        if (w && w->xform.rotation == v->row_rotation)
            vector_row__follow_pointer(s, f, w, v);
        else
            vector_row__end_if_loaded(s, f, w, v);
    }
}
