// Changing measurements that are already stored: deleting a whole
// measurement, one of its shapes or one of its deductions, isolating a
// shape into a measurement of its own, moving a group's measurements to the
// back of the drawing order, and overwriting a measurement's style.
//
// Point lists stay in the form of their tool, a measurement with shares
// keeps one share entry per shape, and totals are recalculated where shapes
// change. Shapes are numbered as in measure_shapes.h, so that the share
// entry removed is always that of the shape removed. Deleting and moving
// change the indexes of later measurements; isolating only appends.
//
// Every operation works on the store of the current phase and changes
// nothing when the measuring state, its current phase or the stores are
// missing, or in basic mode (0; -1 for meas_modify__isolate_single).
#pragma once

#include "core/records/vector.h"

struct session_info;

// Deletes measurement n, which must belong to group g, with everything it
// owns; later records move down; sets `modified`. 0 when g or n is out of
// range or the measurement belongs to another group.
int meas_modify__delete_measure(vector* v, int g, int n);

// Deletes the shape of measurement n that holds point index p, and its
// share entry; when no shape is left, the measurement, and then the group
// *g when that left it empty (no group is current then, and *g becomes
// -1). Totals are recalculated and `modified` set (also when the
// recalculation fails, as the points have changed). `s` serves the trace
// log only and may be null. 1 on success; 0 when *g or n is out of range,
// the measurement is not of group *g, or a step failed.
int meas_modify__delete_single(session_info* s, vector* v, int* g, int n, int p);

// Moves the shape of measurement n that holds point index p (Rectangle and
// Polygon measurements of two shapes or more) into a new measurement
// appended at the end, with its share list and the measurement's style;
// both are recalculated and `modified` set. The new index, or -1 with
// nothing changed when the shape cannot be isolated, and -1 after the
// change when a recalculation fails. `log_path` may be null.
int meas_modify__isolate_single(const char* log_path, vector* v, int n, int p);

// Deletes the deduction rectangle (polygon false) or deduction polygon
// (polygon true) of measurement n that holds point index p of its
// deduction array; recalculates and sets `modified`. Does not need the
// measuring flag. 0 when n is out of range or the recalculation fails (the
// deduction is gone then, and the store marked modified).
int meas_modify__delete_deduct(const char* log_path, vector* v, int n, bool polygon, int p);

// Reorders the measurements: those of group_id first, then all others,
// each in their order; sets `modified`. 0 when the store has no
// measurements or no groups, or memory ran out.
int meas_modify__move_to_back(const char* log_path, vector* v, int group_id);

// Copies scale, line_thickness, symbol_size, color, line_width, symbol_id
// and symbol_index of `m` into measurement n of group g; sets `modified`.
// 0 when g or n is out of range, m is missing or the measurement is of
// another group.
int meas_modify__set_measure_style(vector* v, int g, int n, const measure* m);
