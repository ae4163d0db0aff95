// Integer hit tests: every decision is an exact sign or comparison of
// integer products, so no sheet size ever rounds or overflows.
#include "core/geom_hit.h"

#include "core/geom_angle.h"
#include "core/geom_rect.h"

#include <cstdint>

namespace {

// Products of two coordinate differences need 65 bits at the extremes of
// the int range; 128 bits keep every test exact for any input.
typedef __int128 wide_int;

// Sign (-1, 0, 1) of (b.y - a.y)(c.x - b.x) - (b.x - a.x)(c.y - b.y).
int orientation(geom_point a, geom_point b, geom_point c)
{
    wide_int v = ((wide_int)b.y - a.y) * ((wide_int)c.x - b.x) - ((wide_int)b.x - a.x) * ((wide_int)c.y - b.y);
    return (v > 0) - (v < 0);
}

// A coordinate sum held inside the int range (a rectangle reaching beyond
// it is cut at the range's end).
int clamped_sum(int a, int b)
{
    int64_t v = (int64_t)a + b;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
}

// True when c lies within the bounding box of a-b.
bool in_box(geom_point a, geom_point b, geom_point c)
{
    return (c.x >= (a.x < b.x ? a.x : b.x)) && (c.x <= (a.x > b.x ? a.x : b.x)) &&
           (c.y >= (a.y < b.y ? a.y : b.y)) && (c.y <= (a.y > b.y ? a.y : b.y));
}

// The end of the edge that starts at point i under the list convention,
// or -1 when point i ends a shape and starts no edge.
int edge_end(const geom_point* points, int n, int i)
{
    if (geom_is_no_point(points[i]))
        return -1;
    return (i + 1 < n && !geom_is_no_point(points[i + 1])) ? i + 1 : 0;
}

// The count without a closing (-1, -1) at the end.
int without_closing_mark(const geom_point* points, int n)
{
    return (n > 0 && geom_is_no_point(points[n - 1])) ? n - 1 : n;
}

void rect_corners(const geom_rect* rect, geom_point corners[4])
{
    const int right = clamped_sum(rect->x, rect->width), bottom = clamped_sum(rect->y, rect->height);
    corners[0] = geom_point{rect->x, rect->y};
    corners[1] = geom_point{right, rect->y};
    corners[2] = geom_point{right, bottom};
    corners[3] = geom_point{rect->x, bottom};
}

// The span [low, high] of one axis of a rectangle whose extent may be
// negative.
void axis_span(int start, int extent, int64_t* low, int64_t* high)
{
    int64_t end = (int64_t)start + extent;
    *low = extent < 0 ? end : start;
    *high = extent < 0 ? start : end;
}

bool segment_crosses_square_side(const geom_point* points, int last_end, geom_point s1,
                                 geom_point s2)
{
    for (int k = 0; k + 1 <= last_end; k++)
        if (geom_segments_cross(points[k], points[k + 1], s1, s2))
            return true;
    return false;
}

} // namespace

bool geom_segments_cross(geom_point p1, geom_point p2, geom_point q1, geom_point q2)
{
    const int o1 = orientation(p1, p2, q1), o2 = orientation(p1, p2, q2);
    const int o3 = orientation(q1, q2, p1), o4 = orientation(q1, q2, p2);
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && in_box(p1, p2, q1)) || (o2 == 0 && in_box(p1, p2, q2)) ||
           (o3 == 0 && in_box(q1, q2, p1)) || (o4 == 0 && in_box(q1, q2, p2));
}

bool geom_point_in_polygon(const geom_point* points, int n, geom_point point)
{
    if (!points || n <= 0)
        return false;
    n = without_closing_mark(points, n);
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const geom_point a = points[j], b = points[i];
        // Half-open in y: an edge counts when exactly one end lies below the
        // point's row, so a vertex on the row is counted once, or not at all
        // where the outline turns back.
        if ((a.y > point.y) == (b.y > point.y))
            continue;
        // Does the edge pass to the right of the point? Compare
        // point.x < a.x + (point.y - a.y)(b.x - a.x)/(b.y - a.y) without dividing.
        wide_int left = ((wide_int)point.x - a.x) * ((wide_int)b.y - a.y);
        wide_int right = ((wide_int)point.y - a.y) * ((wide_int)b.x - a.x);
        if (b.y > a.y ? left < right : left > right)
            inside = !inside;
    }
    return inside;
}

bool geom_segment_hits_rect(const geom_rect* rect, geom_point a, geom_point b)
{
    if (!rect)
        return false;
    geom_point c[4];
    rect_corners(rect, c);
    for (int k = 0; k < 4; k++)
        if (geom_segments_cross(a, b, c[k], c[(k + 1) % 4]))
            return true;
    return false;
}

bool geom_rects_overlap(const geom_rect* a, const geom_rect* b)
{
    if (!a || !b)
        return false;
    int64_t ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
    axis_span(a->x, a->width, &ax0, &ax1);
    axis_span(a->y, a->height, &ay0, &ay1);
    axis_span(b->x, b->width, &bx0, &bx1);
    axis_span(b->y, b->height, &by0, &by1);
    return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

bool geom_polygon_hits_rect_edges(const geom_rect* rect, const geom_point* points, int n)
{
    if (!rect || !points)
        return false;
    for (int i = 0; i < n; i++) {
        int end = edge_end(points, n, i);
        if (end >= 0 && geom_segment_hits_rect(rect, points[i], points[end]))
            return true;
    }
    return false;
}

bool geom_rect_touches_polygon(const geom_rect* rect, const geom_point* points, int n)
{
    if (!rect || !points || n <= 0)
        return false;
    for (int i = 0; i < n && !geom_is_no_point(points[i]); i++)
        if (geom_point_in_rect(rect, points[i]))
            return true;
    geom_point corners[4];
    rect_corners(rect, corners);
    for (const geom_point& corner : corners)
        if (geom_point_in_polygon(points, n, corner))
            return true;
    return geom_polygon_hits_rect_edges(rect, points, n);
}

bool geom_polyline_near_point(const geom_point* points, int n, geom_point a, geom_point b,
                              double snap)
{
    if (!points || n < 3)
        return false;
    const bool closing = snap != 0 && geom_within_distance(&points[0], &b, snap);
    // Segments k -> k + 1 up to the one ending at point n - 2; the segment
    // into the last point meets a-b at a and is never tested.
    const int last_end = n - 2;
    for (int k = closing ? 1 : 0; k + 1 <= last_end; k++)
        if (geom_segments_cross(points[k], points[k + 1], a, b))
            return true;
    if (closing)
        return false;
    const int left = clamped_sum(b.x, -1), right = clamped_sum(b.x, 1);
    const int top = clamped_sum(b.y, -1), bottom = clamped_sum(b.y, 1);
    const geom_point top_left{left, top}, top_right{right, top};
    const geom_point bottom_left{left, bottom}, bottom_right{right, bottom};
    return segment_crosses_square_side(points, last_end, top_left, top_right) ||
           segment_crosses_square_side(points, last_end, bottom_left, bottom_right) ||
           segment_crosses_square_side(points, last_end, top_left, bottom_left) ||
           segment_crosses_square_side(points, last_end, top_right, bottom_right);
}

bool geom_polygon_is_simple(const geom_point* points, int n)
{
    if (!points)
        return true;
    for (int i = 0; i < n; i++) {
        int i_end = edge_end(points, n, i);
        if (i_end < 0)
            continue;
        for (int j = i + 1; j < n; j++) {
            int j_end = edge_end(points, n, j);
            if (j_end < 0 || i_end == j || j_end == i)
                continue; // no edge, or neighbours sharing a vertex
            if (geom_segments_cross(points[i], points[i_end], points[j], points[j_end]))
                return false;
        }
    }
    return true;
}

bool geom_segment_hits_polygon(const geom_point* points, int n, geom_point a, geom_point b)
{
    if (!points)
        return false;
    n = without_closing_mark(points, n);
    if (n < 3)
        return false;
    for (int i = 0; i < n; i++)
        if (geom_segments_cross(points[i], points[(i + 1) % n], a, b))
            return true;
    return false;
}

bool geom_polygons_cross(const geom_point* p, int n, const geom_point* q, int m)
{
    if (!p || !q)
        return false;
    for (int i = 0; i < n; i++) {
        int end = edge_end(p, n, i);
        if (end >= 0 && geom_segment_hits_polygon(q, m, p[i], p[end]))
            return true;
    }
    return false;
}

bool geom_scale_matches(double a, double b)
{
    double tolerance;
    if (b > 60)
        tolerance = 0.002;
    else if (b > 20)
        tolerance = 0.0006;
    else if (b > 2)
        tolerance = 0.00006;
    else if (b > 0.2)
        tolerance = 0.0000025;
    else
        tolerance = 0.00000025;
    return b - tolerance < a && a < b + tolerance;
}

bool geom_point_off_sheet(const sheet_xform* xform, geom_point point)
{
    if (!xform)
        return true;
    int width = xform->image_w, height = xform->image_h;
    if (xform->rotation == 1 || xform->rotation == 3) {
        width = xform->image_h;
        height = xform->image_w;
    }
    return point.x < 0 || point.y < 0 || point.x >= width || point.y >= height;
}
