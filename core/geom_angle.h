// Directions, distances and offsets on the sheet's pixel grid.
//
// A bearing is an angle in radians in [0, 2 pi), clockwise on the screen
// from straight up (y grows downward): 0 up, pi/2 right, pi down, 3 pi/2
// left. The offset of length r along bearing t is (r sin t, -r cos t).
// A rotation angle (geom_rotate_vector, geom_turned_rect_corners) is
// clockwise on the screen from the +x axis instead. All constants come from
// core/geom_angle_constants.h.
#pragma once

#include "core/records/geom_types.h"

// `v` rounded to the nearest integer, halves away from zero (2.5 -> 3,
// -2.5 -> -3).
int geom_round_half_away(double v);

// Distance between two points, the differences taken in double precision.
double geom_distance(geom_point a, geom_point b);

// True when both points are given and lie at most `d` apart.
bool geom_within_distance(const geom_point* a, const geom_point* b, double d);

// Bearing from a to b; exactly 0, pi/2, pi or 3 pi/2 along the axes, and
// pi/2 when a equals b.
double geom_direction(geom_point a, geom_point b);

// One step into [0, 2 pi): an angle >= 2 pi loses 2 pi, a negative one
// gains 2 pi; others are returned unchanged.
double geom_angle_normalise(double angle);

// The offset of length r along bearing t, (r sin t, -r cos t), computed
// against the nearest axis so that offsets along the axes are exact.
void geom_polar_offset(double r, double t, double* dx, double* dy);

// geom_polar_offset, with a bearing above 7 pi/4 first reduced by 2 pi.
void geom_polar_offset_wrapped(double r, double t, double* dx, double* dy);

// Turns the vector (x, y) by the rotation angle a:
// (x cos a - y sin a, x sin a + y cos a).
void geom_rotate_vector(double x, double y, double a, double* out_x, double* out_y);

// The point on a -> b that lies `d` before b (truncated toward zero), or a
// itself when d >= |ab|.
geom_point geom_point_toward(geom_point a, geom_point b, double d);

// Signed area of the triangle p, q, r from the bearings p->q and p->r;
// positive when the points run clockwise on the screen.
double geom_triangle_area(geom_point p, geom_point q, geom_point r);
// The same area from the bearings and lengths of p->q and p->r
// (geom_direction, geom_distance), for a fan of triangles that share a
// side: geom_triangle_area(p, q, r) is exactly this of those four values.
double geom_triangle_area_from_sides(double bearing_q, double length_q, double bearing_r,
                                     double length_r);

// The two other corners of the rectangle with diagonal p-q whose sides run
// at rotation angle a, rounded to the nearest pixel; either output may be
// null. With a = 0 they are (q.x, p.y) and (p.x, q.y).
void geom_turned_rect_corners(geom_point p, geom_point q, double a, geom_point* c1,
                              geom_point* c2);

// Moves b onto the horizontal or vertical through a, whichever is nearer
// in direction, keeping the component of a->b along that axis. Returns
// false (and leaves `out` alone) when a coordinate is -1, `out` is null,
// |ab| < 2, or a->b already runs along an axis.
bool geom_snap_to_axis(geom_point a, geom_point b, geom_point* out);

// True when a line of bearing t runs across the screen within tolerance
// `tolerance` (strict bounds) on a sheet shown at `rotation` quarter turns.
bool geom_angle_near_axis(double t, double tolerance, int rotation);
