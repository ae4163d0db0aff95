// Edit mode's handle geometry and the dragged shape built from a copy.
#include "measure/engine/vector_edit_shapes.h"

#include "core/geom_hit.h"
#include "core/geom_quarter_turn.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_draw.h"
#include "measure/engine/vector_edit.h"

#include <algorithm>

// Places and hit-tests handles, splits point lists into runs, and applies the grab held in
// `vector` to a measurement copy. edit__build sends corner pairs to drag_pair and runs to
// drag_run, and moves a count point itself. All of them write into the copy even when they return
// false, so a refused shape can still be previewed. Whole and edge drags add the total offset
// since the press, so each build needs a fresh copy; applying it twice would move the shape twice.
// A corner drag instead sets the corner to the pointer's sheet point.
double vector_edit__handle_scale(double z, bool large)
{
    const double least = large ? 15 : 7;
    // Handles are 20 pixels at scale 1 and stop shrinking at 7, or 15 when large: zoom 0.2 would
    // give 4 pixels, so 0.35 is returned.
    if (20 * z < least)
        return least / 20;
    return z;
}

geom_rect vector_edit__handle_rect(double s, geom_point q)
{
    // Size comes before position in this initialiser. Scale 0.5 around (100,60) gives a 10 by 10
    // square at (95,55).
    const int side = (int)(20 * s);
    return geom_rect{side, side, (int)(q.x - 10 * s), (int)(q.y - 10 * s)};
}

geom_point edit__window(const edit_geometry& g, geom_point sheet)
{
    geom_point turned, out;
    // The turn comes first, because image_sheet_to_screen is given the point in the orientation
    // shown.
    geom_rotate_point(g.xform, sheet, &turned);
    image_sheet_to_screen(g.xform, g.offset, turned, &out);
    return out;
}

double edit__handle_scale(const edit_geometry& g)
{
    return vector_edit__handle_scale(g.xform->zoom, g.xform->wide_lines != 0);
}

bool edit__handle_hit(double s, geom_point q, geom_point click, bool doubled)
{
    if (doubled)
        s *= 2;
    // Both values are cut to whole pixels separately and both borders count as hits: scale 0.75
    // around x 100 covers 93 to 108.
    const int half = (int)(10 * s), side = (int)(20 * s);
    const int left = q.x - half, top = q.y - half;
    return click.x >= left && click.x <= left + side && click.y >= top && click.y <= top + side;
}

double edit__edge_tolerance(const edit_geometry& g, const measure& m)
{
    const double least = g.xform->wide_lines ? 10 : 8;
    // A thickness of 20 at zoom 0.5 gives 10 pixels; a thickness of 4 would give 2 and is raised
    // to the minimum.
    return std::max(m.line_thickness * g.xform->zoom, least);
}

geom_point edit__count_handle(const edit_geometry& g, const measure& m, geom_point sheet)
{
    const geom_point q = edit__window(g, sheet);
    // A symbol size of 40 at zoom 0.5 moves the handle 10 pixels up and left, from (100,60) to
    // (90,50).
    const int d = (int)(m.symbol_size * g.xform->zoom * 0.5);
    return {q.x - d, q.y - d};
}

// Three points, a marker and two points give {0, 3, true} and {4, 2, false}. A null list gives no
// runs.
std::vector<edit_run> edit__runs(const geom_point* list, int n)
{
    std::vector<edit_run> out;
    int start = 0;
    for (int i = 0; list && i < n; i++) {
        if (!geom_is_no_point(list[i]))
            continue;
        // A marker with no points before it adds no run, so callers can rely on at least one point
        // in each.
        if (i > start)
            out.push_back({start, i - start, true});
        start = i + 1;
    }
    if (list && n > start)
        out.push_back({start, n - start, false});
    return out;
}

bool edit__double_handle(const edit_geometry& g, int tool, const geom_point* list, const edit_run& r,
                         geom_point* out)
{
    // Both cases guarantee a second point, which the midpoint below reads.
    const bool has = (tool == MEASURE_TOOL_POLYGON_LINE && r.points >= 2) ||
                     (tool == MEASURE_TOOL_LINE && r.points >= 3);
    if (!has)
        return false;
    const geom_point a = edit__window(g, list[r.start]), b = edit__window(g, list[r.start + 1]);
    *out = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    return true;
}

geom_point edit__drag_offset(const vector* v)
{
    const int dx = v->edit_pointer_window.x - v->edit_press_window.x;
    const int dy = v->edit_pointer_window.y - v->edit_press_window.y;
    double x = dx, y = dy;
    // Undoes the view's quarter turns. With rotation 1 and zoom 0.5, a move of 10 pixels down the
    // window becomes 20 sheet pixels along x.
    switch (v->edit_view_rotation) {
    case 1: x = dy; y = -dx; break;
    case 2: x = -dx; y = -dy; break;
    case 3: x = -dy; y = dx; break;
    default: break;
    }
    // A zoom that is not positive counts as 1, which avoids dividing by zero. The casts below cut
    // toward zero, so 5 pixels at zoom 2 move the shape by 2.
    const double z = v->edit_view_zoom > 0 ? v->edit_view_zoom : 1;
    return {(int)(x / z), (int)(y / z)};
}

void vector_edit__shift_deducts(measure* m, geom_point offset)
{
    if (!m || (m->tool != MEASURE_TOOL_RECTANGLE && m->tool != MEASURE_TOOL_POLYGON))
        return;
    for (int i = 0; m->deduct_rects && i < m->deduct_rect_count; i++)
        m->deduct_rects[i] = {m->deduct_rects[i].x + offset.x, m->deduct_rects[i].y + offset.y};
    // End markers must keep their value; a shifted one would no longer be recognised and two
    // polygons would run together.
    for (int i = 0; m->deduct_polys && i < m->deduct_poly_count; i++)
        if (!geom_is_no_point(m->deduct_polys[i]))
            m->deduct_polys[i] = {m->deduct_polys[i].x + offset.x, m->deduct_polys[i].y + offset.y};
}

namespace {

bool off_sheet(geom_point p, int w, int h)
{
    // The far borders are outside: on a sheet 1000 wide, x may be 0 to 999.
    return p.x < 0 || p.y < 0 || p.x >= w || p.y >= h;
}

bool same(geom_point a, geom_point b)
{
    return a.x == b.x && a.y == b.y;
}

// The closed shape from `start` of `count` entries is simple.
bool simple(const geom_point* list, int start, int count)
{
    return geom_polygon_is_simple(list + start, count);
}

// A corner, edge or whole drag of a run shape (own shape or deduct
// polygon) in `list`: `closed` for polygons, `check_simple` for the
// shapes that must stay simple, `neighbours` for the shapes whose moved
// corner must differ from its neighbours.
bool drag_run(const vector* v, geom_point* list, int n, bool closed, bool check_simple, bool neighbours,
              int w, int h)
{
    const int start = v->edit_shape_start;
    int count = v->edit_shape_count;
    if (start < 0 || start >= n)
        return false;
    count = std::min(count, n - start);
    int points = count;
    // `points` leaves out the end marker so that it is never moved, while `count` keeps it for the
    // simplicity check.
    if (points > 0 && geom_is_no_point(list[start + points - 1]))
        points--;
    if (points <= 0)
        return false;
    const geom_point d = edit__drag_offset(v);
    bool ok = true;
    if (v->edit_drag_whole) {
        // Goes on after a point leaves the sheet, so the whole shape moves together in the
        // preview. Moving every point alike cannot make the shape cross itself, so that check is
        // skipped.
        for (int i = start; i < start + points; i++) {
            list[i] = {list[i].x + d.x, list[i].y + d.y};
            if (off_sheet(list[i], w, h))
                ok = false;
        }
        return ok;
    }
    const int c = v->edit_corner;
    if (c < 0 || c >= points)
        return false;
    if (v->edit_drag_edge) {
        const int a = start + c;
        int b = start + c + 1;
        // The edge from the last point leads back to the first, which exists only in a closed run.
        if (c + 1 >= points) {
            if (!closed)
                return false;
            b = start;
        }
        list[a] = {list[a].x + d.x, list[a].y + d.y};
        list[b] = {list[b].x + d.x, list[b].y + d.y};
        ok = !off_sheet(list[a], w, h) && !off_sheet(list[b], w, h);
    } else {
        const int i = start + c;
        list[i] = v->edit_pointer_sheet;
        if (neighbours) {
            // -1 stands for no neighbour at the end of an open run. The tests against i keep a run
            // of one point from being compared with itself.
            const int prev = c > 0 ? i - 1 : (closed ? start + points - 1 : -1);
            const int next = c + 1 < points ? i + 1 : (closed ? start : -1);
            if ((prev >= 0 && prev != i && same(list[prev], list[i])) ||
                (next >= 0 && next != i && same(list[next], list[i])))
                ok = false;
        }
    }
    if (check_simple && !simple(list, start, count))
        ok = false;
    return ok;
}

// A corner or whole drag of the corner pair from `start` in `list`.
bool drag_pair(const vector* v, geom_point* list, int n, int w, int h, measure* shift_with)
{
    const int start = v->edit_shape_start;
    if (start < 0 || start + 1 >= n)
        return false;
    geom_point& a = list[start];
    geom_point& b = list[start + 1];
    if (v->edit_drag_whole) {
        const geom_point d = edit__drag_offset(v);
        a = {a.x + d.x, a.y + d.y};
        b = {b.x + d.x, b.y + d.y};
        // Deducts follow when their rectangle is moved whole; a dragged deduct rectangle passes
        // null here.
        if (shift_with)
            vector_edit__shift_deducts(shift_with, d);
        return !off_sheet(a, w, h) && !off_sheet(b, w, h);
    }
    if (v->edit_corner == 0)
        a = v->edit_pointer_sheet;
    else if (v->edit_corner == 1)
        b = v->edit_pointer_sheet;
    else
        return false;
    // The corners must differ in both directions: (10,20) and (10,80) would have no width and are
    // refused.
    return a.x != b.x && a.y != b.y;
}

} // namespace

bool edit__build(const vector* v, measure* m, int image_w, int image_h)
{
    if (!v || !m)
        return false;
    if (v->edit_on_deduct) {
        if (m->tool != MEASURE_TOOL_RECTANGLE && m->tool != MEASURE_TOOL_POLYGON)
            return false;
        // Kind 1 selects the deduct rectangles, stored as corner pairs; other kinds use the deduct
        // polygons.
        if (v->edit_kind == 1)
            return m->deduct_rects && drag_pair(v, m->deduct_rects, m->deduct_rect_count, image_w, image_h, nullptr);
        return m->deduct_polys &&
               drag_run(v, m->deduct_polys, m->deduct_poly_count, true, true, false, image_w, image_h);
    }
    if (!m->points)
        return false;
    switch (m->tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        return drag_pair(v, m->points, m->point_count, image_w, image_h, m);
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE: {
        const bool polygon = m->tool == MEASURE_TOOL_POLYGON;
        const bool closed = m->tool != MEASURE_TOOL_LINE;
        // A Polygon must stay simple, while the two line tools may cross themselves but may not
        // have a moved corner land on its neighbour.
        const bool ok = drag_run(v, m->points, m->point_count, closed, polygon, !polygon, image_w, image_h);
        if (v->edit_drag_whole)
            vector_edit__shift_deducts(m, edit__drag_offset(v));
        return ok;
    }
    case MEASURE_TOOL_COUNT: {
        const int i = v->edit_shape_start;
        // Entries with a negative x are not count points; the painter skips them as well.
        if (i < 0 || i >= m->point_count || m->points[i].x < 0)
            return false;
        const geom_point d = edit__drag_offset(v);
        m->points[i] = {m->points[i].x + d.x, m->points[i].y + d.y};
        return !off_sheet(m->points[i], image_w, image_h);
    }
    default:
        return false;
    }
}
