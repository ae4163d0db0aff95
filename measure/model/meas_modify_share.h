// Setting the share with which one shape of a measurement counts toward an
// item of its group. A measurement's share array has one entry per shape
// (numbered as in measure_shapes.h); a shape's list, once made, holds one
// entry per item of the group in store order, percent 0 for items the
// shape does not count for.
#pragma once

#include "core/records/vector.h"

// Sets the percent with which the shape of measurement n that starts at
// point index p counts for item_id, bringing the share array to one entry
// per shape and the shape's list to one entry per group item first, then
// recalculates the group's items and sets `modified`. 1 on success; 0 in
// basic mode, without a store, for n out of range, p negative or not the
// first point of a shape, an item of another group, or when memory ran out.
int meas_modify__set_shape_share(vector* v, int item_id, int percent, int n, int p);
