// The rows of a sheet's legend: one per group that has measurements on the
// sheet, with its swatch kind, colour and text, in the order the legend
// shows them. Read by the legend painter and the legend-row pick.
#pragma once

#include "core/records/vector_saved.h"

enum { LEGEND_TEXT_SIZE = 208 };

// One row of a legend.
struct legend_line {
    int symbol_id;    // the group's symbol when it has count measurements on the sheet, else -1
    int area_flag;    // 1: no count measurements but area measurements, else 0
    int sequence;     // running group count on the sheet; orders equal texts
    int group_index;  // index of the group in the store
    int r, g, b;      // the group's colour
    char text[LEGEND_TEXT_SIZE];
};

// Orders two rows: texts compared ignoring ASCII case, equal texts by
// sequence, lower first. Never 0 for two different rows. qsort form.
int legend__compare_lines(const void* a, const void* b);

// A new array of the rows of the sheet's legend, sorted, with *count set
// (0 when null is returned). Text: the group's work type; without one,
// the description of the group's only item (over 50 bytes: the first 49
// and "..."; empty: the item number), or "<#%d undefined Work Type>" with
// the group index + 1 when the group has no item or several. Null when
// the sheet id is -1, the sheet has no legend, it has no rows, a record
// cannot be read or memory ran out. The caller frees the array with
// free().
legend_line* legend__collect_lines(const vector_saved* store, int sheet_id, int* count);
