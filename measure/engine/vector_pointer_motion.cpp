// Motion: where the rubber band ends, the sizes the status line shows, the
// previews, and which part of the canvas must be repainted.
#include "measure/engine/vector_pointer.h"

#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cmath>
#include <cstdlib>

namespace {

// Adds a square of side `side` centred on window point c to rect.
void add_box(geom_rect* rect, geom_point c, int side)
{
    // The halves are integer divisions and the far corner gets one extra pixel, so an odd side is
    // not cut short: side 9 around 100 spans 96 to 105.
    geom_rect_add_xy(rect, c.x - side / 2, c.y - side / 2);
    geom_rect_add_xy(rect, c.x + side / 2 + 1, c.y + side / 2 + 1);
}

// Adds the warning circle at window point c (radius warn_radius, grown).
void add_warning(geom_rect* rect, const vector* v, geom_point c, int grow)
{
    // A radius of zero means no mark is shown, so nothing is added.
    if (v->warn_radius > 0) add_box(rect, c, 2 * (v->warn_radius + grow));
}

// The Ctrl turn of a rectangle about its anchor.
void turn_rectangle(vector* v, geom_point p)
{
    v->rubber_end = p;
    // The diagonal's own direction is subtracted from the pointer's direction, so the turn is
    // relative to the unturned rectangle, and the end is put back at the old diagonal length to
    // keep the size. With sides 30 and 40 the diagonal is 50 at about 53.1 degrees; a pointer at
    // 90 degrees gives a turn of about 36.9 and an end 50 units along y from the anchor.
    const double d0 = atan2(v->rect_sides[1], v->rect_sides[0]);
    const double len = hypot(v->rect_sides[0], v->rect_sides[1]);
    const double d = atan2((double)(p.y - v->anchor.y), (double)(p.x - v->anchor.x));
    v->rect_angle = d - d0;
    v->rubber_end = {v->anchor.x + (int)lround(len * cos(d)), v->anchor.y + (int)lround(len * sin(d))};
}

// The rubber band's test against the open shape it is drawn from.
void recheck_segment(session_info* s, frame_info* f, view* w, vector* v)
{
    const double tol = vector__tolerance(w, v);
    if (v->tmp_measure_mode) {
        const measure* t = vector_tmp__last(v);
        const int open = t ? t->open_shape_points : 0;
        vector__segment_ok(w, v, t && open <= t->point_count ? t->points + t->point_count - open : nullptr,
                           open, v->anchor, v->rubber_end, tol);
    } else if (v->arc_mode) {
        vector_arc__refresh(w, v);
    } else if (v->deduct_mode) {
        vector_deduct__check(w, v, v->deduct_points, v->deduct_point_count, v->anchor, v->rubber_end, tol,
                             false);
    } else {
        // The open shape is the tail of the point array: with 12 points and 3 open it begins at
        // index 9. An open count larger than the array is treated as none. When there is no
        // current measurement the warning is cleared.
        measure m{};
        if (meas_modify__get_current_measure(v, &m)) {
            const int open = m.open_shape_points <= m.point_count ? m.open_shape_points : 0;
            vector__segment_ok(w, v, m.points ? m.points + m.point_count - open : nullptr, open,
                               v->anchor, v->rubber_end, tol);
        } else {
            v->warn_radius = 0;
        }
        vector_saved__free_measure_copy(&m);
    }
}

} // namespace

// Offers the motion to one mode after another, and the first that takes it ends the function. What
// is left is drawing, copying, row and deduction work, which gathers the changed areas in one
// rectangle, the old place as well as the new, and repaints that.
void vector_mouse_move(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                       geom_point pointer, bool ctrl)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store) return;
    // The press handler warps the mouse onto an edit handle and sets this flag, so that the motion
    // caused by the warp is swallowed once instead of being taken for a drag.
    if (v->skip_motion) {
        v->skip_motion = 0;
        return;
    }
    // Cleared up front so that the status line does not show sizes from an earlier motion when
    // nothing below sets them.
    v->cur_length = v->cur_width = v->cur_height = 0;
    const bool inside = vector__in_magnifier(v, pointer);
    geom_point p = vector__sheet_point(w, v, pointer, inside);
    if (v->known_distance == 3) return;
    if (vector_grid__motion(s, f, w, v, pointer, inside)) return;
    if (v->annot_mode || v->textbox_active) {
        vector_annot__mouse_move(s, f, w, v, p, ctrl);
        return;
    }
    if (v->select_multiple || v->region_edit) {
        vector_select__motion(s, f, w, v, pointer, vector__stored_point(w, p));
        return;
    }
    if (v->edit_mode) {
        vector_edit__motion(s, f, w, v, pointer, p, inside);
        return;
    }
    if (v->move_mode) {
        vector_move__motion(s, f, w, v, pointer, vector__stored_point(w, p));
        return;
    }
    const bool rect_tool = vector__is_rect_tool(v->tool);
    // A band exists only when both its ends are set. This decides between the two endings of the
    // function, so it is worked out before rubber_end changes.
    const bool banding = !geom_is_no_point(v->anchor) && !geom_is_no_point(v->rubber_end);
    if (v->measuring && rect_tool && banding) {
        if (ctrl) {
            turn_rectangle(v, p);
            // A turned rectangle reaches outside the box between its anchor and end, so the whole
            // canvas is repainted.
            vector__regen_all(s, f, w, true);
            return;
        }
        // The side lengths are kept for turn_rectangle, which needs them once Ctrl is held. For a
        // rectangle already turned, the plain x and y differences are not its sides, so they are
        // measured through a third corner.
        if (v->rect_angle == 0) {
            v->rect_sides[0] = abs(v->anchor.x - v->rubber_end.x);
            v->rect_sides[1] = abs(v->anchor.y - v->rubber_end.y);
        } else {
            geom_point corner;
            geom_turned_rect_corners(v->anchor, v->rubber_end, v->rect_angle, &corner, nullptr);
            v->rect_sides[0] = geom_distance(v->anchor, corner);
            v->rect_sides[1] = geom_distance(corner, v->rubber_end);
        }
    } else if (ctrl) {
        // Apart from rectangles being drawn, Ctrl replaces the point with one snapped to an axis,
        // and everything below uses the snapped point.
        geom_snap_to_axis(vector__snap_reference(v), p, &p);
    }
    geom_rect rect;
    geom_rect_clear(&rect);
    const double zoom = w ? w->xform.zoom : 1;
    const int dpi = w ? (int)w->xform.dpi : 0;
    const double factor = meas_modify__scale_factor(v, v->current_phase, vector__sheet_id(w));
    // The index range is tested before groups[] is read, and the factor before it is divided by.
    if (v->measuring && v->tool == MEASURE_TOOL_LINE && v->current_group_index >= 0 &&
        v->current_group_index < store->group_count && factor > 0) {
        // The Line tool's width box follows the pointer.
        const double width = store->groups[v->current_group_index].line_width;
        // Width divided by the factor is the length on the sheet, then dpi and zoom turn it into
        // window pixels: width 4, factor 8, 100 dpi and zoom 0.5 give 25. Boxes of 9 pixels or
        // less are not followed.
        const int side = (int)(vector__sheet_dpi(w) * (width / factor) * zoom);
        if (side > 9) {
            if (!geom_is_no_point(v->width_preview)) add_box(&rect, v->width_preview, side);
            add_box(&rect, pointer, side);
            v->width_preview = pointer;
        }
    }
    if (v->copy_mode && vector_copy__has_content(v)) {
        if (v->measuring && !v->row_mode) vector_copy__motion(w, v, p, pointer, &rect);
        v->deduct_pointer = p;
        add_warning(&rect, v, pointer, 5);
    }
    if (v->row_mode) {
        vector_row__preview(s, f, w, v, p);
        // The preview spans the row: repaint the whole canvas.
        if (w) {
            const geom_rect all = {w->phy_client_h, w->phy_client_w, 0, 0};
            geom_rect_add_rect(&rect, &all);
        }
    }
    if (v->measuring && v->tool == MEASURE_TOOL_COUNT && !v->row_mode) {
        // The box at the old count_pointer is added before the pointer is overwritten; otherwise
        // the symbol's previous image would stay on the canvas.
        const int side = (int)(vector__sheet_dpi(w) * v->symbol_size * zoom) + 6;
        add_box(&rect, vector__to_window(w, v->count_pointer), side);
        v->count_pointer = p;
        add_box(&rect, vector__to_window(w, p), side);
        if (!geom_is_no_point(v->last_count_point) && dpi > 0)
            v->cur_length = geom_distance(v->last_count_point, v->count_pointer) / dpi * factor;
    }
    if (v->magnifier_on) {
        const geom_rect box = {v->magnifier_height, v->magnifier_width, v->magnifier_x, v->magnifier_y};
        geom_rect_add_rect(&rect, &box);
    }
    if (!banding) {
        if (s && s->touch_mode) {
            add_box(&rect, pointer, 72);
            // A touch mark of (0, 0) counts as none.
            if (v->touch_mark.x || v->touch_mark.y) add_box(&rect, v->touch_mark, 72);
        }
        if (v->deduct_mode && !v->copy_mode) {
            // The old mark is added while deduct_pointer and warn_radius still describe it; the
            // check then sets the new radius for the second call. Passing p as both ends tests the
            // point alone, as no segment is being drawn yet.
            add_warning(&rect, v, vector__to_window(w, v->deduct_pointer), 5);
            v->deduct_pointer = p;
            vector_deduct__check(w, v, v->deduct_points, v->deduct_point_count, p, p,
                                 vector__tolerance(w, v), false);
            add_warning(&rect, v, pointer, 5);
        }
        // With nothing gathered no repaint is asked for.
        if (!geom_rect_is_empty(&rect)) {
            geom_rect_inflate(&rect, 5);
            if (w) vector__regen_rect(s, f, w, &rect, true);
        }
        if (!v->row_mode) vector__show_status(f, w, v);
        return;
    }
    geom_rect band;
    geom_rect_clear(&band);
    // The band is taken between the anchor and the old end, before rubber_end moves, so that the
    // line drawn last time gets erased.
    vector__rect_add_sheet_point(w, v->rubber_end, &band);
    vector__rect_add_sheet_point(w, v->anchor, &band);
    geom_rect_inflate(&band, s && s->touch_mode ? 41 : 5);
    geom_rect_add_rect(&rect, &band);
    // The old mark was drawn at the old end of the rubber band.
    add_warning(&rect, v, vector__to_window(w, v->rubber_end), 10);
    v->rubber_end = p;
    recheck_segment(s, f, w, v);
    add_warning(&rect, v, pointer, 5);
    vector__rect_add_sheet_point(w, p, &rect);
    // Without a usable dpi the divisor is 1, which avoids dividing by zero. Otherwise 300 sheet
    // pixels at 100 dpi with factor 8 show as a length of 24.
    const double d = dpi > 0 ? dpi : 1;
    v->cur_length = geom_distance(v->anchor, v->rubber_end) / d * factor;
    v->cur_width = abs(v->anchor.x - v->rubber_end.x) / d * factor;
    v->cur_height = abs(v->anchor.y - v->rubber_end.y) / d * factor;
    // Arcs and turned rectangles can extend past the gathered rectangle, so they need a full
    // repaint.
    if ((rect_tool && v->rect_angle != 0) || v->arc_mode)
        vector__regen_all(s, f, w, true);
    else
        vector__regen_rect(s, f, w, &rect, true);
    vector__show_status(f, w, v);
}
