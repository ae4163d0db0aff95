// The items of a measurement's group with the quantities of one of its
// shapes alone and each item's share of that shape: the list the context
// menu and the Item Status window show for a right-clicked shape.
#pragma once

#include "core/records/vector_saved.h"

enum { SHAPE_SHARE_TEXT_SIZE = 11 };

// One item of the list: a copy of the group's item whose quantity text
// holds the shape's part, and the item's share of the shape.
struct shape_item {
    measure_item item;
    char share_text[SHAPE_SHARE_TEXT_SIZE]; // the percent as "%d"; empty without a share
};

// The items of measurement m's group, in the group's item order, with the
// quantities of the shape that starts at point `shape_start` and spans
// `shape_length` entries (a corner pair, a run with its end marker, or one
// count point; as the measurement pick reports it). The shape counts at
// 100 percent; Rectangle and Polygon measurements subtract all their
// deductions. A store read from a scope file keeps the whole group's
// quantities. *count is set (0 on failure). Null when the group has no
// items, the shape lies outside the point list, a copy or a sum failed, or
// memory ran out; the caller frees the array with free().
shape_item* meas_export__shape_items(const vector_saved* store, int m, int shape_start,
                                     int shape_length, int* count);
