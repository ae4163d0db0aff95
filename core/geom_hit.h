// Integer hit tests on point lists and rectangles, in exact 64-bit integer
// arithmetic: crossing segments, points inside polygons, rectangles
// touching polygons, self-crossing outlines, and the scale and sheet-bounds
// tests of the measuring tools.
//
// Point lists are arrays of geom_point with a count; (-1, -1) ends a shape.
// Where a function says "the list convention": the edge after the last
// point of the list, or after a point followed by (-1, -1), runs back to
// the first point of the whole list, and (-1, -1) points start no edge.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/sheet_xform.h"

// True when the segments p1-p2 and q1-q2 share at least one point: they
// cross, or an end point touches the other segment (collinear overlap
// included).
bool geom_segments_cross(geom_point p1, geom_point p2, geom_point q1, geom_point q2);

// True when `point` lies inside the closed polygon of the n points (the
// last joins the first; a last point of (-1, -1) is dropped) by the
// even-odd rule. Boundary points follow the half-open crossing rule (on an
// upright rectangle: left and top edges inside, right and bottom outside).
// False for a null list or n = 0.
bool geom_point_in_polygon(const geom_point* points, int n, geom_point point);

// True when the segment a-b crosses an edge of the rectangle (its edges
// top, right, bottom, left).
bool geom_segment_hits_rect(const geom_rect* rect, geom_point a, geom_point b);

// True when the two rectangles share a point, edges included. Negative
// widths and heights extend to the left and upward.
bool geom_rects_overlap(const geom_rect* a, const geom_rect* b);

// True when an edge of the list (the list convention) crosses an edge of
// the rectangle.
bool geom_polygon_hits_rect_edges(const geom_rect* rect, const geom_point* points, int n);

// True when a vertex of the list lies in the rectangle (edges included; the
// scan stops at the first (-1, -1)), a corner of the rectangle lies inside
// the polygon, or an edge of the list crosses an edge of the rectangle.
bool geom_rect_touches_polygon(const geom_rect* rect, const geom_point* points, int n);

// Whether the segment a-b, being added to a line whose placed points are
// the n points of the list (a is the last of them), meets the line drawn
// so far: a crossing with an earlier segment, or an earlier segment passing
// within the 2 x 2 square around b. When `snap` is not 0 and b lies within
// `snap` of the first point, ending on the first point is allowed.
bool geom_polyline_near_point(const geom_point* points, int n, geom_point a, geom_point b,
                              double snap);

// True when no two edges of the outline (the list convention; n counts a
// closing (-1, -1)) cross, neighbouring edges excepted.
bool geom_polygon_is_simple(const geom_point* points, int n);

// True when the segment a-b crosses an edge of the closed polygon of the
// n points (a last point of (-1, -1) dropped); false below 3 points.
bool geom_segment_hits_polygon(const geom_point* points, int n, geom_point a, geom_point b);

// True when an edge of the list p (n points, the list convention) crosses
// the polygon q (m points) by geom_segment_hits_polygon.
bool geom_polygons_cross(const geom_point* p, int n, const geom_point* q, int m);

// True when a lies strictly within b +/- a tolerance chosen by b: above 60
// 0.002, above 20 0.0006, above 2 0.00006, above 0.2 0.0000025, else
// 0.00000025.
bool geom_scale_matches(double a, double b);

// True when the point lies off the sheet in view orientation: x < 0,
// y < 0, x >= width or y >= height, width and height swapped for
// rotations 1 and 3. A missing geometry counts as off the sheet.
bool geom_point_off_sheet(const sheet_xform* xform, geom_point point);
