// The canvas mouse dispatcher: buttons, drags, lost releases and hover.
#include "measure/engine/mouse_dispatch.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_pointer.h"
#include "measure/engine/vector_ruler.h"
#include "measure/engine/view_offset.h"

#include <cstdlib>

namespace {

// Works without a session by passing a null log path. __LINE__ is this helper's own line, so
// entries are told apart by their text and not by their line number.
void trace(session_info* s, const char* line)
{
    report__log(s ? s->log_path : nullptr, "mouse", __LINE__, REPORT_TRACE, line, nullptr);
}

// Each axis is tested alone, not the diagonal: a move of (11, 11) is still a click, while (12, 0)
// is a drag. The reference is the press position held in drag_x and drag_y.
bool far_enough(const view* w, geom_point pos)
{
    return abs(pos.x - w->drag_x) >= MOUSE_DRAG_PIXELS || abs(pos.y - w->drag_y) >= MOUSE_DRAG_PIXELS;
}

// Pans by the distance since the last handled position, then makes pos the new reference. A press
// at x = 100 with motions to 115 and 120 pans by 15 and then by 5; without the update the second
// step would pan by 20. Callers clear their pending flag first, because after this the distance to
// the reference is small again and far_enough would stop the drag.
void pan_by_drag(session_info* s, frame_info* f, view* w, vector* v, geom_point pos)
{
    vector_annot_aux__preview_close(s, f, w);
    image__pan(s, f, w, v, false, pos.x - w->drag_x, pos.y - w->drag_y, true);
    vector_grid__fit_view(w, v);
    w->drag_x = pos.x;
    w->drag_y = pos.y;
}

// A press that may become a drag: the canvas takes the focus, the button
// is down and its drag pending from pos.
void start_press(frame_info* f, view* w, uint8_t* down, int32_t* pending, geom_point pos)
{
    set_focus_if_needed(f ? f->canvas : nullptr);
    *down = 1;
    *pending = 1;
    // All buttons share this one reference point, so pressing a second button during a drag moves
    // it.
    w->drag_x = pos.x;
    w->drag_y = pos.y;
}

// Reads a session flag through a member pointer; with a null session each flag counts as off.
bool flag(const session_info* s, uint8_t session_info::*field)
{
    return s && s->*field;
}

// Motion with buttons held: grid drag, engine motion or drag pan.
void motion_held(session_info* s, frame_info* f, view* w, vector* v, const mouse_input* e,
                 geom_point pos, geom_point adj, bool ctrl)
{
    const bool pan_mode = flag(s, &session_info::pan_mode);
    if (e->left_held && !flag(s, &session_info::context_mode)) {
        // The grid comes first, then an active engine mode, and panning is what remains. Pan mode
        // skips the first two, so a left drag moves the sheet even while measuring.
        if (v->measuring && v->grid_held && !pan_mode) {
            v->grid_changed = 1;
            vector_grid__drag(s, f, w, v, adj.x - v->grid_last_pointer.x, adj.y - v->grid_last_pointer.y, adj);
            v->grid_last_pointer = adj;
        } else if (vector__mode_active(v) && !pan_mode) {
            vector_mouse_move(s, f, w, v, pos, adj, ctrl);
        } else if (!w->left_drag_pending || far_enough(w, pos)) {
            w->left_drag_pending = 0;
            pan_by_drag(s, f, w, v, pos);
            // The release that ends a pan must not count as a click; raw_left_up uses up this mark
            // and returns.
            v->ignore_left_up = 1;
        }
    }
    if (e->middle_held) {
        // While measuring or setting a known distance, the middle button pans only after the drag
        // distance, because a middle click there has its own action on release and a slight shake
        // must not cancel it. Otherwise the first motion pans at once.
        if (!((v->known_distance || v->measuring) && w->middle_drag_pending && !far_enough(w, pos))) {
            w->middle_drag_pending = 0;
            pan_by_drag(s, f, w, v, pos);
        }
    }
    // Until the drag distance is reached the press stays pending, so a slightly shaken right click
    // still reaches vector_right_up on release.
    if (e->right_held && (!w->right_drag_pending || far_enough(w, pos))) {
        w->right_drag_pending = 0;
        pan_by_drag(s, f, w, v, pos);
    }
}

// Motion without buttons: lost releases replaced, engine motion, hover.
void motion_free(session_info* s, frame_info* f, view* w, vector* v, geom_point pos, geom_point adj,
                 bool ctrl)
{
    const geom_point none = {-1, -1};
    // No button is held, yet a down flag is still set, so the release never arrived. One button is
    // settled per motion event, and the engine gets no motion in that event; a second lost release
    // waits for the next one.
    if (v->left_down) {
        trace(s, "mouse: synthetic left up");
        v->left_down = 0;
        // Must be cleared before the call, or raw_left_up would return at once and a held grid
        // would stay held. A finished pan still does not become a click, since its pending flag is
        // already 0.
        v->ignore_left_up = 0;
        raw_left_up(s, f, w, v, none, none, false, false);
    } else if (v->right_down) {
        trace(s, "mouse: synthetic right up");
        v->right_down = 0;
        // Same rule as for a real release: a drag has already cleared the pending flag, so only an
        // unmoved press acts as a click.
        if (w->right_drag_pending) {
            w->right_drag_pending = 0;
            vector_right_up(s, f, w, v, none, none);
        }
    } else if (v->middle_down) {
        trace(s, "mouse: synthetic middle up");
        v->middle_down = 0;
        if (w->middle_drag_pending) {
            w->middle_drag_pending = 0;
            if (v->measuring || v->annot_mode) vector__new(s, f, w, v, false, true);
        }
    } else if (vector__mode_active(v)) {
        vector_mouse_move(s, f, w, v, pos, adj, ctrl);
    }
    const int link = vector_annot_aux__hit_link(w, v, pos);
    // -1 goes too: leaving a link takes its preview and status text away.
    if (!v->measuring && !v->annot_mode && !flag(s, &session_info::link_hover_off))
        vector_annot_aux__hover_link(s, f, w, v, pos, link);
    // Filled by the hit test but not used here: the hand cursor shows whether the corner scrolls
    // down or turns the sheet.
    bool next = false;
    bool hover = mouse__corner_hit(f, w, pos, &next);
    if (vector__mode_active(v))
        hover = hover || vector_select__region_hit(w, v, pos, nullptr) || link >= 0;
    else
        hover = hover || mouse__history_corner_hit(w, v, pos) || vector_select__region_hit(w, v, pos, nullptr) ||
                link >= 0;
    if (f) f->hover = hover;
}

// Without a button change the shown ruler follows the pointer; with its
// anchor set a free motion turns it.
void ruler_follows(session_info* s, frame_info* f, view* w, const mouse_input* e, geom_point pos)
{
    if (!vector_ruler__shown(f)) return;
    // The ruler point is kept relative to the sheet's margin: with a margin of 40, a pointer at
    // 100 gives 60.
    f->ruler_point_x = pos.x - w->margin_x;
    f->ruler_point_y = pos.y - w->margin_y;
    const bool free_motion = e->type == MOUSE_MOTION && !e->left_held && !e->middle_held && !e->right_held;
    if (free_motion && f->ruler_anchor_x != -1 && f->ruler_anchor_y != -1) vector_ruler__show_angle(s, f);
    image__refresh_all(s, f, w, false);
}

} // namespace

void raw_left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                 geom_point pointer, bool ctrl, bool in_magnifier)
{
    trace(s, "raw_left_up top");
    const bool pan_mode = flag(s, &session_info::pan_mode);
    const bool context_mode = flag(s, &session_info::context_mode);
    // Works once: the mark is cleared as it is used, so the next release counts again.
    if (v->ignore_left_up) {
        v->ignore_left_up = 0;
        trace(s, "raw_left_up, returning ignore");
        return;
    }
    if (v->grid_held && !pan_mode && !context_mode) {
        v->grid_held = 0;
        vector_grid__handle_hit(s, f, w, v, true, false, pointer, v->magnifier_on);
        // Cleared only after the hit handler has run, so the change noted by motion_held is still
        // set during that call.
        v->grid_changed = 0;
    } else if (vector__mode_active(v) && !pan_mode && !context_mode) {
        vector_left_up(s, f, w, v, raw, pointer, ctrl, in_magnifier);
        // Read after vector_left_up, so the decision uses the state that the release leaves
        // behind.
        if (v->known_distance == 3) m_run_measure_known_dlg(s, f, w, v);
    } else {
        // Without a pending press there is no click: either a drag has consumed it or the press
        // went to another branch.
        if (!w->left_drag_pending) return;
        w->left_drag_pending = 0;
        bool next = false;
        // The corner tests take the raw position, not the pointer shifted for touch. The history
        // corner below is tested in context mode too, ahead of the context action.
        if (!context_mode && mouse__corner_hit(f, w, raw, &next)) {
            if (next) {
                // The next sheet keeps the zoom and position of this one.
                init_view initial{w->xform.zoom, w->xform.pan_x, w->xform.pan_y};
                m_next_sheet(s, f, w, v, &initial, false, false, vector__main_frame(f));
            }
            else
                // Three quarters of a canvas down: the next part of a
                // narrow page with a little of this one still in view.
                image__pan(s, f, w, v, false, 0, (int)(-0.75 * w->phy_client_h), true);
        } else if (mouse__history_corner_hit(w, v, raw)) {
            history_window_toggle(vector__main_frame(f));
        } else if (context_mode) {
            // In context mode a left click does the work of a right click.
            vector_right_up(s, f, w, v, raw, pointer);
        } else if (!pan_mode) {
            vector_left_up(s, f, w, v, raw, pointer, ctrl, in_magnifier);
        }
    }
    trace(s, "raw_left_up bottom");
}

// Motion is handled first, then the wheel and ruler, and such events return before the switch;
// only button events reach it. Positions become physical pixels once at the top, and the handlers
// then receive both the raw position and the adjusted pointer.
void mouse__dispatch(session_info* s, frame_info* f, view* w, vector* v, double* factor,
                     const mouse_input* e)
{
    if (!w || !v || !e || flag(s, &session_info::canvas_input_off)) return;
    const geom_point pos = image_logical_to_physical(w, e->x, e->y);
    // Ctrl counts only when held alone; Ctrl+Shift is passed on as no Ctrl.
    const bool ctrl = e->ctrl && !e->shift && !e->alt && !e->meta;
    geom_point adj = pos;
    // In touch mode the working point lies three quarters of an inch above the finger, which would
    // otherwise cover it: at 96 dpi a touch at y = 300 works at y = 228.
    if (flag(s, &session_info::touch_mode) && f) adj.y = (int)(pos.y - 0.75 * f->display_dpi);
    const bool inside = vector__in_magnifier(v, adj);
    const bool pan_mode = flag(s, &session_info::pan_mode);
    const bool context_mode = flag(s, &session_info::context_mode);
    if (e->type == MOUSE_MOTION) {
        // Stored before the handlers run, so they see the current position; the left release below
        // falls back on these values when skip_motion is set.
        v->pointer_raw = pos;
        v->pointer = adj;
        // Motion with only an auxiliary button held goes to neither handler, so it cannot trigger
        // a synthetic release.
        if (e->left_held || e->middle_held || e->right_held)
            motion_held(s, f, w, v, e, pos, adj, ctrl);
        else if (!e->aux1_held && !e->aux2_held)
            motion_free(s, f, w, v, pos, adj, ctrl);
    }
    if (e->type == MOUSE_MOTION || e->type == MOUSE_OTHER) {
        if (f) {
            // Must precede the wheel step, because mouse__wheel_rot zooms about this point.
            f->wheel_x = pos.x;
            f->wheel_y = pos.y;
        }
        if (e->wheel && factor) mouse__wheel_rot(s, f, w, v, false, *factor, e->wheel);
        ruler_follows(s, f, w, e, pos);
        return;
    }
    // A touch need not be preceded by hover motion, so the engine is first moved to the pointer
    // and the button event then acts at the right place.
    if (flag(s, &session_info::touch_mode) && vector__mode_active(v))
        vector_mouse_move(s, f, w, v, pos, adj, ctrl);
    switch (e->type) {
    case MOUSE_LEFT_DOUBLE:
        if (pan_mode || context_mode) break;
        if (v->measuring && vector_grid__handle_hit(s, f, w, v, false, true, pos, v->magnifier_on)) {
            // Makes the release after the double click go to the grid branch of raw_left_up.
            v->grid_held = 1;
            break;
        }
        if (v->measuring || v->annot_mode || v->edit_mode) vector_left_double(s, f, w, v, pos, adj);
        break;
    case MOUSE_LEFT_DOWN:
        trace(s, "mouse: left down");
        set_focus_if_needed(f ? f->canvas : nullptr);
        // A new press drops a mark left by an earlier pan whose release was lost; otherwise this
        // click would be swallowed.
        v->ignore_left_up = 0;
        v->left_down = 1;
        // The grid is asked before the engine, so a press on it starts a grid drag and not a
        // measuring point. grid_last_pointer is the start from which motion_held takes its
        // differences.
        if (v->measuring && !pan_mode && !context_mode && vector_grid__handle_hit(s, f, w, v, false, false, adj, v->magnifier_on)) {
            v->grid_held = 1;
            v->grid_last_pointer = adj;
        } else if (vector__mode_active(v) && !pan_mode && !context_mode) {
            vector_left_down(s, f, w, v, pos, adj, ctrl);
        } else {
            // Only this branch makes the press pending, which the plain viewer's part of
            // raw_left_up requires before it acts.
            w->left_drag_pending = 1;
            w->drag_x = pos.x;
            w->drag_y = pos.y;
        }
        break;
    case MOUSE_LEFT_UP: {
        trace(s, "mouse: left up");
        // Cleared before the release is handled, so a later motion does not produce a second,
        // synthetic one.
        v->left_down = 0;
        // A release queued before the press moved the pointer (a place-point
        // zoom, a magnifier pulled inside the canvas) still carries the
        // position of the press: the button came up where the pointer was
        // put, on the point the press chose.
        if (v->skip_motion) {
            // The magnifier test is repeated for the saved pointer, since `inside` was worked out
            // for the event's own position.
            const bool moved_in = vector__in_magnifier(v, v->pointer);
            raw_left_up(s, f, w, v, v->pointer_raw, v->pointer, ctrl, moved_in);
        } else {
            raw_left_up(s, f, w, v, pos, adj, ctrl, inside);
        }
        break;
    }
    case MOUSE_MIDDLE_DOWN:
        start_press(f, w, &v->middle_down, &w->middle_drag_pending, pos);
        break;
    case MOUSE_MIDDLE_UP:
        v->middle_down = 0;
        // Still pending means that no drag took place, so this was a click.
        if (w->middle_drag_pending) {
            w->middle_drag_pending = 0;
            if (v->measuring || v->annot_mode) vector__new(s, f, w, v, false, true);
        }
        break;
    case MOUSE_RIGHT_DOWN:
        trace(s, "mouse: right down");
        start_press(f, w, &v->right_down, &w->right_drag_pending, pos);
        break;
    case MOUSE_RIGHT_UP:
        trace(s, "mouse: right up");
        v->right_down = 0;
        if (w->right_drag_pending) {
            w->right_drag_pending = 0;
            vector_right_up(s, f, w, v, pos, adj);
        }
        break;
    default:
        break;
    }
}

// The control exists only beside a sheet that is narrower than the canvas, has a margin and is
// under 9 inches wide. *next is set before the position is tested, so it can be true although the
// result is false; read it only after a true result.
bool mouse__corner_hit(frame_info* f, view* w, geom_point p, bool* next)
{
    if (next) *next = false;
    if (!w || w->margin_x == 0 || !w->client_bmp || w->shown_w >= w->phy_client_w ||
        volume_sheet__width_inches(w) >= 9)
        return false;
    // Less than 15 remains to scroll, so the sheet counts as at its end. With a range of 1000,
    // pan_y = 0.99 leaves 10 and offers the next sheet, while 0.9 leaves 100 and scrolls. On the
    // last sheet (index 4 of 5) there is nothing to offer.
    if ((1 - w->xform.pan_y) * w->xform.pan_range_y < 15) {
        if (f && w->sheet_index >= f->sheet_ct - 1) return false;
        if (next) *next = true;
    }
    const double sc = w->content_scale > 0 ? w->content_scale : 1;
    const bool large = w->large_display;
    const int cw = w->phy_client_w, ch = w->phy_client_h;
    // The control sits in the lower right and grows with the content scale. On a large display at
    // scale 1.5 and a canvas of 1000 by 800, it begins at x = 872.5 and y = 680.
    const bool corner = large ? p.x >= cw - 85 * sc && p.y >= ch - 80 * sc
                              : p.x >= cw - 53 * sc && p.y >= ch - 50 * sc;
    // The point must also lie right of the shown sheet, so a click on the sheet itself is never
    // taken for the control.
    return corner && p.x > w->margin_x + w->shown_w;
}

bool mouse__history_corner_hit(const view* w, const vector* v, geom_point p)
{
    // The corner reacts only when the sheet has annotations; it needs no margin, unlike the
    // page-turn corner.
    if (!w || !w->client_bmp || !vector__sheet_has_annotations(w, v)) return false;
    const double sc = w->content_scale > 0 ? w->content_scale : 1;
    const int cw = w->phy_client_w;
    // Upper right corner: with the small display at scale 2 and a canvas 1200 wide, it covers x
    // from 1094 and y up to 100.
    return w->large_display ? p.x >= cw - 85 * sc && p.y <= 85 * sc : p.x >= cw - 53 * sc && p.y <= 50 * sc;
}

// The order is the priority: busy hides everything else, and the hand from motion_free's hover
// test wins over the measuring cross.
int mouse__cursor_kind(const frame_info* f)
{
    if (!f) return MOUSE_CURSOR_ARROW;
    if (f->busy) return MOUSE_CURSOR_BUSY;
    if (f->hover) return MOUSE_CURSOR_HAND;
    if (f->measuring_cursor) return MOUSE_CURSOR_CROSS;
    return MOUSE_CURSOR_ARROW;
}
