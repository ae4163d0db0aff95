// Helpers the copy buffer's fillers share: offsets of stored points in the
// buffer's encoding, a measurement's deductions in that encoding, and
// moving the built lists into an entry.
#pragma once

#include "core/records/vector.h"

#include <vector>

// Polygon, PolygonLine and Line: shapes are runs ended by (-1, -1).
bool copy_lists__is_run_tool(int tool);

// Appends the n points of `pts` as offsets from b; (-1, -1) ends become
// markers.
void copy_lists__add_offsets(std::vector<geom_point>* out, const geom_point* pts, int n,
                             geom_point b);

// Appends m's deduct rectangles (whole pairs of real corners) and its
// deduct polygons (runs of three points or more, each ended by a marker)
// as offsets from b; with `end_shape` the shape's closing markers follow
// (a marker pair after the rectangles, one marker after the polygons).
void copy_lists__add_deducts(std::vector<geom_point>* rects, std::vector<geom_point>* polys,
                             const measure& m, geom_point b, bool end_shape);

// A heap copy of the list; null for an empty one, or when memory ran out
// (*ok then cleared).
geom_point* copy_lists__heap(const std::vector<geom_point>& list, bool* ok);

// Gives the empty entry `e` the tool and the three lists, each as both its
// current and its base list, and the shape sizes when given. False when
// memory ran out (what was set stays for the caller to free).
bool copy_lists__fill_entry(copy_entry* e, int tool, const std::vector<geom_point>& points,
                            const std::vector<geom_point>& rects,
                            const std::vector<geom_point>& polys,
                            const std::vector<double>* sizes = nullptr);

// *base becomes a copy of the n entries of `current` (the old base freed;
// null for an empty list). False when memory ran out (*base kept).
bool copy_lists__rebase(geom_point** base, const geom_point* current, int n);
