// Replacing a finished measurement's geometry as a whole (edit and move
// modes) and the edit undo stack of the measuring state, from which the
// edit tool's undo restores earlier geometries one step at a time.
//
// The stack (vector::edit_undo) is one block of VECTOR_EDIT_UNDO_MAX
// entries made on the first push; entries own their arrays while on it.
// It refers to measurements by index, so the engine releases it before
// anything reorders or deletes measurements.
#pragma once

#include "core/records/vector.h"

// Replaces points, deduction rectangles and deduction polygons of
// measurement n by copies of m's (point_count = points_saved = m's point
// count, open_shape_points 0). With `push` the old arrays go onto the edit
// undo stack (released instead when it is full); without, they are freed.
// Totals and shares are left to the caller. Sets `modified`. 0 with nothing
// changed when n is out of range, m is missing, its sheet, group or tool
// differ from the record's, in basic mode, or when memory ran out.
int meas_modify__replace_points(vector* v, int n, const measure* m, bool push);

// Pops the newest saved geometry. When it belongs to `sheet_id` and its
// measurement still has the saved sheet, group and tool, gives that
// measurement the saved arrays, sets `modified`, reports the group id and
// index and returns 1. Otherwise the whole stack is released and 0
// returned. 0 with the stack untouched when an output is missing, in basic
// mode, without measurements, or with an absent or empty stack.
int meas_modify__undo_edit(vector* v, int sheet_id, int* group_id, int* measure_index);

// Releases every entry's arrays and the stack itself (edit_undo null,
// capacity and count 0). Nothing happens without a stack.
void meas_modify__free_edit_undo(vector* v);
