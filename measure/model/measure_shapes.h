// Shapes of a stored measurement, their item shares and the quantities
// computed from them: how shapes are numbered, which share a shape or a
// point has for an item, the totals of a measurement counted for one item,
// what one selected shape adds to a list of items, and recomputing a
// stored measurement's totals.
//
// Shapes are numbered from 0 in point order: each corner pair of a
// Rectangle or RectangleLine; each run ended by (-1,-1) of more than 2
// points (Polygon, PolygonLine) or more than 1 point (Line); each count
// point of a Count measurement (markers are no shapes). Shorter runs and a
// final run without its end take no number, here and in the share list.
#pragma once

#include "core/records/vector_saved.h"

// Number of shapes of measurement n; -1 without a store or when n is
// negative or above the measurement count. n may equal the count only
// while the reader fills that slot, which it has reserved.
int mea_read__shape_count(const vector_saved* store, int n);
// Number of shapes of one measurement record, in or out of a store.
int mea_read__record_shape_count(const saved_measure* record);

// The next shape of a point list at or after *cursor (start with 0): its
// first index into *start, its point count without the run's end into *n
// and the index of its last entry (a run's end) into *last; *cursor moves
// past it. 1, or 0 when no shape is left. Every function that numbers
// shapes walks them with this, so that numbers agree everywhere.
int mea_read__next_shape(int tool, const geom_point* points, int count, int* cursor, int* start,
                         int* n, int* last);

// The number of the shape that holds point index p (either corner of a
// pair, any point of a run or its end, a count point), with its first and
// last index when wanted; -1 when p lies in no shape.
int mea_read__shape_of_point(int tool, const geom_point* points, int count, int p, int* start,
                             int* last);

// The percent with which shape s of measurement m counts for `item_id`; 0
// when the measurement has no shares, s is not below its shape count, the
// item is not listed, or m is out of range; -1 for s = -1.
int vector_saved__shape_share(const vector_saved* store, int m, int s, int item_id);

// The share for `item_id` of the shape that holds point index p of
// measurement m (a rectangle by its first corner only; a run by every
// index, its end included); -1 when p belongs to no shape or m is out of
// range; 0 when the measurement has no shares.
int vector_saved__point_item_share(const vector_saved* store, int item_id, int m, int p);

// Replaces the totals of `work`, a deep copy of measurement m, by those
// counted for `item_id`: each shape weighted by its share (shapes without
// one add nothing), count points as fractions in share_count, and for
// Rectangle and Polygon the deductions subtracted at the share of the last
// shape when that is above 0. 1 on success (totals zero when no shape
// counts for the item); 0 without a store or `work`, for m out of range, or
// when a total stopped being a finite number.
int vector_saved__measure_quantity_for_item(const vector_saved* store, int item_id, int m,
                                            measure* work);

// Adds shape s of measurement m (the `n_points` points of `points` from
// `start`; a deduction when `deduct` is set), with each item's share of
// that shape, to the selected_raw of `n_items` item copies, in the units of
// the item's kind (the sheet's dpi from its first scale record, tool and
// scale from `meas`). 1 on success; 0 without a store, for m out of range
// or when a total stopped being a finite number.
int vector_saved__add_shape_to_items(const vector_saved* store, measure_item* items, int n_items,
                                     int s, int m, const measure* meas, const geom_point* points,
                                     int start, int n_points, bool deduct);

// Recomputes length, perimeter, area, count_points, area_shapes and
// line_shapes of a stored measurement in place, every shape at 100 percent
// with the deductions subtracted, and refreshes the record's pick box
// (meas_hit__measure_box_update). 1, or 0 when a sum failed (the record
// then keeps its totals).
int mea_read__calculate_measure(saved_measure* record);
