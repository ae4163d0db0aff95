// Edit mode's double click: deleting the corner or inserting a point on
// the edge under the pointer.
#include "measure/engine/vector_edit.h"

#include "core/bridge_timer.h"
#include "core/geom_hit.h"
#include "core/geom_quarter_turn.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_edit_shapes.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/view_offset.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What a double click does to one point list.
enum class change { none, deleted, inserted, refused };

// `click` and `at` are the same spot in two coordinate systems: hits are tested in window pixels
// with `click`, while `at` is the point inserted into the list. `s` depends on `g`, so it is
// filled in after the geometry.
struct click_at {
    edit_geometry g;
    double s;
    geom_point click; // window
    geom_point at;    // sheet
};

// Replaces the list *arr of *n entries by `list` (heap copy); false when
// memory ran out.
bool set_list(geom_point** arr, int* n, const std::vector<geom_point>& list)
{
    // Allocated with malloc because these lists are released with free. An empty list still asks
    // for one entry, so a null result means only that memory ran out.
    geom_point* copy = (geom_point*)malloc((list.empty() ? 1 : list.size()) * sizeof(geom_point));
    if (!copy)
        return false;
    if (!list.empty())
        memcpy(copy, list.data(), list.size() * sizeof(geom_point));
    // The old list is released only once the new one is complete; on failure *arr and *n still
    // describe the old list.
    free(*arr);
    *arr = copy;
    *n = (int)list.size();
    return true;
}

// Deletes the corner hit last or inserts the click on the first edge hit
// of the runs of `*arr`. `least` is the smallest run that may lose a
// point; `closed` whether closing edges count; `simple` whether the run
// must stay simple after a deletion.
change edit_runs(const click_at& c, geom_point** arr, int* n, int least, bool closed, bool simple,
                 double tol)
{
    const std::vector<edit_run> runs = edit__runs(*arr, *n);
    int corner = -1;
    const edit_run* owner = nullptr;
    // The loops run on after a hit, so where handles overlap the later point wins, which is also
    // the one the painter draws later.
    for (const edit_run& r : runs)
        for (int i = 0; i < r.points; i++)
            if (edit__handle_hit(c.s, edit__window(c.g, (*arr)[r.start + i]), c.click, false)) {
                corner = r.start + i;
                owner = &r;
            }
    std::vector<geom_point> list(*arr, *arr + *n);
    if (corner != -1) {
        // With `least` 3, a run of four points may lose one, while a triangle is refused.
        if (owner->points <= least)
            return change::refused;
        list.erase(list.begin() + corner);
        // The erased corner lies at or after owner->start, so that index still holds. The length
        // passed includes the end marker: a run of 5 points plus marker is checked as 4 + 1
        // entries.
        if (simple && !geom_polygon_is_simple(list.data() + owner->start,
                                              owner->points - 1 + (owner->ended ? 1 : 0)))
            return change::refused;
        // Running out of memory counts as no change, since the list is still the old one.
        return set_list(arr, n, list) ? change::deleted : change::none;
    }
    // Edges are tried only when no corner was hit, so a click on a handle never inserts a point.
    for (const edit_run& r : runs) {
        for (int i = 1; i < r.points; i++) {
            const geom_point a = edit__window(c.g, list[r.start + i - 1]);
            const geom_point b = edit__window(c.g, list[r.start + i]);
            if (meas_hit__segment(a, b, c.click, tol)) {
                // Inserting at the index of the segment's second end puts the point between both
                // ends: for start 4 and i 2, between the old entries 5 and 6.
                list.insert(list.begin() + r.start + i, c.at);
                return set_list(arr, n, list) ? change::inserted : change::none;
            }
        }
        // With two points the closing edge would be the same segment as the one already tested.
        if (closed && r.points >= 3) {
            const geom_point a = edit__window(c.g, list[r.start + r.points - 1]);
            const geom_point b = edit__window(c.g, list[r.start]);
            if (meas_hit__segment(a, b, c.click, tol)) {
                // Goes right after the last point and before any end marker, so the new point
                // stays in this run.
                list.insert(list.begin() + r.start + r.points, c.at);
                return set_list(arr, n, list) ? change::inserted : change::none;
            }
        }
    }
    return change::none;
}

} // namespace

void vector_edit__double_click(session_info* s, frame_info* f, view* w, vector* v, geom_point click)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w || !v->edit_mode)
        return;
    // An edit committed at most 499 ms earlier is undone first, so the double click works on the
    // geometry from before it. The time is cleared before the undo so the same commit is not
    // undone twice; 0 means there is none.
    if (v->edit_commit_time != 0 && edit__now() - v->edit_commit_time <= 499) {
        v->edit_commit_time = 0;
        vector_edit__undo(s, f, w, v);
    }
    geom_point shown = click, at;
    // The reverse of edit__window: first from window to the sheet as shown, then turned back to
    // the stored orientation.
    image_screen_to_sheet_clamped(w, click, &shown);
    geom_unrotate_point(&w->xform, shown, &at);
    click_at c{{&w->xform, image_offset(w)}, 0, click, at};
    c.s = edit__handle_scale(c.g);
    const int group_id = vector_saved__group_id(store, v->current_group_index);
    for (int n = 0; n < store->measure_count; n++) {
        const saved_measure& r = store->measurements[n];
        if (r.sheet_id != w->sheet_id || r.group_id != group_id)
            continue;
        measure m{};
        if (!vector_saved__get_measure_copy(store, n, &m)) {
            vector_saved__free_measure_copy(&m);
            continue;
        }
        const double tol = edit__edge_tolerance(c.g, m);
        change done = change::none;
        // Deduct polygons are tried before the measurement's own outline, which is looked at only
        // if they neither changed nor refused. For a Rectangle they are the only lists a double
        // click can edit.
        if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_POLYGON)
            done = edit_runs(c, &m.deduct_polys, &m.deduct_poly_count, 3, true, false, tol);
        if (done == change::none && (m.tool == MEASURE_TOOL_POLYGON || m.tool == MEASURE_TOOL_POLYGON_LINE ||
                                     m.tool == MEASURE_TOOL_LINE)) {
            const bool line = m.tool == MEASURE_TOOL_LINE;
            // A Line may shrink to two points and has no closing edge; the polygon tools keep at
            // least three. Only Polygon must stay simple.
            done = edit_runs(c, &m.points, &m.point_count, line ? 2 : 3, !line,
                             m.tool == MEASURE_TOOL_POLYGON, tol);
        }
        // A deletion must leave every deduct inside its area.
        if (done == change::deleted && !vector_deduct__fit_check(&m))
            done = change::refused;
        // The first measurement that takes the click ends the search, so one double click changes
        // one measurement.
        if (done == change::deleted || done == change::inserted) {
            edit__write(s, w->sheet_id, v, n, &m);
            vector_saved__free_measure_copy(&m);
            vector__regen_all(s, f, w, false);
            return;
        }
        vector_saved__free_measure_copy(&m);
        if (done == change::refused) {
            // The painter reads these three fields, so they are set before the repaint is
            // requested. The refused copy has already been freed and the store is unchanged.
            v->edit_valid = 0;
            v->warn_radius = vector__warn_size(w);
            v->edit_pointer_window = click;
            vector__regen_all(s, f, w, false);
            schedule_deferred_refresh(s);
            return;
        }
    }
}
