// Revision-cloud outlines along edges and around ellipses.
#include "core/geom_cloud.h"

#include "core/geom_angle.h"
#include "core/geom_angle_constants.h"
#include "core/geom_curve.h"

#include <cstdlib>

namespace {

// The bulge of one scallop: five points at these fractions of the scallop
// length along the travel direction and of the radius to the side.
struct bulge_step {
    double along;
    double side;
};
constexpr bulge_step BULGE[5] = {{0.07, 0.5}, {0.24, 0.88}, {0.5, 1.0}, {0.76, 0.88}, {0.93, 0.5}};

// More scallops than this along one edge would be a corrupt size, not a
// drawing.
constexpr double MAX_EDGE_SCALLOPS = 10000000;

// Writes the five bulge points of the scallop starting at `start` with
// travel bearing `bearing` and the given length. `side_sign` -1 bulges to
// the right of the travel direction, +1 to the left.
void add_bulge(geom_point* out, geom_point start, double bearing, double length, double r,
               double side_sign)
{
    const double side_bearing = geom_angle_normalise(bearing - GEOM_PI_HALF);
    for (int k = 0; k < 5; k++) {
        double ax, ay, sx, sy;
        geom_polar_offset(BULGE[k].along * length, bearing, &ax, &ay);
        geom_polar_offset(side_sign * BULGE[k].side * r, side_bearing, &sx, &sy);
        int x = (int)(start.x + ax), y = (int)(start.y + ay);
        out[k] = geom_point{(int)(x + sx), (int)(y + sy)};
    }
}

} // namespace

bool geom_cloud_points(geom_point** out, int* out_count, geom_point p, geom_point q, double r,
                       bool flip)
{
    if (!out || !out_count || !(r > 0))
        return false;
    const double length = geom_distance(p, q);
    double wanted = length / (1.8 * r);
    if (wanted > MAX_EDGE_SCALLOPS)
        return false;
    int count = (int)wanted;
    if (count < 1)
        count = 1;
    const double scallop = length / count;
    const double bearing = geom_direction(p, q);
    const double side_sign = flip ? 1 : -1;

    const int total = 6 * count + 2;
    geom_point* points = static_cast<geom_point*>(malloc((size_t)total * sizeof(geom_point)));
    if (!points)
        return false;
    geom_point start = p;
    int used = 0;
    for (int k = 0; k < count; k++) {
        points[used++] = start;
        add_bulge(points + used, start, bearing, scallop, r, side_sign);
        used += 5;
        // Each start is measured from p, so rounding does not creep along.
        double dx, dy;
        geom_polar_offset((k + 1) * scallop, bearing, &dx, &dy);
        start = geom_point{(int)(p.x + dx), (int)(p.y + dy)};
    }
    points[used++] = start;
    points[used++] = geom_point{-1, -1};
    *out = points;
    *out_count = used;
    return true;
}

bool geom_cloud_ellipse_points(geom_point** out, int* out_count, geom_point p1, geom_point p2,
                               double r)
{
    if (!out || !out_count || !(r > 0))
        return false;
    const double half_perimeter = (double)(((long long)p2.x + p2.y - p1.x - p1.y) / 2);
    const double wanted = half_perimeter * GEOM_PI / (1.8 * r);
    if (wanted >= 501)
        return false;
    int count = (int)wanted;
    if (count < 4)
        count = 4;

    geom_point* ellipse = nullptr;
    int ellipse_count = 0;
    if (!geom_ellipse_points(&ellipse, &ellipse_count, count, p1.x, p1.y, p2.x, p2.y))
        return false;
    const int total = 6 * count + 1;
    geom_point* points = static_cast<geom_point*>(malloc((size_t)total * sizeof(geom_point)));
    if (!points) {
        free(ellipse);
        return false;
    }
    int used = 0;
    for (int k = 0; k < count; k++) {
        const geom_point a = ellipse[k], b = ellipse[k + 1];
        points[used++] = a;
        // The ellipse runs clockwise, so the left side is outside.
        add_bulge(points + used, a, geom_direction(a, b), geom_distance(a, b), r, 1);
        used += 5;
    }
    points[used++] = ellipse[count];
    free(ellipse);
    *out = points;
    *out_count = used;
    return true;
}

bool geom_cloud_ellipse_center(geom_point** out, int* out_count, geom_point center, int size,
                               double r)
{
    geom_point corner = geom_centered_box_corner(center, size);
    return geom_cloud_ellipse_points(out, out_count, corner,
                                     geom_point{corner.x + size, corner.y + size}, r);
}
