// The quantities of a measurement computed from its points: length of its
// lines, perimeter of its rectangles and polygons (deductions included),
// area less deductions, and the counts of symbols, area shapes and line
// shapes. All amounts are in sheet pixels; converting them into the units
// of a scale is the caller's business.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/vector_saved.h"

// Sets every total of `m` to zero: length, perimeter, area, share_count,
// count_points, area_shapes and line_shapes.
void geom_measure_reset(measure* m);

// Adds one shape of `n` points (a run without its (-1,-1) end) to the
// totals of `m` by its tool: tools 1 to 4 add the perimeter of the closed
// outline, tools 1 and 2 also the area (subtracted when `deduct` is set;
// a deduction still adds its perimeter), tool 5 the length of the open
// line; other tools add nothing. A percent below 100 scales the added
// amounts by percent / 100. False, with nothing more added, when a sum
// stops being a finite number.
bool geom_measure_add_shape(const geom_point* points, int n, measure* m, int percent,
                            bool deduct);

// geom_measure_add_shape on the rectangle with corners a and b, taken as
// (a.x, a.y), (a.x, b.y), (b.x, b.y), (b.x, a.y).
bool geom_measure_add_rect(geom_point a, geom_point b, measure* m, int percent, bool deduct);

// Subtracts the deductions of `m` at `percent`: each corner pair of
// deduct_rects as a rectangle and each run of deduct_polys ended by (-1,-1)
// of more than 2 points, each with the deduct flag (area subtracted,
// perimeter added). Nothing when `m` has no points. False when a sum
// stopped being a finite number.
bool geom_measure_add_deductions(measure* m, int percent);

// Recomputes every total of `m` from its points, every shape at 100
// percent: corner pairs of rectangles, runs ended by (-1,-1) of more than
// 2 points (polygons) or 1 point (lines), count points; for Rectangle and
// Polygon the deductions are subtracted. A final run without its end is
// not counted. False when a sum stopped being a finite number.
bool geom_measure_calculate(measure* m);
