// The annotation in progress: releases, motions, closing and saving the
// shape, what follows a saved shape, and ending or cancelling drawing.
#include "ui/annot/store/annot_draw.h"

#include "core/bridge_timer.h"
#include "core/geom_angle.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/legend_fit.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_kinds.h"
#include "ui/annot/store/annot_stamps.h"
#include "ui/annot/store/annot_textbox.h"
#include "ui/annot/store/annot_timestamp.h"
#include "ui/annot/store/annot_window_calls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace {

// Builds one annotation in the working copy v->annot from button releases and pointer motions,
// then hands it to the store through save. The band shared by these functions is anchor and
// rubber_end: a release without a band starts it, motions move rubber_end, and later releases
// place points or save the shape. After a successful save, vector_annot__done_drawing either
// starts another shape of the same kind or ends drawing. NONE in both band ends means that there
// is no band, and it also ends a saved point list.
const geom_point NONE = {-1, -1};

bool same(geom_point a, geom_point b)
{
    return a.x == b.x && a.y == b.y;
}

void trace(const session_info* s, int line, const char* text)
{
    report__log(annot_log(s), "vector_annot", line, REPORT_TRACE, text, nullptr);
}

// Saves the annotation in progress: a new one with a fresh id (kept in
// annot_last_id), an edited one as the revision of the edit. A refused save
// leaves the shape in progress and says so on the status bar, so that
// nothing runs after it on a record that does not exist.
bool save(session_info* s, frame_info* f, view* w, vector* v)
{
    annot& a = v->annot;
    const int user = s ? s->user_id : 0;
    bool ok;
    if (v->annot_edit_index < 0) {
        // The id is set to -1 before the call and read back from the same record afterwards, so
        // annot_last_id changes only when the save succeeded.
        a.annot_id = -1;
        // A sheet id of 0 is what vector_annot__clear_current leaves behind, so it counts as not
        // set yet and takes the sheet of the view.
        if (w && a.sheet_id == 0) a.sheet_id = w->sheet_id;
        ok = meas_modify__save_annot(v, &a, true, nullptr, user) != 0;
        if (ok) v->annot_last_id = a.annot_id;
    } else {
        ok = meas_modify__save_annot(v, &a, true, &v->annot_edit_rev, user) != 0;
    }
    if (!ok) {
        trace(s, __LINE__, "annotation save refused");
        status_text_set(vector__main_frame(f), "The annotation could not be saved.");
    }
    return ok;
}

// The two corners of a box type become its point list (no end point).
bool set_box_points(annot& a, geom_point p1, geom_point p2)
{
    // The new array is allocated before the old one is freed, so that a failed allocation leaves
    // the previous points and their count intact.
    geom_point* pts = (geom_point*)malloc(2 * sizeof(geom_point));
    if (!pts) return false;
    pts[0] = p1;
    pts[1] = p2;
    free(a.points);
    a.points = pts;
    a.point_count = 2;
    return true;
}

// Step 5 of a release: the point-list types.
void point_list_release(session_info* s, frame_info* f, view* w, vector* v)
{
    annot& a = v->annot;
    // Room for two more points is needed because the first segment writes both of its ends at
    // once; later releases add one.
    if (!util_array_reserve(a.work_count + 2, &a.work_points, &a.work_capacity)) return;
    const double zoom = w && w->xform.zoom > 0 ? w->xform.zoom : 1;
    // The closing distance is in sheet pixels and shrinks as the zoom grows, so it stays about the
    // same on screen: 9 sheet pixels at zoom 0.5 and 2.25 at zoom 2.
    const double close = 4.5 / zoom;
    if (a.work_count > 0) {
        // Type 10 is finished by a release near its last placed point, which is where the anchor
        // stands after each segment. The other types below are closed near their first point and
        // need three points for it.
        if (a.type == 10 && a.work_count >= 2 && geom_within_distance(&v->rubber_end, &v->anchor, close)) {
            vector_annot__save_current(s, f, w, v);
            return;
        }
        if (a.type != 10 && a.work_count >= 3 &&
            geom_within_distance(&v->rubber_end, &a.work_points[0], close)) {
            vector_annot__save_current(s, f, w, v);
            return;
        }
        // The point placed is rubber_end from the last motion, not the release position, so a
        // segment snapped to an axis is stored as it was shown. It also becomes the anchor from
        // which the next segment is drawn.
        a.work_points[a.work_count++] = v->rubber_end;
        v->anchor = v->rubber_end;
    } else {
        // A first segment without length is ignored and the band stays, so the user can still move
        // on and release elsewhere.
        if (same(v->rubber_end, v->anchor) || geom_is_no_point(v->rubber_end)) return;
        a.work_points[0] = v->anchor;
        a.work_points[1] = v->rubber_end;
        a.work_count = 2;
        v->anchor = v->rubber_end;
        // Types 9 and 11 are complete with one segment, so they are saved at once; the other
        // point-list types go on collecting points.
        if (a.type == 9 || a.type == 11) {
            vector_annot__save_current(s, f, w, v);
            return;
        }
    }
    vector_annot__regen(s, f, w, true);
}

// The stamps take the pointer's last position; a stamp placed before the
// pointer ever moved takes the release point.
geom_point stamp_position(vector* v, geom_point release)
{
    if (geom_is_no_point(v->count_pointer)) v->count_pointer = release;
    return v->count_pointer;
}

} // namespace

void vector_annot__mark_regen(session_info* s, view* w)
{
    trace(s, __LINE__, "setting regen_needed");
    if (w) w->regen_needed = 1;
}

void vector_annot__regen(session_info* s, frame_info* f, view* w, bool immediate)
{
    vector_annot__mark_regen(s, w);
    if (w) image__refresh_all(s, f, w, immediate);
}

void vector_annot__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point p)
{
    if (!annot_store(v)) return;
    trace(s, __LINE__, "top of vector_annot__left_up");
    annot& a = v->annot;
    // While a text box is being typed in, a release just ends moving or resizing it and must not
    // start a band.
    if (v->textbox_active) {
        if (a.type == ANNOT_TEXTBOX) v->box_moving = v->box_sizing = 0;
        return;
    }
    if (!v->annot_mode) return;
    annot_after_actions_read(s, v, nullptr);
    const bool band = !geom_is_no_point(v->anchor);
    // Stamps have no band: they skip this step and are placed by a single release.
    if (!band && !annot_kind_stamp(a.type)) {
        // The band starts with no length, so that a second click without a
        // motion between is a zero size and is ignored.
        v->anchor = v->rubber_end = p;
        trace(s, __LINE__, "band started");
        return;
    }
    bool saved = false, finish = false;
    if (annot_kind_point_list(a.type)) {
        point_list_release(s, f, w, v);
    } else if (annot_kind_box(a.type) || annot_kind_circle(a.type)) {
        // A box or circle without extent is not saved. The band is kept, so a second release after
        // a motion can still finish the shape.
        if (same(v->rubber_end, v->anchor) || geom_is_no_point(v->rubber_end)) return;
        if (annot_kind_box(a.type)) {
            if (!set_box_points(a, v->anchor, v->rubber_end)) return;
        } else {
            a.point = v->anchor;
            // A circle is stored as centre and diameter, cut to a whole number: centre (100,100)
            // and rubber_end (103,104) are 5 apart, which gives a size of 10.
            a.size = (int)(2 * geom_distance(v->anchor, v->rubber_end));
        }
        if (!save(s, f, w, v)) return;
        saved = true;
    } else if (a.type == ANNOT_LABEL) {
        // last_count_point is kept as the reference for snapping, so that the next stamp can be
        // lined up with this one in vector_annot__mouse_move.
        a.point = v->last_count_point = stamp_position(v, p);
        a.rot = annot_view_rotation(w);
        if (!save(s, f, w, v)) return;
        if (v->annot_edit_index < 0) annot_label_next(v, nullptr);
        saved = true;
    } else if (a.type == ANNOT_TEXTBOX) {
        // Releasing a text box saves nothing. Its least size is enforced first, while the band is
        // still current, and then drawing ends and the window takes over.
        vector_annot__min_box_size(w, v);
        vector_annot__end_drawing(s, f, w, v);
        annot_edit_state(s, f, w, v, nullptr);
    } else if (a.type == ANNOT_SYM) {
        a.point = v->last_count_point = stamp_position(v, p);
        // The title is set here for a new stamp only; in an edit this step leaves the title as it
        // is.
        if (v->annot_edit_index < 0) vector_annot__timestamp_title(s, &a);
        if (!save(s, f, w, v)) return;
        vector_annot__remember_symbol_combo(s, v);
        saved = true;
    } else if (a.type == -1) {
        // The legend needs no save here, because drag_legend has already stored it during the
        // motions.
        finish = true;
    }
    // Point lists do not set saved: vector_annot__save_current calls vector_annot__done_drawing
    // itself, and a second call from here would end the next shape or edit the state twice.
    if (saved || finish) vector_annot__done_drawing(s, f, w, v, finish, saved, nullptr);
    trace(s, __LINE__, "done vector_annot__left_up");
}

namespace {

// Stamps follow the pointer: only the squares the stamp leaves and enters
// are repainted (the whole view in touch mode).
void move_stamp(session_info* s, frame_info* f, view* w, vector* v, geom_point to)
{
    const annot& a = v->annot;
    if (s && s->touch_mode) {
        v->count_pointer = to;
        if (w) image__refresh_all(s, f, w, true);
        return;
    }
    if (!w) {
        v->count_pointer = to;
        return;
    }
    const double zoom = w->xform.zoom;
    // The side is in window pixels, hence the zoom. A symbol of size 40 at zoom 0.5 is 20 pixels
    // wide and gets a square of 30, which leaves a margin around it.
    const int side = a.type == ANNOT_SYM
                         ? (int)((int)(a.size * zoom) * 1.5)
                         : (int)(a.font / 72 * annot_view_dpi(w) * zoom) * 10;
    geom_rect r;
    geom_rect_clear(&r);
    for (geom_point at : {v->count_pointer, to}) {
        // Before the first motion there is no old position, so only the square being entered is
        // added.
        if (geom_is_no_point(at)) continue;
        const geom_point c = annot_window_point(w, at);
        geom_rect_add_point(&r, geom_point{c.x - side / 2, c.y - side / 2});
        geom_rect_add_point(&r, geom_point{c.x + side / 2, c.y + side / 2});
    }
    // The pointer moves after the old square has been collected and before the repaint, so the
    // repaint finds the stamp at its new place.
    v->count_pointer = to;
    if (!geom_rect_is_empty(&r)) image__refresh_rect(s, f, w, &r, true);
}

// The sheet legend's box while it is dragged: at least an inch each way,
// anchored on the start point's edge, stored at once.
void drag_legend(view* w, vector* v)
{
    const int dpi = w && w->xform.dpi >= 2 ? (int)w->xform.dpi : 200;
    // This is a reference, so enlarging the box below also moves the band's end that is shown on
    // the canvas.
    geom_point& e = v->rubber_end;
    const geom_point b = v->anchor;
    // The direction of the drag is kept. With a DPI of 200 and a start at 500, an end at 450
    // becomes 300, while an end at 500 or 600 becomes 700.
    if (std::abs(e.x - b.x) < dpi) e.x = b.x + (e.x < b.x ? -dpi : dpi);
    if (std::abs(e.y - b.y) < dpi) e.y = b.y + (e.y < b.y ? -dpi : dpi);
    const int dx = std::abs(e.x - b.x), dy = std::abs(e.y - b.y);
    sheet_legend legend{};
    legend.sheet_id = w ? w->sheet_id : 0;
    legend.rotation = annot_view_rotation(w);
    // In a view turned by a quarter, the legend's width runs along the sheet's y axis, so the
    // extents change places. The centre is then the middle along y, while x stays on the start
    // point.
    if (legend.rotation == 1 || legend.rotation == 3) {
        legend.center_x = b.x;
        legend.center_y = legend.rotation == 1 ? std::max(b.y, e.y) - dy / 2 : std::min(b.y, e.y) + dy / 2;
        legend.width = dy;
        legend.height = dx;
    } else {
        legend.center_x = (b.x + e.x) / 2;
        legend.center_y = b.y;
        legend.width = dx;
        legend.height = dy;
    }
    // The fitted size is read from the stored box, so the box goes first.
    legend.font = 2;
    // If the store refuses the box, the fit is skipped, since it would have no stored box to read.
    if (!meas_modify__set_legend(v, &legend)) return;
    legend.font = legend__fit_font_size(annot_store(v), legend.sheet_id);
    meas_modify__set_legend(v, &legend);
}

} // namespace

void vector_annot__mouse_move(session_info* s, frame_info* f, view* w, vector* v, geom_point shown,
                              bool snap)
{
    if (!annot_store(v)) return;
    annot& a = v->annot;
    if (v->textbox_active) {
        if (a.type == ANNOT_TEXTBOX) vector_annot__textbox_drag(s, f, w, v, vector__stored_point(w, shown));
        return;
    }
    if (!v->annot_mode) return;
    // A label without a title has nothing to place, so the first motion ends drawing instead of
    // moving an empty stamp.
    if (a.type == ANNOT_LABEL && !a.title[0]) {
        vector_annot__end_drawing(s, f, w, v);
        return;
    }
    const bool stamp = annot_kind_stamp(a.type);
    if (snap && (stamp || annot_kind_point_list(a.type))) {
        // Snapping works in the orientation shown, so that horizontal and vertical are those the
        // user sees on a turned sheet. The reference point is turned to match, and the result is
        // turned back to stored orientation afterwards.
        const geom_point from = vector__view_point(w, stamp ? v->last_count_point : v->anchor);
        geom_point snapped;
        if (geom_snap_to_axis(from, shown, &snapped)) shown = snapped;
    }
    const geom_point p = vector__stored_point(w, shown);
    if (stamp) {
        move_stamp(s, f, w, v, p);
        return;
    }
    // Without a band there is no shape to stretch; in touch mode the view is still repainted.
    if (geom_is_no_point(v->anchor)) {
        if (s && s->touch_mode && w) image__refresh_all(s, f, w, true);
        return;
    }
    v->rubber_end = p;
    if (a.type == ANNOT_DIM) {
        const vector_saved* store = annot_store(v);
        const int sheet = w ? w->sheet_id : a.sheet_id;
        int dpi = -1;
        vector_saved__scale_dpi(store, sheet, &dpi, nullptr, nullptr);
        // A sheet without a scale record (-1) or a damaged one (0) would
        // give an endless length: measure by the sheet's own DPI then.
        if (dpi < 1) dpi = annot_view_dpi(w);
        const double factor = meas_modify__scale_factor(v, v->current_phase, sheet);
        // Pixels become inches and then real units: 400 pixels at 200 DPI are 2 inches, and a
        // factor of 4 gives a length of 8. The factor is kept with the length in a.scale.
        a.dim = geom_distance(v->anchor, v->rubber_end) / dpi * factor;
        a.scale = factor;
    } else if (a.type == -1) {
        drag_legend(w, v);
    } else if (a.type == ANNOT_TEXTBOX) {
        vector_annot__min_box_size(w, v);
    }
    // The legend and the text box also mark the view for regeneration; the other shapes are just
    // repainted over the existing view.
    if (a.type == -1 || a.type == ANNOT_TEXTBOX)
        vector_annot__regen(s, f, w, true);
    else if (w)
        image__refresh_all(s, f, w, true);
}

bool vector_annot__close_polygon(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!annot_store(v)) return false;
    annot_after_actions_read(s, v, nullptr);
    if (!annot_kind_polygon(v->annot.type)) return false;
    const bool saved = vector_annot__save_current(s, f, w, v);
    // If the save ended drawing, a left drag still pending in the view is dropped with it.
    if (!v->annot_mode && w) w->left_drag_pending = 0;
    return saved;
}

bool vector_annot__save_current(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!annot_store(v)) return false;
    annot& a = v->annot;
    int least;
    // The least counts follow the way the shapes close: 2, 6 and 13 need three points, while 9, 10
    // and 11 are valid with two.
    if (a.type == 2 || a.type == 6 || a.type == 13)
        least = 3;
    else if (a.type == 9 || a.type == 10 || a.type == 11)
        least = 2;
    else
        return false;
    if (a.work_count < least || !a.work_points) return false;
    if (!util_array_reserve(a.work_count + 1, &a.work_points, &a.work_capacity)) return false;
    // The saved list is a separate copy with one more entry for the end marker, so three clicked
    // points give a point_count of 4. Because work_points is not touched, drawing can go on after
    // a refused save.
    geom_point* pts = (geom_point*)malloc((size_t)(a.work_count + 1) * sizeof(geom_point));
    if (!pts) return false;
    memcpy(pts, a.work_points, (size_t)a.work_count * sizeof(geom_point));
    pts[a.work_count] = NONE;
    free(a.points);
    a.points = pts;
    a.point_count = a.work_count + 1;
    if (a.type == ANNOT_DIM) a.rot = annot_view_rotation(w);
    if (!save(s, f, w, v)) return false;  // the clicked points stay: drawing goes on
    // The clicked points are dropped before the next step, since vector_annot__done_drawing may
    // start another shape of the same kind, which must begin with none.
    a.work_count = 0;
    vector_annot__done_drawing(s, f, w, v, false, true, nullptr);
    return true;
}

void vector_annot__done_drawing(session_info* s, frame_info* f, view* w, vector* v, bool finish,
                                bool saved, wxWindow* window)
{
    if (!annot_store(v)) return;
    annot& a = v->annot;
    const bool add_link = s && s->annot_add_link, repeat = s && s->annot_auto_repeat;
    // Labels repeat directly whatever the session options are. The other types do so only when
    // neither adding a link nor automatic repeat is on; otherwise they take the longer path below.
    if (saved && !finish && (a.type == ANNOT_LABEL || (!add_link && !repeat))) {
        if (v->annot_edit_index == -1) {
            a.size = 0;
            // Without a band the next release starts a new one. Left in place, the old ends would
            // turn that release into the second corner of a shape.
            v->anchor = v->rubber_end = NONE;
            a.point = NONE;
            trace(s, __LINE__, "calling annot_go");
            annot_go(s, f, w, v, window);
            vector_annot__regen(s, f, w, false);
            return;
        }
        // Edit indexes below -1 stop here. An index of 0 or more is an edit of a stored annotation
        // and goes on to the closing steps.
        if (v->annot_edit_index < -1) return;
    } else if (!saved && !finish) {
        return;
    }
    trace(s, __LINE__, "done drawing");
    // The id is remembered before vector_annot__clear_current can set it to 0.
    v->annot_last_id = a.annot_id;
    if (v->annot_edit_index == -1) {
        vector_annot__end_drawing(s, f, w, v);
        vector_annot__setup_for_tool(s, f, w, v, window);
        annot_after_actions(s, f, v);
    } else {
        vector_annot__clear_current(annot_log(s), w, v);
        vector_annot__end_drawing(s, f, w, v);
        annot_edit_state(s, f, w, v, window);
    }
}

void vector_annot__end_drawing(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!annot_store(v)) return;
    // The modes are switched off before the status line and the view are rebuilt, so that both
    // reflect the idle state.
    v->annot_mode = 0;
    v->textbox_active = 0;
    v->caret_shown = 0;
    if (f) {
        f->annot_cursor = 0;
        timer_stop(f->timer_caret);
    }
    vector__show_status(f, w, v);
    vector_annot__regen(s, f, w, false);
}

// The buffers are freed and their pointers and counts reset together, so calling this twice in a
// row does no harm. The band ends and the drawing mode are not touched; callers reset those
// themselves.
void vector_annot__clear_current(const char* log_path, view*, vector* v)
{
    if (!v) return;
    report__log(log_path, "vector_annot", __LINE__, REPORT_TRACE, "clearing the annotation in progress",
                nullptr);
    annot& a = v->annot;
    free(a.text);
    a.text = nullptr;
    a.text_capacity = 0;
    free(a.ref_urls);
    a.ref_urls = nullptr;
    a.ref_url_count = 0;
    free(a.points);
    a.points = nullptr;
    a.point_count = a.stored_point_count = 0;
    free(a.work_points);
    a.work_points = nullptr;
    a.work_count = a.work_capacity = 0;
    a.annot_id = a.sheet_id = a.rot = 0;
    a.ref_volume_id = a.ref_sheet_id = 0;
    a.ref_preview = 0;
    a.point = a.caret_point = geom_point{0, 0};
    a.size = 0;
    a.dim = 0;
    a.when = 0;
    a.user_id = a.rev = a.hidden = 0;
    a.caret = -1;
    a.soft_break_count = 0;
}

bool vector_annot_aux__drop_current(vector* v)
{
    if (!v) return false;
    vector_saved__free_annot(&v->annot);
    // The capacities go to 0 with the record, so that the next reservation does not count on room
    // that belonged to the old one.
    v->annot.text_capacity = 0;
    v->annot.work_count = v->annot.work_capacity = 0;
    const vector_saved* store = annot_store(v);
    // For a new annotation there is no stored record to return to, so the working copy stays empty
    // and the answer is false.
    if (v->annot_edit_index < 0 || !store) return false;
    return vector_saved__get_annot(store, v->annot_edit_index, &v->annot) != 0;
}

void vector_annot__undo_point(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!annot_store(v)) return;
    annot& a = v->annot;
    if (!geom_is_no_point(v->anchor)) {
        // Boxes and lines have no intermediate points, so taking back a point drops the whole band
        // while drawing stays on.
        if (annot_kind_box(a.type) || a.type == ANNOT_LINE) {
            v->anchor = v->rubber_end = NONE;
            vector_annot__regen(s, f, w, false);
        } else if (annot_kind_polygon(a.type)) {
            // The first two points came from one segment and go back together: with A and B
            // placed, the anchor returns to A and the count to 0. With A, B and C, only C is
            // removed and the band starts at B again.
            if (a.work_count <= 0) {
                v->anchor = v->rubber_end = NONE;
            } else if (a.work_count <= 2) {
                v->anchor = a.work_points[0];
                a.work_count = 0;
            } else {
                a.work_count--;
                v->anchor = a.work_points[a.work_count - 1];
            }
            vector_annot__regen(s, f, w, false);
        }
        if (w) image__refresh_all(s, f, w, false);
        return;
    }
    // Without a band the whole annotation is cancelled. A new one is cleared, its id being
    // remembered first; an edited one is reloaded from the store, which discards the changes made
    // to the working copy.
    if (v->annot_edit_index < 0) {
        v->annot_last_id = a.annot_id;
        vector_annot__clear_current(annot_log(s), w, v);
        vector_annot__end_drawing(s, f, w, v);
    } else {
        vector_annot__end_drawing(s, f, w, v);
        vector_annot_aux__drop_current(v);
    }
    annot_controls_enable(s, f, w, v, 1, nullptr);
}

void vector_annot__window_close(session_info* s, frame_info* f, view* w, vector* v)
{
    annot_close(s, f, w, v, nullptr);
}
