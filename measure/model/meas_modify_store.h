// Finding the store a modification works on, and the small record chores
// that several modifications share (releasing a measurement's arrays,
// growing a point list, telling markers from points).
//
// Every modification takes the measuring state and works on the store of
// its current phase; it first asks meas_modify__current_store, and changes
// nothing when that gives null.
#pragma once

#include "core/records/vector.h"
#include "core/records/vector_saved.h"

// The store of the current phase: null when `v` is missing, current_phase
// is negative, or the first phase's store or the current one is missing.
vector_saved* meas_modify__current_store(const vector* v);

// The store of phase `phase`: null when `v` is missing, phase is negative,
// or the first phase's store or that phase's store is missing. The current
// phase is not looked at; callers that need one ask for the current store
// as well.
vector_saved* meas_modify__phase_store(const vector* v, int phase);

// The measurement in progress of the current store (its in_progress names
// the last record and the state is measuring), with the store in *store
// when wanted; null when there is none.
saved_measure* meas_modify__progress_record(const vector* v, vector_saved** store = nullptr);

// True for a shape end (-1,-1), a count rotation marker (-1, a) and a count
// flag marker (-2, c): the entries of a point list that are no points.
bool meas_modify__is_marker(geom_point p);

// True for the end of a run, (-1,-1).
bool meas_modify__is_end(geom_point p);

// Frees the point, deduction and share arrays of a stored measurement and
// sets their pointers to null and their counts to 0. Null is ignored.
void meas_modify__free_measure_arrays(saved_measure* m);

// Frees the share lists of a measurement and its share array (null, count
// 0).
void meas_modify__free_shape_shares(saved_measure* m);

// Appends one point to a stored measurement, growing its array by the
// growable-array rule. Only point_count changes. 1, or 0 when memory ran
// out.
int meas_modify__append_point(saved_measure* m, geom_point p);

// Removes measurement n from the store after freeing what it owns; later
// records move down. Requires 0 <= n < measure_count.
void meas_modify__remove_measure(vector_saved* store, int n);

// A new heap copy of `count` points; null when count is 0 or below or memory
// ran out (*failed is then set for the latter when given).
geom_point* meas_modify__copy_points(const geom_point* points, int count, bool* failed);

// Copies the drawing style (line thickness, symbol size, colour, line
// width, symbol id and index) from one measurement record to another; the
// two may be a stored record or an engine copy.
template <class To, class From> void meas_modify__copy_style(To* to, const From* from)
{
    to->line_thickness = from->line_thickness;
    to->symbol_size = from->symbol_size;
    to->color = from->color;
    to->line_width = from->line_width;
    to->symbol_id = from->symbol_id;
    to->symbol_index = from->symbol_index;
}
