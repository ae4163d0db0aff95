// Point lists on ellipses and circular arcs, for drawing them as polygons.
// The lists are allocated here and freed by the caller with free().
#pragma once

#include "core/records/geom_types.h"

// n + 1 points on the ellipse inscribed in the box (x1, y1)-(x2, y2),
// starting at its right end and running clockwise on the screen; the last
// repeats the first. Returns false (and hands out nothing) when n < 1 or
// memory runs out.
bool geom_ellipse_points(geom_point** out, int* out_count, int n, int x1, int y1, int x2, int y2);

// geom_ellipse_points for the box with corners p1 and p2; false unless
// 3 <= n <= 500.
bool geom_ellipse_points_box(geom_point** out, int* out_count, int n, geom_point p1,
                             geom_point p2);

// geom_ellipse_points for the circle in the box of side `size` centred on
// `center`; false unless 3 <= n <= 500.
bool geom_ellipse_points_center(geom_point** out, int* out_count, int n, geom_point center,
                                int size);

// n + 1 points on the arc around `center` that starts at `start` and sweeps
// `sweep` radians (positive runs clockwise on the screen). False unless
// 3 <= n <= 500, or when memory runs out.
bool geom_arc_points(geom_point** out, int* out_count, int n, geom_point center, geom_point start,
                     double sweep);

// The corner of the box of side `size` centred on `center` (size / -2 from
// the centre, truncating toward zero); shared by the centred shapes.
geom_point geom_centered_box_corner(geom_point center, int size);
