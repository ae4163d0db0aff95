// Directions, distances and offsets: the one angle convention of the
// program and the small numeric helpers built on it.
#include "core/geom_angle.h"

#include "core/geom_angle_constants.h"

#include <cmath>

namespace {

bool has_unset_coordinate(geom_point p)
{
    // One coordinate of -1 is enough, so a point such as (-1, 40) counts as unset too.
    return p.x == -1 || p.y == -1;
}

int truncate_to_int(double v)
{
    return (int)v;
}

} // namespace

int geom_round_half_away(double v)
{
    // Negative values are mirrored around zero: -2.5 becomes -floor(3.0) = -3, where a plain
    // floor(v + 0.5) would give -2.
    return (int)(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

double geom_distance(geom_point a, geom_point b)
{
    double dx = (double)b.x - (double)a.x;
    double dy = (double)b.y - (double)a.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool geom_within_distance(const geom_point* a, const geom_point* b, double d)
{
    if (!a || !b)
        return false;
    return geom_distance(*a, *b) <= d;
}

double geom_direction(geom_point a, geom_point b)
{
    // Each quadrant adds an arctangent to the axis it starts from: from (0, 0) to (-10, -10) the
    // ratio is 1, giving pi/4 + 3 pi/2 = 7 pi/4. The axis cases return the constants themselves,
    // which keeps the divisors nonzero and lets geom_snap_to_axis compare for equality.
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (bx - ax < 0) {
        if (by - ay < 0)
            return std::atan((ay - by) / (ax - bx)) + GEOM_PI_THREE_HALVES;
        if (by - ay == 0)
            return GEOM_PI_THREE_HALVES;
        return std::atan((ax - bx) / (by - ay)) + GEOM_PI;
    }
    if (by - ay > 0) {
        if (bx - ax == 0)
            return GEOM_PI;
        return std::atan((by - ay) / (bx - ax)) + GEOM_PI_HALF;
    }
    if (by - ay == 0)
        return GEOM_PI_HALF;
    return std::atan((bx - ax) / (ay - by));
}

double geom_angle_normalise(double angle)
{
    // Only one turn is corrected, so the input must lie less than a turn outside the range; 5 pi
    // would come out as 3 pi.
    if (angle >= GEOM_TWO_PI)
        return angle - GEOM_TWO_PI;
    if (angle < 0)
        return angle + GEOM_TWO_PI;
    return angle;
}

void geom_polar_offset(double r, double t, double* dx, double* dy)
{
    double x, y;
    // Measuring from the nearest axis makes the remainder f exactly 0 on that axis, so no stray
    // sine of a rounded constant leaks in: r = 10 at GEOM_PI gives y = 10 and x = 0.
    if (t <= GEOM_PI_QUARTER) {
        x = r * std::sin(t);
        y = -r * std::cos(t);
    } else if (t <= GEOM_PI_THREE_QUARTERS) {
        double f = t - GEOM_PI_HALF;
        x = r * std::cos(f);
        y = r * std::sin(f);
    } else if (t <= GEOM_PI_FIVE_QUARTERS) {
        double f = t - GEOM_PI;
        x = -r * std::sin(f);
        y = r * std::cos(f);
    } else {
        double f = t - GEOM_PI_THREE_HALVES;
        x = -r * std::cos(f);
        y = -r * std::sin(f);
    }
    if (dx)
        *dx = x;
    if (dy)
        *dy = y;
}

void geom_polar_offset_wrapped(double r, double t, double* dx, double* dy)
{
    // Without this, bearings just left of up would be measured from the left axis; reduced, they
    // are slightly negative and take the first branch.
    if (t > GEOM_PI_SEVEN_QUARTERS)
        t -= GEOM_TWO_PI;
    geom_polar_offset(r, t, dx, dy);
}

void geom_rotate_vector(double x, double y, double a, double* out_x, double* out_y)
{
    const double c = std::cos(a), s = std::sin(a);
    if (out_x)
        *out_x = x * c - y * s;
    if (out_y)
        *out_y = x * s + y * c;
}

geom_point geom_point_toward(geom_point a, geom_point b, double d)
{
    double length = geom_distance(a, b);
    // Also covers coincident points when d is 0. A negative d passes this test and lands beyond b.
    if (d >= length)
        return a;
    double dx, dy;
    geom_polar_offset(length - d, geom_direction(a, b), &dx, &dy);
    return geom_point{truncate_to_int(a.x + dx), truncate_to_int(a.y + dy)};
}

double geom_triangle_area(geom_point p, geom_point q, geom_point r)
{
    return geom_triangle_area_from_sides(geom_direction(p, q), geom_distance(p, q),
                                         geom_direction(p, r), geom_distance(p, r));
}

double geom_triangle_area_from_sides(double bearing_q, double length_q, double bearing_r,
                                     double length_r)
{
    // The clockwise turn from q to r; beyond pi its sine is negative, which gives the area its
    // sign. Bearings pi/2 and pi with lengths of 10 give 50.
    double delta = bearing_r - bearing_q;
    if (delta < 0)
        delta += GEOM_TWO_PI;
    return std::sin(delta) * length_q * length_r * 0.5;
}

void geom_turned_rect_corners(geom_point p, geom_point q, double a, geom_point* c1,
                              geom_point* c2)
{
    double a_signed = a < GEOM_PI ? a : a - GEOM_TWO_PI;
    // Projects the diagonal onto the side direction; subtracting pi/2 turns a bearing into an
    // angle from +x. For p (0, 0), q (10, 20) and a = 0, g is 10 and the corners are (10, 0) and
    // (0, 20).
    double g = geom_distance(p, q) * std::cos(geom_direction(p, q) - GEOM_PI_HALF - a_signed);
    double hx = g * std::cos(a), hy = g * std::sin(a);
    // Rounded, not truncated: the projection comes out a hair below whole
    // pixels (9.9999999 for 10), which truncation turned into a corner one
    // pixel off even for an unturned rectangle.
    if (c1)
        *c1 = geom_point{geom_round_half_away(p.x + hx), geom_round_half_away(p.y + hy)};
    if (c2)
        *c2 = geom_point{geom_round_half_away(q.x - hx), geom_round_half_away(q.y - hy)};
}

bool geom_snap_to_axis(geom_point a, geom_point b, geom_point* out)
{
    if (has_unset_coordinate(a) || has_unset_coordinate(b) || !out)
        return false;
    if (geom_distance(a, b) < 2)
        return false;
    double t = geom_direction(a, b);
    // False here means b needs no move, yet `out` stays unwritten, so callers must keep their own
    // b.
    if (t == 0 || t == GEOM_PI_HALF || t == GEOM_PI || t == GEOM_PI_THREE_HALVES)
        return false;

    double axis, component;
    // The sector around up straddles the jump from 2 pi to 0, hence the "or".
    if (t > GEOM_PI_SEVEN_QUARTERS || t <= GEOM_PI_QUARTER) {
        axis = 0; // up
        component = (double)a.y - b.y;
    } else if (t <= GEOM_PI_THREE_QUARTERS) {
        axis = GEOM_PI_HALF; // right
        component = (double)b.x - a.x;
    } else if (t <= GEOM_PI_FIVE_QUARTERS) {
        axis = GEOM_PI; // down
        component = (double)b.y - a.y;
    } else {
        axis = GEOM_PI_THREE_HALVES; // left
        component = (double)a.x - b.x;
    }
    double dx, dy;
    // From (0, 0) to (10, 3) the right sector applies with component 10, giving (10, 0).
    geom_polar_offset(component, axis, &dx, &dy);
    *out = geom_point{truncate_to_int(a.x + dx), truncate_to_int(a.y + dy)};
    return true;
}

bool geom_angle_near_axis(double t, double tolerance, int rotation)
{
    // An odd quarter turn shows the sheet's vertical lines running across, so the other branch
    // tests around up and down.
    if (rotation == 0 || rotation == 2)
        return (GEOM_PI_HALF - tolerance < t && t < GEOM_PI_HALF + tolerance) ||
               (GEOM_PI_THREE_HALVES - tolerance < t && t < GEOM_PI_THREE_HALVES + tolerance);
    // Bearings just left of straight up sit near 2 pi, not near 0.
    return (-tolerance < t && t < tolerance) || (GEOM_PI - tolerance < t && t < GEOM_PI + tolerance) ||
           (GEOM_TWO_PI - tolerance < t);
}
