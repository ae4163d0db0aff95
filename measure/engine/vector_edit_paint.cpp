// Edit mode's overlay: the handles of the current group's measurements on
// the sheet, the preview of the drag and the warning mark, drawn through
// the canvas primitives.
#include "measure/engine/vector_edit.h"

#include "measure/engine/vector_draw.h"
#include "measure/engine/vector_edit_shapes.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <vector>

namespace {

// Repaints the edit overlay from copies, leaving the stored measurements untouched: a copy is
// taken, its points are turned into window pixels, its handles are drawn and the copy is freed.
// Positions come from the edit__ helpers that click handling also uses, so handles appear where
// clicks look for them. During a drag a second copy gets the grab applied by edit__build, and the
// dragged shape is dashed over the stored handles. One painter, built per paint call, carries the
// geometry and canvas through the helpers.
const rgb_color k_black{0, 0, 0};

// `scale` is handed on to the drawing primitives and is not the view's zoom, which is read from
// g.xform->zoom.
struct painter {
    edit_geometry g;
    void* dc;
    double scale;
    double pen;
};

// Takes a window point, unlike dashed(), which takes sheet points and converts them itself.
// Passing a sheet point here would put the handle in the wrong place.
void handle(const painter& p, geom_point window_pt, bool doubled)
{
    vector_draw__handle(window_pt, p.g.xform->wide_lines != 0, p.g.xform->zoom, doubled, p.dc, p.scale);
}

void dashed(const painter& p, geom_point a, geom_point b)
{
    vector_draw__dashed_segment(edit__window(p.g, a), edit__window(p.g, b), &k_black, p.pen, p.dc, p.scale);
}

void run_handles(const painter& p, const geom_point* list, int n, int tool, bool doubles)
{
    for (const edit_run& r : edit__runs(list, n)) {
        for (int i = 0; i < r.points; i++)
            handle(p, edit__window(p.g, list[r.start + i]), false);
        geom_point h;
        // `h` is set only when edit__double_handle returns true, so the order of this condition
        // matters.
        if (doubles && edit__double_handle(p.g, tool, list, r, &h))
            handle(p, h, true);
    }
}

void measure_handles(const painter& p, const measure& m)
{
    if (!m.points)
        return;
    switch (m.tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        // Corners are stored flat, two per rectangle. With five points the pairs 0-1 and 2-3 are
        // drawn and the unpaired fifth is skipped.
        for (int i = 0; i + 1 < m.point_count; i += 2) {
            const geom_point a = edit__window(p.g, m.points[i]), b = edit__window(p.g, m.points[i + 1]);
            handle(p, a, false);
            handle(p, b, false);
            // The double handle sits midway along the horizontal edge through the first corner:
            // window corners (10,20) and (50,80) put it at (30,20).
            if (m.tool == MEASURE_TOOL_RECTANGLE_LINE)
                handle(p, {(a.x + b.x) / 2, a.y}, true);
        }
        break;
    case MEASURE_TOOL_COUNT:
        for (int i = 0; i < m.point_count; i++)
            if (m.points[i].x >= 0)
                handle(p, edit__count_handle(p.g, m, m.points[i]), false);
        break;
    default:
        run_handles(p, m.points, m.point_count, m.tool, true);
        break;
    }
    if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_POLYGON) {
        for (int i = 0; m.deduct_rects && i < m.deduct_rect_count; i++)
            handle(p, edit__window(p.g, m.deduct_rects[i]), false);
        // Deduct polygons get corner handles only; tool 0 goes unused because `doubles` is false.
        run_handles(p, m.deduct_polys, m.deduct_poly_count, 0, false);
    }
}

// The dashed outline of the rectangle of corners a and b.
void dashed_rect(const painter& p, geom_point a, geom_point b)
{
    // c and d are the two corners not stored; going a, c, b, d walks the outline without crossing
    // it.
    const geom_point c{b.x, a.y}, d{a.x, b.y};
    dashed(p, a, c);
    dashed(p, c, b);
    dashed(p, b, d);
    dashed(p, d, a);
}

// The preview of the dragged run shape from `start` (`count` entries) of
// the built list.
void run_preview(const painter& p, const vector* v, const geom_point* list, int n, bool closed)
{
    const int start = v->edit_shape_start;
    int points = v->edit_shape_count;
    if (start < 0 || start >= n)
        return;
    // The held count may reach past the list or include the end marker, so both are trimmed. Start
    // 4 and count 4 in a list of 7 leave 3 entries, or 2 points if the last is the marker.
    if (points > n - start)
        points = n - start;
    if (points > 0 && geom_is_no_point(list[start + points - 1]))
        points--;
    // Also keeps the modulo in `at` from dividing by zero.
    if (points < 1)
        return;
    // Wraps in both directions: with 4 points, at(-1) is the last point and at(4) the first.
    auto at = [&](int i) { return list[start + ((i % points) + points) % points]; };
    if (v->edit_drag_whole) {
        // Four points give four segments when closed, the last one back to the start, and three
        // when open.
        for (int i = 0; i + 1 < points + (closed ? 1 : 0); i++)
            dashed(p, at(i), at(i + 1));
        for (int i = 0; i < points; i++)
            handle(p, edit__window(p.g, at(i)), false);
        return;
    }
    const int c = v->edit_corner;
    // An edge drag moves two points, so the edge itself and the one on either side are dashed. In
    // an open run of 4 points, edge 2 has no following edge and only two segments appear.
    if (v->edit_drag_edge) {
        const bool wraps = c + 1 >= points;
        dashed(p, at(c), at(c + 1));
        if (c > 0 || closed)
            dashed(p, at(c - 1), at(c));
        if (!wraps || closed)
            if (c + 2 < points || closed)
                dashed(p, at(c + 1), at(c + 2));
        return;
    }
    // A moved corner changes the two edges that meet there; the end of an open run has just one.
    if (c > 0 || closed)
        dashed(p, at(c - 1), at(c));
    if (c + 1 < points || closed)
        dashed(p, at(c), at(c + 1));
}

void drag_preview(const painter& p, const vector* v, measure* m)
{
    // The result is not needed here: edit__build changes the copy in place even when it refuses
    // the position, so the preview still follows the pointer, and the warning mark depends on
    // edit_valid.
    edit__build(v, m, p.g.xform->image_w, p.g.xform->image_h);
    if (v->edit_on_deduct) {
        if (v->edit_kind == 1 && m->deduct_rects && v->edit_shape_start + 1 < m->deduct_rect_count)
            dashed_rect(p, m->deduct_rects[v->edit_shape_start], m->deduct_rects[v->edit_shape_start + 1]);
        else if (m->deduct_polys)
            run_preview(p, v, m->deduct_polys, m->deduct_poly_count, true);
    } else if (m->tool == MEASURE_TOOL_RECTANGLE || m->tool == MEASURE_TOOL_RECTANGLE_LINE) {
        if (m->points && v->edit_shape_start >= 0 && v->edit_shape_start + 1 < m->point_count)
            dashed_rect(p, m->points[v->edit_shape_start], m->points[v->edit_shape_start + 1]);
    } else if (m->tool == MEASURE_TOOL_COUNT) {
        // The count preview is a square centred on the pointer, not on the built point. A symbol
        // size of 30 at zoom 0.5 gives a half side of 7, cut down from 7.5.
        const int half = (int)(m->symbol_size * p.g.xform->zoom / 2);
        const geom_point q = v->edit_pointer_window;
        const geom_point a{q.x - half, q.y - half}, b{q.x + half, q.y - half};
        const geom_point c{q.x + half, q.y + half}, d{q.x - half, q.y + half};
        for (auto [s, e] : {std::pair<geom_point, geom_point>{a, b}, {b, c}, {c, d}, {d, a}})
            vector_draw__dashed_segment(s, e, &k_black, p.pen, p.dc, p.scale);
    } else if (m->points) {
        run_preview(p, v, m->points, m->point_count, m->tool != MEASURE_TOOL_LINE);
    }
    handle(p, v->edit_pointer_window, false);
}

} // namespace

void vector_edit__paint(int sheet_id, const sheet_xform* xform, geom_point offset, vector* v,
                        double pen, void* dc, double scale)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !xform || !v->edit_mode)
        return;
    const painter p{{xform, offset}, dc, scale, pen};
    const int group_id = vector_saved__group_id(store, v->current_group_index);
    for (int n = 0; n < store->measure_count; n++) {
        const saved_measure& r = store->measurements[n];
        if (r.sheet_id != sheet_id || r.group_id != group_id)
            continue;
        // Zeroed first because the copy is freed below even when making it failed.
        measure m{};
        if (vector_saved__get_measure_copy(store, n, &m))
            measure_handles(p, m);
        vector_saved__free_measure_copy(&m);
    }
    // The grabbed index is checked against the store, and its row against this sheet and group, so
    // a drag on one sheet is not previewed on another.
    const int n = v->edit_measure_index;
    if (v->edit_dragging && n >= 0 && n < store->measure_count && store->measurements[n].sheet_id == sheet_id &&
        store->measurements[n].group_id == group_id) {
        measure m{};
        if (vector_saved__get_measure_copy(store, n, &m))
            drag_preview(p, v, &m);
        vector_saved__free_measure_copy(&m);
    }
    // Drawn last so it lies over the handles. It does not depend on a drag: a refused double click
    // also clears edit_valid and sets the radius and position used here.
    if (!v->edit_valid)
        vector_draw__not_allowed_mark(v->warn_radius, v->edit_pointer_window, dc, scale);
}
