// Points on ellipses and circular arcs.
#include "core/geom_curve.h"

#include "core/geom_angle.h"
#include "core/geom_angle_constants.h"

#include <cmath>
#include <cstdlib>

namespace {

bool step_count_in_range(int n)
{
    return n >= 3 && n <= 500;
}

geom_point* allocate_points(int count)
{
    return static_cast<geom_point*>(malloc((size_t)count * sizeof(geom_point)));
}

} // namespace

// The division truncates toward zero: size 5 gives -2, so the box runs from center - 2 to center +
// 3, and geom_ellipse_points halves the side the same way and lands on `center` again.
geom_point geom_centered_box_corner(geom_point center, int size)
{
    return geom_point{center.x + size / -2, center.y + size / -2};
}

bool geom_ellipse_points(geom_point** out, int* out_count, int n, int x1, int y1, int x2, int y2)
{
    // The upper bound keeps n + 1 well inside int.
    if (!out || !out_count || n < 1 || n > 100000000)
        return false;
    geom_point* points = allocate_points(n + 1);
    if (!points)
        return false;
    // The centre is truncated and the radii run from it to (x2, y2): x 0 to 5 gives cx 2 and rx 3,
    // so the first point lies exactly on x2. With x2 < x1, rx is negative and the list starts at
    // the left end.
    const int cx = x1 + (x2 - x1) / 2, cy = y1 + (y2 - y1) / 2;
    const double rx = x2 - cx, ry = y2 - cy;
    points[0] = geom_point{(int)(rx + cx), cy};
    // A running sum of the step, as the outlines have always been drawn.
    double angle = 0;
    const double step = GEOM_TWO_PI / n;
    for (int k = 1; k < n; k++) {
        angle += step;
        points[k] = geom_point{(int)(std::cos(angle) * rx + cx), (int)(std::sin(angle) * ry + cy)};
    }
    // Copied, not computed, so the outline closes exactly whatever rounding the summed angle has
    // gathered.
    points[n] = points[0];
    *out = points;
    *out_count = n + 1;
    return true;
}

bool geom_ellipse_points_box(geom_point** out, int* out_count, int n, geom_point p1, geom_point p2)
{
    if (!step_count_in_range(n))
        return false;
    return geom_ellipse_points(out, out_count, n, p1.x, p1.y, p2.x, p2.y);
}

bool geom_ellipse_points_center(geom_point** out, int* out_count, int n, geom_point center,
                                int size)
{
    if (!step_count_in_range(n))
        return false;
    geom_point corner = geom_centered_box_corner(center, size);
    return geom_ellipse_points(out, out_count, n, corner.x, corner.y, corner.x + size,
                               corner.y + size);
}

bool geom_arc_points(geom_point** out, int* out_count, int n, geom_point center, geom_point start,
                     double sweep)
{
    if (!out || !out_count || !step_count_in_range(n))
        return false;
    geom_point* points = allocate_points(n + 1);
    if (!points)
        return false;
    // Radius and first angle both come from `start`, so point 0 is recomputed and truncated and
    // may land a pixel beside it.
    const double radius = geom_distance(center, start);
    const double step = sweep / n;
    double angle = geom_direction(center, start);
    for (int k = 0; k <= n; k++) {
        // One turn at most is taken off per point, which is enough while |sweep| / n stays below a
        // full turn.
        if (angle >= GEOM_TWO_PI)
            angle -= GEOM_TWO_PI;
        else if (angle <= -GEOM_TWO_PI)
            angle += GEOM_TWO_PI;
        double dx, dy;
        geom_polar_offset_wrapped(radius, angle, &dx, &dy);
        points[k] = geom_point{(int)(center.x + dx), (int)(center.y + dy)};
        angle += step;
    }
    *out = points;
    *out_count = n + 1;
    return true;
}
