// Copy mode: switching it on and off, and turning and mirroring the buffer.
#include "measure/engine/vector_copy.h"

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

namespace {

// Switches copy mode, fills the buffer from the last deduction, measurement or saved single, and
// turns and mirrors it. Turning and mirroring change just copy_angle and the two flip flags;
// vector_copy__apply_transform then rebuilds the current lists from the base lists, so repeated
// turns do not build up errors. vector_copy__toggle sets copy mode first, tries to fill the
// buffer, and drops the mode again when nothing usable was found.
const char k_src[] = "vector_copy.c";

void trace(const session_info* s, const char* line)
{
    report__log(s ? s->log_path : nullptr, k_src, __LINE__, REPORT_TRACE, line, nullptr);
}

// An offset turned by a multiple of 90 degrees. The turn is done exactly:
// the trigonometric form leaves a rest of 1e-7 that truncation turned into
// a pixel lost on every half turn.
geom_point turn(geom_point p, int degrees)
{
    // In C++ the remainder keeps the sign, so 360 is added before the second one: -90 gives 270.
    // An angle that is no multiple of 90 leaves the point unturned.
    switch (((degrees % 360) + 360) % 360) {
    case 90: return {-p.y, p.x};
    case 180: return {-p.x, -p.y};
    case 270: return {p.y, -p.x};
    default: return p;
    }
}

// The mirror in view orientation: with the view turned by a quarter turn
// left-right is the sheet's up-down.
geom_point mirror(geom_point p, int rotation, bool flip_h, bool flip_v)
{
    const bool sideways = rotation == 1 || rotation == 3;
    if (sideways ? flip_v : flip_h)
        p.x = -p.x;
    if (sideways ? flip_h : flip_v)
        p.y = -p.y;
    return p;
}

// Decides which of a symbol's own axes a view mirror acts on. The limits are whole degrees, so 45
// and 135 still count as horizontal while 46 and 134 are vertical.
bool near_vertical(int angle)
{
    return (angle >= 46 && angle <= 134) || (angle >= 226 && angle <= 314);
}

void transform_list(const geom_point* base, geom_point* out, int n, const vector* v, int rotation,
                    bool count)
{
    if (!base || !out)
        return;
    // Index of the latest flags entry. Its final value depends on the angle entry that comes after
    // it, so it is written first and corrected later.
    int code_at = -1;
    bool first = false, second = false;
    for (int i = 0; i < n; i++) {
        const geom_point p = base[i];
        // In a count list just VECTOR_COPY_MARKER is passed through here, so that flags and angle
        // entries reach their own branches below. In other lists whatever vector_copy__is_marker
        // accepts is kept unchanged.
        if (p.x == VECTOR_COPY_MARKER || (!count && vector_copy__is_marker(p))) {
            out[i] = p;
        } else if (p.x == VECTOR_COPY_FLAGS) {
            out[i] = p;
            code_at = i;
            first = (p.y & 1) != 0;
            second = (p.y & 2) != 0;
        } else if (p.x == VECTOR_COPY_ANGLE) {
            int angle = p.y;
            bool f1 = first, f2 = second;
            // Both flips together equal a half turn, so they are folded into the angle: 30 degrees
            // with both flips becomes 210 with none.
            if (f1 && f2) {
                f1 = f2 = false;
                angle = (angle + 180) % 360;
            }
            if (v->copy_flip_h) {
                // A symbol standing near vertical has its axes swapped against the view. A
                // left-right mirror therefore toggles the second flip at 90 degrees but the first
                // one at 0.
                if (near_vertical(angle)) f2 = !f2; else f1 = !f1;
            } else if (v->copy_flip_v) {
                if (near_vertical(angle)) f1 = !f1; else f2 = !f2;
            }
            // The toggle above may have set both flips again, so the fold is repeated before the
            // flags are stored.
            if (f1 && f2) {
                f1 = f2 = false;
                angle = (angle + 180) % 360;
            }
            if (code_at >= 0)
                out[code_at].y = meas_modify__make_point_code(f1, f2);
            angle += v->copy_angle;
            // One subtraction is enough while both angles are below 360: 300 + 90 = 390 gives 30.
            if (angle > 359)
                angle -= 360;
            out[i] = {VECTOR_COPY_ANGLE, angle};
        } else {
            // The turn comes before the mirror, and swapping them changes the result. With 90
            // degrees and a left-right flip in an unturned view, (10, 0) goes to (0, 10); mirrored
            // first it would end at (0, -10).
            out[i] = mirror(turn(p, v->copy_angle), rotation, v->copy_flip_h, v->copy_flip_v);
        }
    }
}

// Repaint after a turn or mirror.
void redraw(session_info* s, frame_info* f, view* w, vector* v)
{
    vector_copy__apply_transform(w, v);
    vector__regen_all(s, f, w, false);
}

// The last measurement of the current group with the current tool and
// points; -1 when none.
int last_of_group_and_tool(const vector* v)
{
    const vector_saved* store = meas_modify__current_store(v);
    const int group_id = vector_saved__group_id(store, v->current_group_index);
    for (int n = vector_saved__measure_count(store) - 1; n >= 0; n--) {
        const saved_measure& m = store->measurements[n];
        if (m.group_id == group_id && m.tool == v->tool && m.point_count > 0)
            return n;
    }
    return -1;
}

// The saved single of the current tool into entry 0.
void copy_saved_single(vector* v)
{
    // A saved single of another tool is not used, and entry 0 then stays as it was.
    if (v->saved_tool != v->tool || v->saved_point_count <= 0 || !v->saved_points)
        return;
    copy_entry& e = v->copy_entries[0];
    auto dup = [](const geom_point* src, int n) -> geom_point* {
        if (!src || n <= 0)
            return nullptr;
        geom_point* out = (geom_point*)malloc((size_t)n * sizeof(geom_point));
        if (out)
            memcpy(out, src, (size_t)n * sizeof(geom_point));
        return out;
    };
    e.tool = v->saved_tool;
    e.points = dup(v->saved_points, v->saved_point_count);
    // A failed allocation gives a count of 0, so the list simply reads as empty.
    e.point_count = e.points ? v->saved_point_count : 0;
    e.deduct_rects = dup(v->saved_deduct_rects, v->saved_deduct_rect_count);
    e.deduct_rect_count = e.deduct_rects ? v->saved_deduct_rect_count : 0;
    e.deduct_polys = dup(v->saved_deduct_polys, v->saved_deduct_poly_count);
    e.deduct_poly_count = e.deduct_polys ? v->saved_deduct_poly_count : 0;
    v->copy_single = 1;
    v->copy_entry_count = 1;
    vector_copy__reset_positions(v);
}

} // namespace

void vector_copy__apply_transform(const view* w, vector* v)
{
    if (!v)
        return;
    // Without a view the sheet counts as unturned.
    const int rotation = w ? w->xform.rotation : 0;
    for (int i = 0; i < v->copy_entry_count && i < VECTOR_COPY_ENTRIES; i++) {
        copy_entry& e = v->copy_entries[i];
        const bool count = e.tool == MEASURE_TOOL_COUNT;
        transform_list(e.base_points, e.points, e.point_count, v, rotation, count);
        transform_list(e.base_deduct_rects, e.deduct_rects, e.deduct_rect_count, v, rotation, false);
        transform_list(e.base_deduct_polys, e.deduct_polys, e.deduct_poly_count, v, rotation, false);
    }
}

bool vector_copy__off(vector* v)
{
    if (!v)
        return false;
    // Reset even when copy mode was already off, so a later toggle in deduct mode does not pick up
    // an old deduction.
    v->last_deduct_start = -1;
    const bool was = v->copy_mode != 0;
    if (was) {
        vector_copy__clear(v);
        v->copy_mode = 0;
    }
    return was;
}

void vector_copy__toggle(session_info* s, frame_info* f, view* w, vector* v)
{
    trace(s, "Top of vector_copy__toggle");
    if (!v || !meas_modify__current_store(v))
        return;
    const bool was_on = v->copy_mode != 0;
    if (!was_on) {
        v->copy_mode = 1;
        trace(s, "vector->copy_mode is now set");
    } else if (v->copy_single) {
        v->copy_mode = 0;
        trace(s, "vector->copy_mode is now clear");
    } else {
        return; // the key does not end a selection copy
    }
    // Deduct mode survives a copy of its own deduction, which sets it again.
    const int deduct_kind = v->last_deduct_kind, deduct_start = v->last_deduct_start;
    vector_copy__clear(v);
    // The saved single is kept only while it belongs to the current measurement; otherwise the
    // fallback below could copy a shape of another one.
    if (v->saved_measure_index != meas_modify__current_measure_index(v))
        vector_copy__free_saved(v);
    // A rubber band with a set anchor means a shape is half drawn. The buffer is not filled then,
    // and the check further down ends copy mode.
    const bool banding = v->rubber_band && !geom_is_no_point(v->anchor);
    if (v->copy_mode && v->measuring && v->tool != MEASURE_TOOL_COUNT && !banding) {
        // A remembered deduction takes precedence in deduct mode. Otherwise the last stored
        // measurement is tried, and the saved single when that left the buffer empty.
        if (v->deduct_mode && deduct_start != -1) {
            vector_deduct__start_copy(s, f, w, v, v->deduct_measure_index, deduct_kind, deduct_start, true);
        } else if (v->current_group_index >= 0) {
            trace(s, "trying to turn on");
            const int n = last_of_group_and_tool(v);
            if (n != -1) {
                trace(s, "Top of vector_copy__last_single");
                if (!v->basic_mode)
                    vector_copy__copy_shape(s ? s->log_path : nullptr, v, false, n, -1);
            }
            if (v->copy_entry_count > 0)
                vector_copy__reset_positions(v);
            else
                copy_saved_single(v);
        }
    }
    // The mode was set before it was known whether anything could be copied; this is where it is
    // withdrawn.
    if (!v->measuring || v->basic_mode || v->tmp_measure_mode || !vector_copy__has_content(v) ||
        v->tool == MEASURE_TOOL_COUNT || banding)
        v->copy_mode = 0;
    if (was_on)
        vector__regen_all(s, f, w, false);
    if (v->copy_mode) {
        vector_copy__follow_pointer(s, f, w, v);
    } else {
        // Coordinates of -1 mark the ghost as absent, which vector_copy__refresh_ghost and
        // vector_copy__motion test for.
        v->ghost_point = geom_point{-1, -1};
        for (int& b : v->ghost_box)
            b = -1;
    }
    vector__show_status(f, w, v);
}

void vector_copy__rotate(session_info* s, frame_info* f, view* w, vector* v, int direction)
{
    if (!v || direction == 0 || !v->copy_mode || !v->measuring || v->row_mode ||
        !vector_copy__has_content(v))
        return;
    // The mirror is applied after the turn, so a single mirror reverses the visible sense of
    // rotation. Negating the direction undoes that; with both flips set the two reversals cancel
    // out.
    if (v->copy_flip_h != v->copy_flip_v)
        direction = -direction;
    // Whole quarters, rounded down, so an angle between two quarters snaps to a neighbour: 100
    // goes forward to 180 and back to 90. The ends wrap, 270 forward to 0 and 0 back to 270.
    const int q = v->copy_angle / 90;
    if (direction > 0) {
        v->copy_angle = (q + 1) * 90;
        if (v->copy_angle >= 360)
            v->copy_angle = 0;
    } else if (v->copy_angle % 90 == 0) {
        v->copy_angle = q * 90 - 90;
        if (v->copy_angle < 0)
            v->copy_angle = 270;
    } else {
        v->copy_angle = q * 90;
    }
    redraw(s, f, w, v);
}

void vector_copy__flip(session_info* s, frame_info* f, view* w, vector* v, bool left_right)
{
    if (!v || !v->copy_mode || v->row_mode)
        return;
    // Just the flag changes, so a second flip of the same kind restores the earlier picture.
    if (left_right)
        v->copy_flip_h = !v->copy_flip_h;
    else
        v->copy_flip_v = !v->copy_flip_v;
    redraw(s, f, w, v);
}
