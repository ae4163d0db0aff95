// Integer rectangles: clearing, growing around points and rectangles,
// inflating, and the inclusive point test; the bounds of a point list.
#pragma once

#include "core/records/geom_types.h"

// Sets height 0, width 0, x -1, y -1. Nothing for a null rectangle.
void geom_rect_clear(geom_rect* rect);

// True for a null rectangle, a cleared one (x and y both -1), and one of
// width 0 or height 0.
bool geom_rect_is_empty(const geom_rect* rect);

// Makes the 1 x 1 rectangle at `point`. Nothing for a null rectangle.
void geom_rect_set_point(geom_rect* rect, geom_point point);

// Grows the rectangle to include `point`. A cleared rectangle becomes the
// 1 x 1 rectangle at the point. Per axis: a coordinate before the start
// moves the start there and widens by the difference; one beyond
// start + extent sets the extent to the difference; one inside (the far
// edge included) changes nothing. Returns `rect` (null for null).
geom_rect* geom_rect_add_point(geom_rect* rect, geom_point point);

// geom_rect_add_point with the point given as two integers.
geom_rect* geom_rect_add_xy(geom_rect* rect, int x, int y);

// Grows `rect` by the corners (x, y) and (x + width, y + height) of `other`.
// A null or cleared `other` changes nothing.
void geom_rect_add_rect(geom_rect* rect, const geom_rect* other);

// Moves every edge outward by `margin` (inward when negative); edges and
// sizes stop at the ends of the int range.
void geom_rect_inflate(geom_rect* rect, int margin);

// True when rect.x <= p.x <= rect.x + width and rect.y <= p.y <=
// rect.y + height (both ends included). False for a null rectangle.
bool geom_point_in_rect(const geom_rect* rect, geom_point point);

// Sets `out` to the bounds of the n points: x, y the minimum coordinates,
// width and height the spans (a single point gives 0 and 0). Every point
// counts, (-1, -1) included. Nothing when n <= 0 or a pointer is null.
void geom_points_bounds(const geom_point* points, int n, geom_rect* out);
