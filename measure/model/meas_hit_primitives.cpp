// The primitive pick tests: rectangles, count symbols, label boxes,
// polygons with an edge band and thick segments, and the pick tolerance.
#include "measure/model/meas_hit.h"

#include "core/geom_hit.h"
#include "core/geom_outline.h"
#include "measure/model/label_geometry.h"

#include <algorithm>
#include <cstdlib>

double meas_hit__tolerance(const sheet_xform* xform, double line_thickness)
{
    const double screen = xform->wide_lines ? 10.0 : 8.0;
    const double w = xform->zoom > 0 ? screen / xform->zoom : screen;
    return std::max(w, line_thickness);
}

bool meas_hit__rect(geom_point a, geom_point b, geom_point p, int width)
{
    const int half = width / 2;
    return p.x >= std::min(a.x, b.x) - half && p.x <= std::max(a.x, b.x) + half &&
           p.y >= std::min(a.y, b.y) - half && p.y <= std::max(a.y, b.y) + half;
}

bool meas_hit__count_point(geom_point c, double side, geom_point p)
{
    // A centre with x at -1 or -2 is never hit, whatever its y.
    if (c.x == -1 || c.x == -2)
        return false;
    // The right edge builds on the truncated left one: centre 10 and side 5 give 7 and 12, both
    // inclusive.
    const int left = (int)(c.x - side / 2), right = (int)(left + side);
    const int top = (int)(c.y - side / 2), bottom = (int)(top + side);
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

bool meas_hit__label(geom_point anchor, double font_size, int width, int rotation,
                     unsigned int dpi, geom_point p)
{
    if (font_size == 0 || width == 0)
        return false;
    geom_point a, b;
    rasterizer__label_rect_centered(&a, &b, rotation, anchor, width,
                                    rasterizer__font_pixels(dpi, (int)font_size));
    return label_box_holds(a, b, p);
}

bool meas_hit__polygon(const geom_point* points, int n, geom_point p, int width)
{
    if (!points || n <= 0)
        return false;
    // A click exactly on a corner counts whatever the inside test says about the outline.
    for (int i = 0; i < n; i++)
        if (points[i].x == p.x && points[i].y == p.y)
            return true;
    if (geom_point_in_polygon(points, n, p))
        return true;
    // Width 0 also ends the mutual recursion, since the segment test calls back with 0.
    if (width == 0)
        return false;
    for (int i = 0; i < n; i++) {
        // Point 0 pairs with the last point, which tests the closing edge.
        const geom_point a = points[i == 0 ? n - 1 : i - 1], b = points[i];
        if (meas_hit__segment(a, b, p, width))
            return true;
    }
    return false;
}

bool meas_hit__segment(geom_point a, geom_point b, geom_point p, double thickness)
{
    // The band never reaches further than its thickness (plus rounding)
    // from the segment: points outside that box need no band.
    const long long margin = (long long)std::max(thickness, 1.0) + 2;
    // Widening to long long first keeps coordinates near the int limits from overflowing.
    if (p.x < (long long)std::min(a.x, b.x) - margin || p.x > (long long)std::max(a.x, b.x) + margin ||
        p.y < (long long)std::min(a.y, b.y) - margin || p.y > (long long)std::max(a.y, b.y) + margin)
        return false;
    geom_point band[5];
    if (!geom_thick_segment(band, thickness, true, a, b))
        return false;
    // Four points suffice because the polygon test closes the outline itself.
    return meas_hit__polygon(band, 4, p, 0);
}
