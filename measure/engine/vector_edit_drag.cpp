// Edit mode on and off, the drag (motion, judging, commit, cancel) and
// the undo of committed edits.
#include "measure/engine/vector_edit.h"

#include "core/bridge_timer.h"
#include "core/geom_measure.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_edit_shapes.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/view_offset.h"
#include "measure/model/group_current.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_edit_undo.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// Carries a grabbed drag through motion to commit or cancel, and takes committed edits back.
// Motion records the pointer and has vector_edit__apply judge a trial shape; release calls the
// same method with commit, so preview and result follow the same rules. An accepted shape goes
// through edit__write, which stores the points and then renews the derived values, as
// vector_edit__undo does after restoring old points. The methods share the vector's edit_ fields,
// which the press must have filled before a drag can do anything.
long long (*g_clock)() = nullptr;

long long system_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void refresh(session_info* s, frame_info* f, view* w)
{
    vector__regen_all(s, f, w, false);
}

// The grabbed measurement still lies on the sheet and in the current
// group.
bool grab_current(const vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    const int n = v->edit_measure_index;
    // The index is range checked before it is used for lookups. Measurements may have been
    // deleted, moved or regrouped since the press, and the index alone would not show it.
    return store && n >= 0 && n < store->measure_count &&
           vector_saved__measure_sheet_id(store, n) == sheet_id &&
           vector_saved__measure_group_id(store, n) == vector_saved__group_id(store, v->current_group_index);
}

void drop_drag(vector* v)
{
    // Clears the warning as well as the drag, so no mark from a rejected position stays on screen.
    // The stored measurement is untouched.
    v->warn_radius = 0;
    v->edit_valid = 1;
    v->edit_dragging = 0;
}

} // namespace

void vector_edit__set_clock(long long (*now_ms)())
{
    g_clock = now_ms;
}

long long edit__now()
{
    return g_clock ? g_clock() : system_ms();
}

bool edit__write(session_info* s, int sheet_id, vector* v, int n, measure* m)
{
    // The edited shape is complete, so its whole point count is saved and no shape is left open.
    m->points_saved = m->point_count;
    m->open_shape_points = 0;
    // Nothing derived is renewed when the store refuses the points. On success the order matters:
    // calculate on m, store its results for n, then recalculate the group from them.
    if (!meas_modify__replace_points(v, n, m, true))
        return false;
    geom_measure_calculate(m);
    __set_point_stats_from_measurement(s, v, n, m);
    group__recalc_items(sheet_id, v, v->current_group_index);
    return true;
}

void vector_edit__start(session_info* s, frame_info* f, view* w, vector* v, int g)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || g < 0 || g >= store->group_count)
        return;
    group__set_current(v, g);
    v->edit_mode = 1;
    v->edit_dragging = 0;
    v->edit_valid = 1;
    // -1 means nothing is grabbed, and grab_current rejects it.
    v->edit_measure_index = -1;
    refresh(s, f, w);
    vector__show_status(f, w, v);
}

void vector_edit__stop(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->edit_mode)
        return;
    meas_modify__free_edit_undo(v);
    v->edit_mode = 0;
    v->edit_dragging = 0;
    v->warn_radius = 0;
    refresh(s, f, w);
    vector__show_status(f, w, v);
}

void vector_edit__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point window_pt,
                         geom_point sheet_pt, bool in_magnifier)
{
    if (!v || !w || !v->edit_mode)
        return;
    // In touch mode without a drag the pointer merely moves the touch mark, so a small area is
    // refreshed further down instead of the whole image.
    if (v->edit_dragging || !(s && s->touch_mode)) {
        const geom_point offset = image_offset(w);
        // Exact comparison works because vector_edit__note_view copied these values from the same
        // view. After a pan or zoom, the press and pointer would refer to different mappings.
        const bool same = offset.x == v->edit_view_offset.x && offset.y == v->edit_view_offset.y &&
                          w->xform.zoom == v->edit_view_zoom && w->xform.rotation == v->edit_view_rotation;
        if (same) {
            v->edit_pointer_sheet = vector__stored_point(w, sheet_pt);
            v->edit_pointer_window = window_pt;
            vector_edit__apply(s, w->sheet_id, w, v, in_magnifier, false);
        } else {
            drop_drag(v);
        }
        image__refresh_all(s, f, w, false);
        return;
    }
    geom_rect r{0, 0, window_pt.x, window_pt.y};
    if (v->touch_mark.x || v->touch_mark.y) {
        const int x0 = std::min(window_pt.x, v->touch_mark.x), y0 = std::min(window_pt.y, v->touch_mark.y);
        // The fields run height, width, x, y. A mark at (100, 200) and a pointer at (160, 180)
        // give height 20 and width 60 at (100, 180); the margin of 36 per side makes that 92 by
        // 132 at (64, 144).
        r = {std::abs(window_pt.y - v->touch_mark.y), std::abs(window_pt.x - v->touch_mark.x), x0, y0};
    }
    r = {r.height + 72, r.width + 72, r.x - 36, r.y - 36};
    image__refresh_rect(s, f, w, &r, false);
}

void vector_edit__apply(session_info* s, int sheet_id, view* w, vector* v, bool in_magnifier,
                        bool commit)
{
    if (!v)
        return;
    // Reset before the drag test, so that a call without a drag also clears an old rejection.
    v->edit_valid = 1;
    if (!v->edit_dragging)
        return;
    const vector_saved* store = meas_modify__current_store(v);
    measure m{};
    if (!grab_current(v, sheet_id) || !vector_saved__get_measure_copy(store, v->edit_measure_index, &m)) {
        vector_saved__free_measure_copy(&m);
        return;
    }
    const int image_w = w ? w->xform.image_w : 0, image_h = w ? w->xform.image_h : 0;
    bool ok = edit__build(v, &m, image_w, image_h);
    if (ok && (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_POLYGON))
        ok = vector_deduct__fit_check(&m);
    // With the magnifier on, a position outside it is refused however good the shape is.
    if (v->magnifier_on && !in_magnifier)
        ok = false;
    if (ok) {
        v->warn_radius = 0;
        if (commit) {
            // The time is noted only after a successful write; otherwise a double click could undo
            // an older edit in place of this one.
            if (edit__write(s, sheet_id, v, v->edit_measure_index, &m))
                v->edit_commit_time = edit__now();
            v->edit_dragging = 0;
        }
    } else {
        v->warn_radius = vector__warn_size(w);
        v->edit_valid = 0;
        // A rejected drop ends the drag and clears the warning just set, leaving the old shape in
        // place.
        if (commit)
            drop_drag(v);
    }
    vector_saved__free_measure_copy(&m);
}

void vector_edit__release(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w || !v->edit_mode || !v->edit_dragging)
        return;
    // Passing the magnifier's own state as in_magnifier keeps the magnifier test from rejecting
    // the release.
    vector_edit__apply(s, w->sheet_id, w, v, v->magnifier_on != 0, true);
    refresh(s, f, w);
}

void vector_edit__cancel_drag(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->edit_mode)
        return;
    drop_drag(v);
    refresh(s, f, w);
}

void vector_edit__undo(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w)
        return;
    int group_id = -1, n = -1;
    if (!meas_modify__undo_edit(v, w->sheet_id, &group_id, &n))
        return;
    const vector_saved* store = meas_modify__current_store(v);
    const int g = vector_saved__find_group(store, group_id);
    // The undone edit may belong to another group. The switch must come before the recalculation
    // below, which works on current_group_index.
    if (g >= 0 && g != v->current_group_index)
        group__set_current(v, g);
    measure m{};
    if (vector_saved__get_measure_copy(store, n, &m)) {
        geom_measure_calculate(&m);
        __set_point_stats_from_measurement(s, v, n, &m);
        group__recalc_items(w->sheet_id, v, v->current_group_index);
    }
    vector_saved__free_measure_copy(&m);
    refresh(s, f, w);
}
