// Revision-cloud outlines: scallops of radius r along an edge or around an
// ellipse. The lists are allocated here and freed by the caller with
// free().
#pragma once

#include "core/records/geom_types.h"

// Scallops along the edge p -> q, bulging to the right of the travel
// direction on the screen (to the left with `flip`). The list holds
// 6 x scallops + 2 points: each scallop's start and five points of its
// bulge, then the end (on or next to q) and (-1, -1). The number of
// scallops is |pq| / (1.8 r), at least 1. Returns false (and hands out
// nothing) when r is not positive or memory runs out.
bool geom_cloud_points(geom_point** out, int* out_count, geom_point p, geom_point q, double r,
                       bool flip);

// Scallops around the ellipse inscribed in the box p1-p2, bulging outward:
// 6 g + 1 points, ending on the first, without (-1, -1). The scallop count
// g comes from the box's half perimeter and r, at least 4. Returns false
// when more than 500 scallops would be needed, r is not positive, or memory
// runs out.
bool geom_cloud_ellipse_points(geom_point** out, int* out_count, geom_point p1, geom_point p2,
                               double r);

// geom_cloud_ellipse_points for the box of side `size` centred on `center`.
bool geom_cloud_ellipse_center(geom_point** out, int* out_count, geom_point center, int size,
                               double r);
