// A measurement as polygons: tinted fills of its shapes (deductions cut
// into the last area shape), then opaque outlines and count symbols, each
// shape coloured by its selection state when a selection list is given.
#include "imaging/rasterizer_parts.h"

#include "core/geom_outline.h"

namespace {

// Paints a measurement in two passes over the same points, fills first and outlines second, so the
// outlines come later in the fill set. Point lists are split into runs at their end markers, and
// the index where a shape starts is its key in the selection list. Deductions follow the shapes in
// both passes because they take over the colour of the last shape, and in the fill pass they are
// joined to it. A Count goes through its own walk, in which marker entries set the rotation and
// mirroring of the symbols after them.
const rgb_color k_selected_fill{170, 243, 170}, k_other_fill{202, 211, 232};
const rgb_color k_selected_line{0, 220, 0}, k_other_line{96, 123, 186};
const rgb_color k_black{0, 0, 0};

// State handed through both passes. The measurement and the call are borrowed, not owned.
struct measure_paint {
    const measure* m;
    const raster_call* call;
    double width;           // line width after the minimum rule, sheet pixels
    // Starts as the measurement's own colour and is overwritten per shape, so deduction outlines
    // match the last shape drawn.
    rgb_color last_outline; // the colour last used for an outline
};

// A selection list overrides the measurement's own colour. With a list, solid means black; without
// one, solid means the full colour instead of the lightened one.
rgb_color fill_color(const measure_paint& p, int shape_start)
{
    const raster_call& c = *p.call;
    if (c.selection) {
        if (c.solid)
            return k_black;
        return rasterizer__point_in_list(c.selection, c.selection_count, c.measure_index,
                                         shape_start)
                   ? k_selected_fill
                   : k_other_fill;
    }
    if (c.solid)
        return p.m->color;
    return rasterizer__lightened(p.m->color);
}

// Unlike the fill colour, solid changes nothing here unless a selection list is present.
rgb_color outline_color(const measure_paint& p, int shape_start)
{
    const raster_call& c = *p.call;
    if (c.selection) {
        if (c.solid)
            return k_black;
        return rasterizer__point_in_list(c.selection, c.selection_count, c.measure_index,
                                         shape_start)
                   ? k_selected_line
                   : k_other_line;
    }
    return p.m->color;
}

// The tools whose deductions are drawn; for the others both passes stop before the deduction
// lists.
bool is_area_tool(int tool)
{
    return tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_POLYGON;
}

// Calls `shape(start, n, closed)` for every run of a point list: runs end at
// (-1, -1) (closed) or at the end of the list (not closed).
template <typename F> void for_each_run(const geom_point* pts, int count, F shape)
{
    if (!pts)
        return;
    int start = 0;
    for (int i = 0; i <= count; i++) {
        if (i == count) {
            if (i > start)
                shape(start, i - start, false);
            break;
        }
        if (geom_is_no_point(pts[i])) {
            shape(start, i - start, true);
            start = i + 1;
        }
    }
}

// Walks a Count list, calling `place(point, index, degrees, mx, my)` for
// every symbol point, after the rotation and mirror markers before it.
template <typename F> void for_each_symbol(const measure* m, F place)
{
    int degrees = 0;
    bool mx = false, my = false;
    for (int i = 0; i < m->point_count; i++) {
        const geom_point p = m->points[i];
        if (p.x == -1) {
            // An angle outside 0 to 359 leaves the previous one in force. Rotation and mirroring
            // last until another marker changes them.
            if (p.y >= 0 && p.y < 360)
                degrees = p.y;
            continue;
        }
        if (p.x == -2) {
            // A y of 1 mirrors x, 2 mirrors y and 3 does both; other values switch both off.
            mx = p.y == 1 || p.y == 3;
            my = p.y == 2 || p.y == 3;
            continue;
        }
        place(p, i, degrees, mx, my);
    }
}

// One pass of a Count's symbols (fill: the tinted areas), each symbol in
// the colour of its selection state.
void add_symbols(const measure_paint& p, int fill, fill_set* set)
{
    const measure* m = p.m;
    symbol_def scaled;
    // The design is scaled once and shared by the symbols of this pass. A symbol with no area for
    // the pass ends it here.
    if (!m->points || !symbol__scaled_copy(p.call->symbol, fill, m->symbol_size, &scaled))
        return;
    for_each_symbol(m, [&](geom_point at, int index, int degrees, bool mx, bool my) {
        const rgb_color color = fill ? fill_color(p, index) : outline_color(p, index);
        rasterizer__add_symbol(&scaled, fill, at, mx, my, degrees, color, set);
    });
}

void add_fills(measure_paint& p, fill_set* set)
{
    const measure* m = p.m;
    const raster_call& c = *p.call;
    bool area_added = false;
    // Colour for deductions when no area shape is drawn; otherwise the loops below leave the last
    // shape's colour in it.
    rgb_color current = fill_color(p, 0);
    switch (m->tool) {
    case MEASURE_TOOL_RECTANGLE:
        // Points are taken in pairs of opposite corners, so an odd last point is ignored.
        for (int i = 0; m->points && i + 1 < m->point_count; i += 2) {
            current = fill_color(p, i);
            geom_fill_add_rect(m->points[i], m->points[i + 1], current, 64, GEOM_PAINT_TRANSLUCENT,
                               false, set);
            area_added = true;
        }
        break;
    case MEASURE_TOOL_POLYGON:
        for_each_run(m->points, m->point_count, [&](int start, int n, bool closed) {
            // A polygon without its end marker, or with fewer than three points, gets no fill,
            // though its edges are still outlined.
            if (!closed || n <= 2)
                return;
            current = fill_color(p, start);
            geom_fill_add_polygon(m->points + start, n, current, 64, GEOM_PAINT_TRANSLUCENT, true,
                                  false, set);
            area_added = true;
        });
        break;
    case MEASURE_TOOL_LINE: {
        // Without a width the line has no area to tint. The negated test also turns away a scale
        // that is not a number.
        if (m->line_width == 0 || !(m->scale > 0))
            break;
        const double band = raster_call_dpi(c) * (m->line_width / m->scale);
        for_each_run(m->points, m->point_count, [&](int start, int n, bool) {
            const rgb_color color = fill_color(p, start);
            for (int i = start; i + 1 < start + n; i++) {
                geom_point corners[5];
                if (geom_thick_segment(corners, band, false, m->points[i], m->points[i + 1]))
                    geom_fill_add_polygon(corners, 4, color, 64, GEOM_PAINT_TRANSLUCENT, true,
                                          false, set);
            }
        });
        break;
    }
    case MEASURE_TOOL_COUNT: add_symbols(p, 1, set); break;
    default: break;
    }
    if (!is_area_tool(m->tool))
        return;
    // Deductions join the last area shape of this measurement only; with no
    // shape of its own the first deduction starts a group of its own, so it
    // never cuts into an earlier measurement.
    bool join = area_added;
    // With an area shape the first deduction already joins. Without one it passes false and the
    // next passes true, so the deductions form one group.
    for (int i = 0; m->deduct_rects && i + 1 < m->deduct_rect_count; i += 2) {
        geom_fill_add_rect(m->deduct_rects[i], m->deduct_rects[i + 1], current, 64,
                           GEOM_PAINT_TRANSLUCENT, join, set);
        join = true;
    }
    // Open runs count as well here, and join carries over from the rectangles above.
    for_each_run(m->deduct_polys, m->deduct_poly_count, [&](int start, int n, bool) {
        if (n <= 2)
            return;
        geom_fill_add_polygon(m->deduct_polys + start, n, current, 64, GEOM_PAINT_TRANSLUCENT,
                              true, join, set);
        join = true;
    });
}

void add_closed_edges(const geom_point* pts, int n, bool closed, rgb_color color,
                      const measure_paint& p, fill_set* set)
{
    for (int i = 0; i + 1 < n; i++)
        rasterizer__draw_line(pts[i], pts[i + 1], color, p.width, p.call->super, set);
    // The n > 1 test keeps empty runs from reading before the list and single points from drawing
    // an edge to themselves.
    if (closed && n > 1)
        rasterizer__draw_line(pts[n - 1], pts[0], color, p.width, p.call->super, set);
}

void add_outlines(measure_paint& p, fill_set* set)
{
    const measure* m = p.m;
    const raster_call& c = *p.call;
    switch (m->tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        for (int i = 0; m->points && i + 1 < m->point_count; i += 2) {
            p.last_outline = outline_color(p, i);
            rasterizer__add_rect_outline(m->points[i], m->points[i + 1], p.last_outline, p.width,
                                         c.super, set);
        }
        break;
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE: {
        // A Line stays open even when its run has an end marker.
        const bool close = m->tool != MEASURE_TOOL_LINE;
        for_each_run(m->points, m->point_count, [&](int start, int n, bool closed) {
            p.last_outline = outline_color(p, start);
            add_closed_edges(m->points + start, n, close && closed, p.last_outline, p, set);
        });
        break;
    }
    case MEASURE_TOOL_COUNT: add_symbols(p, 0, set); break;
    default: break;
    }
    if (!is_area_tool(m->tool))
        return;
    for (int i = 0; m->deduct_rects && i + 1 < m->deduct_rect_count; i += 2)
        rasterizer__add_rect_outline(m->deduct_rects[i], m->deduct_rects[i + 1], p.last_outline,
                                     p.width, c.super, set);
    // Deduction polygons are closed even without an end marker, unlike the shapes above.
    for_each_run(m->deduct_polys, m->deduct_poly_count, [&](int start, int n, bool) {
        if (n > 2)
            add_closed_edges(m->deduct_polys + start, n, true, p.last_outline, p, set);
    });
}

} // namespace

// The line width is settled once, so both passes share it. A negative count in one of the three
// lists draws nothing at all. The fill pass must run before the outline pass.
void rasterizer__draw_measure(const measure* m, const raster_call* call, fill_set* set)
{
    measure_paint p{m, call, rasterizer__line_width(m->line_thickness, call->super, set), m->color};
    if (m->point_count < 0 || m->deduct_rect_count < 0 || m->deduct_poly_count < 0)
        return;
    add_fills(p, set);
    report__log(call->log_path, "rasterizer", __LINE__, 1, "rasterizer__rast_vector_set", nullptr);
    add_outlines(p, set);
}
