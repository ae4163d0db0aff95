// Edit mode's grab search: which handle of which measurement of the
// current group a press takes.
#include "measure/engine/vector_edit.h"

#include "core/geom_quarter_turn.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_edit_shapes.h"
#include "measure/engine/view_offset.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// A grab found by the search.
struct grab {
    bool found = false;
    bool deduct = false;
    bool whole = false;
    bool edge = false;
    // 1 for deduct rectangles, 2 for deduct polygons, and the measurement's tool for its own
    // shapes.
    int kind = 0;
    int measure = -1;
    int start = -1;
    // Number of list points in the shape, including the end marker of a finished run: four corners
    // with an end give 5.
    int count = 0;
    // The corner within the shape, or the point an edge starts from; -1 for a whole shape. For a
    // count symbol it is the list index, the same as start.
    int corner = -1;
    bool poly_corner = false; // a deduct polygon corner: the walk goes on
};

struct search {
    edit_geometry g;
    // Calculated from g, so it can be filled only once g is set.
    double s;            // handle scale
    geom_point click;    // window point
    // In stored orientation, with the view's rotation taken out, so it compares directly with
    // stored points.
    geom_point at;       // the click's sheet point
};

grab make(int kind, int n, int start, int count, int corner, bool whole, bool edge, bool deduct)
{
    grab out;
    out.found = true;
    out.kind = kind;
    out.measure = n;
    out.start = start;
    out.count = count;
    out.corner = corner;
    out.whole = whole;
    out.edge = edge;
    out.deduct = deduct;
    return out;
}

bool on_handle(const search& q, geom_point sheet)
{
    return edit__handle_hit(q.s, edit__window(q.g, sheet), q.click, false);
}

bool on_segment(const search& q, geom_point a, geom_point b, double tol)
{
    return meas_hit__segment(edit__window(q.g, a), edit__window(q.g, b), q.click, tol);
}

// Corner pairs (rectangles or deduct rectangles): a corner of a later pair
// replaces an earlier grab; a hit inside (or on the double handle) ends
// the pass.
grab pairs(const search& q, const geom_point* list, int n, int kind, int m, bool deduct, int tool)
{
    grab out;
    for (int i = 0; list && i + 1 < n; i += 2) {
        const bool first = on_handle(q, list[i]), second = on_handle(q, list[i + 1]);
        if (first || second) {
            // When both corners are under the pointer, as on a tiny rectangle, the second one is
            // taken.
            out = make(kind, m, i, 2, second ? 1 : 0, false, false, deduct);
            continue;
        }
        bool whole = false;
        // An outline has no inside to grab, so its handle sits midway along the side through the
        // first corner: window corners (100, 40) and (300, 90) put it at (200, 40).
        if (tool == MEASURE_TOOL_RECTANGLE_LINE) {
            const geom_point a = edit__window(q.g, list[i]), b = edit__window(q.g, list[i + 1]);
            whole = edit__handle_hit(q.s, {(a.x + b.x) / 2, a.y}, q.click, true);
        } else {
            whole = meas_hit__rect(list[i], list[i + 1], q.at, 0);
        }
        if (whole) {
            // This also replaces a corner found on an earlier pair, so a click inside a later
            // rectangle beats that corner.
            out = make(kind, m, i, 2, -1, true, false, deduct);
            break;
        }
    }
    return out;
}

// Runs (own shapes or deduct polygons): corners first (the last hit
// wins), then double handles, then edges and inside shape by shape.
grab runs(const search& q, const geom_point* list, int n, int kind, int tool,
          bool deduct, double tol)
{
    grab out;
    const std::vector<edit_run> all = edit__runs(list, n);
    for (const edit_run& r : all)
        for (int i = 0; i < r.points; i++)
            if (on_handle(q, list[r.start + i]))
                out = make(kind, 0, r.start, r.points + (r.ended ? 1 : 0), i, false, false, deduct);
    if (out.found) {
        // Lets the search go on to the next measurement after a deduct polygon corner, where other
        // deduct grabs end it.
        out.poly_corner = deduct;
        return out;
    }
    for (const edit_run& r : all) {
        geom_point h;
        if (!deduct && edit__double_handle(q.g, tool, list, r, &h) && edit__handle_hit(q.s, h, q.click, true))
            out = make(kind, 0, r.start, r.points + (r.ended ? 1 : 0), -1, true, false, deduct);
    }
    if (out.found)
        return out;
    // Lines have no closing edge and no inside, so the two tests that use this or the tool below
    // pass them by.
    const bool closed = deduct || tool == MEASURE_TOOL_POLYGON || tool == MEASURE_TOOL_POLYGON_LINE;
    for (const edit_run& r : all) {
        const int count = r.points + (r.ended ? 1 : 0);
        // An edge is named by its first point: a hit between points 2 and 3 gives corner 2. If
        // several edges are in reach, the last one wins.
        for (int i = 1; i < r.points; i++)
            if (on_segment(q, list[r.start + i - 1], list[r.start + i], tol))
                out = make(kind, 0, r.start, count, i - 1, false, true, deduct);
        // Tested only when no other edge was hit. With two points the closing edge would be the
        // same segment again, hence the minimum of three.
        if (!out.found && closed && r.points >= 3 &&
            on_segment(q, list[r.start + r.points - 1], list[r.start], tol))
            out = make(kind, 0, r.start, count, r.points - 1, false, true, deduct);
        // The inside comes after the edges, or a click on an edge could move the whole shape. A
        // polygon line is left out because it is grabbed by its outline alone.
        if (!out.found && (deduct || tool == MEASURE_TOOL_POLYGON) && r.points >= 3 &&
            meas_hit__polygon(list + r.start, r.points, q.at, 0))
            out = make(kind, 0, r.start, count, -1, true, false, deduct);
        // Unlike corners and double handles, the first shape with a hit decides here.
        if (out.found)
            return out;
    }
    return out;
}

// The sheet point a grab takes as its grab point; false when the drag
// follows the click instead.
bool grab_point(const measure& m, const grab& g, geom_point* out)
{
    // Taking the stored corner instead of the click keeps the few pixels between them out of the
    // drag offset. Edges and the corners of polygons and lines return false and follow the click.
    if (g.deduct) {
        if (g.kind == 2 && g.whole && m.deduct_polys) {
            *out = m.deduct_polys[g.start];
            return true;
        }
        if (g.kind != 1 || !m.deduct_rects)
            return false;
        *out = m.deduct_rects[g.start + (g.whole ? 0 : g.corner)];
        return true;
    }
    if (g.whole) {
        *out = m.points[g.start];
        return true;
    }
    if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) {
        *out = m.points[g.start + g.corner];
        return !g.edge;
    }
    if (m.tool == MEASURE_TOOL_COUNT) {
        *out = m.points[g.start];
        return true;
    }
    return false;
}

} // namespace

// Walks the measurements of the current group on this sheet, tests deducts before own shapes, and
// copies the winning grab into the edit_ fields that the drag reads. The result depends on the
// order of the tests, so moving one changes which handle is taken where several overlap.
bool vector_edit__press(view* w, vector* v, geom_point click)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w || !v->edit_mode)
        return false;
    const int group_id = vector_saved__group_id(store, v->current_group_index);
    geom_point shown = click, at;
    // This undoes the drawing path in reverse: window to sheet in view orientation first, then the
    // rotation is removed.
    image_screen_to_sheet_clamped(w, click, &shown);
    geom_unrotate_point(&w->xform, shown, &at);
    search q{{&w->xform, image_offset(w)}, 0, click, at};
    q.s = edit__handle_scale(q.g);
    // The old grab is cleared before searching, so a press that misses leaves no earlier shape
    // selected.
    v->edit_on_deduct = v->edit_drag_whole = v->edit_drag_edge = 0;
    v->edit_corner = -1;
    v->edit_kind = 0;
    v->edit_measure_index = -1;
    v->edit_shape_start = -1;
    v->edit_shape_count = 0;
    if (store->measure_count <= 0)
        return false;
    grab got;
    for (int n = 0; n < store->measure_count; n++) {
        const saved_measure& r = store->measurements[n];
        if (r.sheet_id != w->sheet_id || r.group_id != group_id)
            continue;
        measure m{};
        if (!vector_saved__get_measure_copy(store, n, &m)) {
            vector_saved__free_measure_copy(&m);
            continue;
        }
        const double tol = edit__edge_tolerance(q.g, m);
        // True when an earlier measurement already holds the grab. This one is then examined for
        // deducts alone, which may still take over, and the walk ends.
        const bool before = got.found;
        bool end = false;
        if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_POLYGON) {
            grab d = pairs(q, m.deduct_rects, m.deduct_rect_count, 1, n, true, 0);
            grab p = runs(q, m.deduct_polys, m.deduct_poly_count, 2, 0, true, tol);
            // A deduct polygon hit takes precedence over a deduct rectangle of the same
            // measurement.
            if (p.found)
                d = p;
            if (d.found) {
                d.measure = n;
                got = d;
                end = !d.poly_corner;
            }
        }
        // A deduct polygon corner does not end the walk, but it does keep this measurement's own
        // shapes from replacing it.
        if (before || end || (got.found && got.measure == n)) {
            vector_saved__free_measure_copy(&m);
            if (before || end)
                break;
            continue;
        }
        grab own;
        if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) {
            own = pairs(q, m.points, m.point_count, m.tool, n, false, m.tool);
        } else if (m.tool == MEASURE_TOOL_COUNT) {
            for (int i = 0; m.points && i < m.point_count; i++)
                if (m.points[i].x >= 0 &&
                    edit__handle_hit(q.s, edit__count_handle(q.g, m, m.points[i]), click, false))
                    own = make(m.tool, n, i, 1, i, false, false, false);
        } else {
            own = runs(q, m.points, m.point_count, m.tool, m.tool, false, tol);
        }
        if (own.found) {
            own.measure = n;
            got = own;
        }
        vector_saved__free_measure_copy(&m);
    }
    if (!got.found)
        return false;
    v->edit_on_deduct = got.deduct;
    v->edit_drag_whole = got.whole;
    v->edit_drag_edge = got.edge;
    v->edit_kind = got.kind;
    v->edit_measure_index = got.measure;
    v->edit_shape_start = got.start;
    v->edit_shape_count = got.count;
    v->edit_corner = got.corner;
    v->edit_valid = 1;
    v->edit_dragging = 1;
    measure m{};
    geom_point point;
    // The loop has freed its copies, so the grabbed measurement is read again for its exact grab
    // point.
    if (vector_saved__get_measure_copy(store, got.measure, &m) && grab_point(m, got, &point)) {
        // Press and pointer start at the same point, so the shape does not jump before the first
        // motion.
        v->edit_press_sheet = v->edit_pointer_sheet = point;
        vector_edit__note_view(w, v, edit__window(q.g, point));
    } else {
        v->edit_press_sheet = v->edit_pointer_sheet = at;
        vector_edit__note_view(w, v, click);
    }
    vector_saved__free_measure_copy(&m);
    return true;
}

void vector_edit__note_view(const view* w, vector* v, geom_point pointer)
{
    if (!w || !v)
        return;
    v->edit_press_window = v->edit_pointer_window = pointer;
    // vector_edit__motion compares these with the view as it then is and drops the drag if one
    // differs.
    v->edit_view_offset = image_offset(w);
    v->edit_view_zoom = w->xform.zoom;
    v->edit_view_rotation = w->xform.rotation;
}
