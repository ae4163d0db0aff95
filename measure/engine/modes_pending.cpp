// Least behaviour of the engine's modes that are not built yet: they take
// no event and switching one off clears its flag. The deduct stand-ins
// store a finished deduction with its undo entry, the least that lets
// deduct mode and its undo work.
#include "measure/engine/modes_pending.h"

#include "core/geom_angle.h"
#include "core/geom_quarter_turn.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_progress.h"

// The calls share one vector record: those that stop a mode write only that mode's fields and
// accept a null vector, and many of the others have empty bodies. A deduction runs through two
// steps. vector__start_deduct stores the measure index and turns on deduct mode and measuring; a
// finish call then reads that index, pushes an undo entry, adds the shape to the measure and notes
// its kind in last_deduct_kind, 0 for a rectangle and 1 for a polygon. Start must therefore come
// before finish, and finishing leaves deduct_mode set.
bool vector_copy__off(session_info*, frame_info*, view*, vector* v)
{
    // False tells the caller that copy mode was not on and nothing changed. When it was on,
    // copy_deduct is cleared along with it so that it does not outlast the mode.
    if (!v || !v->copy_mode) return false;
    v->copy_mode = 0;
    v->copy_deduct = 0;
    return true;
}
void vector_copy__refresh_ghost(session_info*, frame_info*, view*, vector*) {}
bool vector_copy__place(session_info*, frame_info*, view*, vector*, geom_point, geom_rect*)
{
    return false;
}
void vector_copy__toggle(session_info*, frame_info*, view*, vector* v)
{
    // Flips the flag alone: any non-zero copy_mode becomes 0, and 0 becomes 1. Unlike
    // vector_copy__off, switching off this way leaves copy_deduct as it was.
    if (v) v->copy_mode = !v->copy_mode;
}
void vector_copy__rotate(session_info*, frame_info*, view*, vector*, bool) {}
void vector_copy__flip(session_info*, frame_info*, view*, vector*, bool) {}
void vector_copy__follow_pointer(session_info*, frame_info*, view*, vector*) {}

void vector_edit__stop(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->edit_mode = 0;
}
bool vector_edit__press(session_info*, frame_info*, view*, vector*, geom_point, geom_point*)
{
    return false;
}
void vector_edit__release(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_edit__motion(session_info*, frame_info*, view*, vector*, geom_point, geom_point, bool) {}
void vector_edit__double_click(session_info*, frame_info*, view*, vector*) {}
bool vector_edit__undo(session_info*, frame_info*, view*, vector*) { return true; }
void vector_edit__cancel_drag(session_info*, frame_info*, view*, vector*) {}
void vector_move__stop(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->move_mode = 0;
}
void vector_move__release(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_move__motion(session_info*, frame_info*, view*, vector*, geom_point) {}

void vector_select__left_down(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_select__left_up(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_select__motion(session_info*, frame_info*, view*, vector*, geom_point) {}
bool vector_select__undo(session_info*, frame_info*, view*, vector*) { return true; }
void vector_select__clear(session_info*, frame_info*, view*, vector* v)
{
    if (!v) return;
    v->select_count = 0;
    // Index 0 could name a real group, so -1 stands for none; it is reset with the count so that
    // no group index outlives the emptied selection.
    v->select_group_index = -1;
}
bool vector_select__region_hit(const view*, const vector*, geom_point) { return false; }

void vector_arc__off(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->arc_mode = 0;
}
void vector_arc__commit(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_arc__update_angle(view*, vector*) {}
void vector_arc__refresh(session_info*, frame_info*, view*, vector*) {}
void vector_arc__toggle(session_info*, frame_info*, view*, vector*) {}

// Tests nothing about a loaded row: row_mode is cleared whatever its state, the same effect as
// vector_row__cancel.
void vector_row__end_if_loaded(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->row_mode = 0;
}
void vector_row__click(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_row__preview(session_info*, frame_info*, view*, vector*, geom_point, geom_rect*) {}
bool vector_row__undo(session_info*, frame_info*, view*, vector*) { return true; }
void vector_row__start(session_info*, frame_info*, view*, vector*) {}
void vector_row__start_fixed(session_info*, frame_info*, view*, vector*) {}
void vector_row__adjust(session_info*, frame_info*, view*, vector*, bool) {}
void vector_row__follow_pointer(session_info*, frame_info*, view*, vector*) {}
void vector_row__cancel(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->row_mode = 0;
}

// Accepts each segment without looking at its points, and clears warn_radius so that no earlier
// warning remains.
bool vector_deduct__check(view*, vector* v, geom_point, geom_point)
{
    if (v) v->warn_radius = 0;
    return true;
}

bool vector_deduct__finish_rect(session_info*, frame_info*, view* w, vector* v, geom_rect*)
{
    if (!v || !w) return false;
    const int n = v->deduct_measure_index;
    geom_point a, b;
    // Anchor and rubber end are in view orientation, while the deduction is stored in the
    // orientation of the unrotated image, so both are turned back first.
    geom_unrotate_point(&w->xform, v->anchor, &a);
    geom_unrotate_point(&w->xform, v->rubber_end, &b);
    if (v->rect_angle != 0) {
        geom_point c1, c2;
        // A turned rectangle cannot be described by two opposite corners. The other two are
        // computed in view orientation, where rect_angle applies, and only then turned back like a
        // and b.
        geom_turned_rect_corners(v->anchor, v->rubber_end, v->rect_angle, &c1, &c2);
        geom_unrotate_point(&w->xform, c1, &c1);
        geom_unrotate_point(&w->xform, c2, &c2);
        // The corners alternate so that the list walks around the outline; a, b, c1, c2 would
        // cross itself. The (-1, -1) entry ends the list and is included in the count of 5.
        const geom_point list[5] = {a, c1, b, c2, {-1, -1}};
        vector_undo__push_deduct(v, 1, n);
        if (!meas_modify__add_deduct_polygon(v, n, list, 5, w->xform.image_w, w->xform.image_h))
            return false;
        v->last_deduct_kind = 1;
        return true;
    }
    vector_undo__push_deduct(v, 0, n);
    if (!meas_modify__add_deduct_rect(v, n, a, b, w->xform.image_w, w->xform.image_h)) return false;
    v->last_deduct_kind = 0;
    return true;
}

bool vector_deduct__finish_polygon(session_info*, frame_info*, view* w, vector* v)
{
    // Fewer than three points enclose no area. The upper bound keeps one slot free for the end
    // marker written at index k.
    if (!v || !w || v->deduct_point_count < 3 || v->deduct_point_count >= VECTOR_DEDUCT_POINTS)
        return false;
    const int n = v->deduct_measure_index;
    const int k = v->deduct_point_count;
    v->deduct_points[k] = {-1, -1};
    vector_undo__push_deduct(v, 1, n);
    // The count includes the end marker: with 4 points the marker goes to index 4 and 5 entries
    // are passed. The points go in as stored, without the unrotation that
    // vector_deduct__finish_rect applies.
    if (!meas_modify__add_deduct_polygon(v, n, v->deduct_points, k + 1, w->xform.image_w,
                                         w->xform.image_h))
        return false;
    v->last_deduct_kind = 1;
    return true;
}

void vector__start_deduct(session_info*, frame_info*, view*, vector* v, int n, int tool)
{
    if (!v) return;
    // Both finish calls take their target measure from here, so the index must stay unchanged
    // until the shape is stored.
    v->deduct_measure_index = n;
    v->tool = tool;
    v->deduct_mode = 1;
    v->measuring = 1;
}
