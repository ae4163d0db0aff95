// The small marks of the live overlay: dashes, rectangles, cross-hair,
// circles, clouds, the not-allowed cross and handles.
#include "measure/engine/vector_draw.h"

#include "core/geom_angle.h"
#include "core/geom_cloud.h"
#include "core/geom_curve.h"
#include "measure/engine/bridge_canvas.h"

#include <cmath>
#include <cstdlib>

// Builds the overlay's small marks out of a few canvas primitives: thick segments, filled polygons
// and handle marks. Nothing is kept between calls; points arrive in window pixels, and dc and
// scale are only passed through. Rectangles and the cross-hair are made of sides drawn here,
// dashed or solid, while circles and cloud edges get a point list from the geometry helpers, join
// it and free it.
void vector_draw__dashed_segment(geom_point p1, geom_point p2, const rgb_color* color, double w,
                                 void* dc, double scale)
{
    const double length = geom_distance(p1, p2);
    // Coinciding ends would otherwise divide by zero in the direction below.
    if (length == 0)
        return;
    const double ux = (p2.x - p1.x) / length, uy = (p2.y - p1.y) / length;
    // Each period is 6 pixels of dash and 6 of gap. A length of 15 gives dashes 0 to 6 and 12 to
    // 15; every end is computed from p1, so rounding does not build up.
    for (double at = 0; at < length; at += 12) {
        const double end = at + 6 < length ? at + 6 : length;
        const geom_point a{(int)(p1.x + ux * at), (int)(p1.y + uy * at)};
        const geom_point b{(int)(p1.x + ux * end), (int)(p1.y + uy * end)};
        dc_draw_thick_segment(a, b, color, w, dc, scale);
    }
}

void vector_draw__rect_outline(geom_point p1, geom_point p2, double angle, const rgb_color* color,
                               double w, bool dashed, void* dc, double scale)
{
    // For p1 (0, 0) and p2 (10, 4) the other corners are (0, 4) and (10, 0). Repeating p1 as the
    // fifth corner lets the loop close the outline.
    geom_point c2{p1.x, p2.y}, c4{p2.x, p1.y};
    if (angle != 0)
        geom_turned_rect_corners(p1, p2, angle, &c4, &c2);
    const geom_point corners[5] = {p1, c2, p2, c4, p1};
    for (int i = 0; i < 4; i++) {
        if (dashed)
            vector_draw__dashed_segment(corners[i], corners[i + 1], color, w, dc, scale);
        else
            dc_draw_thick_segment(corners[i], corners[i + 1], color, w, dc, scale);
    }
}

void vector_draw__crosshair(geom_point q, int client_w, int client_h, void* dc, double scale)
{
    const rgb_color black{0, 0, 0};
    // Dashes are counted from the window's edge and not from q, so the pattern stays still along a
    // line while the pointer slides along it.
    vector_draw__dashed_segment(geom_point{0, q.y}, geom_point{client_w, q.y}, &black, 1, dc, scale);
    vector_draw__dashed_segment(geom_point{q.x, 0}, geom_point{q.x, client_h}, &black, 1, dc, scale);
}

// Joins consecutive points of a list by thick segments up to a (-1, -1).
static void join_points(const geom_point* pts, int n, const rgb_color* color, double w, void* dc,
                        double scale)
{
    // The next point is tested, so no segment runs to the end marker; a null list or a single
    // point draws nothing.
    for (int i = 0; pts && i + 1 < n && !geom_is_no_point(pts[i + 1]); i++)
        dc_draw_thick_segment(pts[i], pts[i + 1], color, w, dc, scale);
}

void vector_draw__circle(geom_point p1, geom_point p2, const rgb_color* color, double w, void* dc,
                         double scale)
{
    geom_point* pts = nullptr;
    int n = 0;
    // The helper takes a diameter: p1 (0, 0) and p2 (3, 4) are 5 apart, so it gets 10.
    if (geom_ellipse_points_center(&pts, &n, 20, p1, (int)(2 * geom_distance(p1, p2))))
        join_points(pts, n, color, w, dc, scale);
    // Runs after a failure as well; pts starts null, which free accepts.
    free(pts);
}

void vector_draw__cloud_edge(geom_point p1, geom_point p2, const rgb_color* color, double w,
                             int size, void* dc, double scale)
{
    geom_point* pts = nullptr;
    int n = 0;
    if (geom_cloud_points(&pts, &n, p1, p2, size, false))
        join_points(pts, n, color, w, dc, scale);
    free(pts);
}

void vector_draw__not_allowed_mark(int r, geom_point q, void* dc, double scale)
{
    if (r == 0)
        return;
    const rgb_color red{255, 0, 0};
    // The stroke grows with the cross: r = 5 spans 10 pixels and is drawn 2.5 wide, which integer
    // division would cut to 2.
    dc_draw_thick_segment(geom_point{q.x - r, q.y - r}, geom_point{q.x + r, q.y + r}, &red, r / 2.0,
                          dc, scale);
    dc_draw_thick_segment(geom_point{q.x + r, q.y - r}, geom_point{q.x - r, q.y + r}, &red, r / 2.0,
                          dc, scale);
}

void vector_draw__handle(geom_point q, bool large, double zoom, bool doubled, void* dc,
                         double scale)
{
    double s = vector_edit__handle_scale(zoom, large);
    // Doubling comes before the offset below, so the handle stays centred: s = 1 starts 10 pixels
    // up and left of q, and s = 2 starts 20.
    if (doubled)
        s *= 2;
    const rgb_color white{255, 255, 255};
    dc_draw_mark(geom_point{(int)(q.x - 10 * s), (int)(q.y - 10 * s)}, s, &white, false, true, dc,
                 scale);
}

static void rect_fill(geom_point p1, geom_point p2, const rgb_color* color, int opaque, void* dc,
                      double scale)
{
    // The corners go round the outline; listing p1 and p2 side by side would make the edges cross.
    const geom_point pts[4] = {p1, {p1.x, p2.y}, p2, {p2.x, p1.y}};
    dc_fill_polygon(pts, 4, color, opaque, dc, scale);
}

void vector_draw__highlight_rect(geom_point p1, geom_point p2, const rgb_color* color, void* dc,
                                 double scale)
{
    // The opaque argument is a mode number and not a flag: 2 gives the see-through highlight, 1
    // the solid fill.
    rect_fill(p1, p2, color, 2, dc, scale);
}

void vector_draw__fill_rect(geom_point p1, geom_point p2, const rgb_color* color, void* dc,
                            double scale)
{
    rect_fill(p1, p2, color, 1, dc, scale);
}
