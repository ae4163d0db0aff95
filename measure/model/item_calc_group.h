// Group totals, recalculation of a group's items and copies of item
// records: the raw totals of a group (whole, or counted for one item
// through the per-shape item shares), each item's raw quantity, quantity
// and percent done written back into the store, each item's share of one
// measurement, and copies of items.
//
// Plain functions over the measurement store's records; no state. Only
// item_calc_group_items allocates.
#pragma once

#include "core/records/vector_saved.h"

// The raw totals of a group, or of the share of a group that counts for
// one item. Lengths and areas are in the units of the sheet scale.
struct group_totals {
    int measure_count;     // measurements of the group
    int count_points;      // group totals only; 0 in item totals
    int area_shapes;
    int line_shapes;
    double weighted_count; // item totals only: count points weighted by shares
    double length;         // length units: lines plus perimeters
    double area;           // square units, plus width x length of lines with a width
    char units[VS_UNITS_SIZE]; // the group's units text
};

// For each of `count` item copies, writes into its quantity text the part
// of its quantity that measurement `m` (with its totals) adds, on a sheet
// of `dpi` pixels per inch (item_calc_item_share with the item's raw
// quantity as the whole). Items of no known kind are left as they are. The
// store is not touched.
void item_calc_items_share(measure_item* items, int count, const measure* m, int dpi);

// The number of measurements of group n (0 on failure); fills `totals`
// when given (reset first, the group's units copied).
int item_calc_group_totals(const vector_saved* store, int n, group_totals* totals);

// As item_calc_group_totals, but counting each shape with the share with
// which it counts for `item_id`; `totals` must be given. 0 on failure.
int item_calc_item_totals(const vector_saved* store, int n, int item_id, group_totals* totals);

// Recomputes raw quantity, completed raw quantity, quantity and percent
// done of every item of group n and writes each back into the store. An
// item the store refuses (one with neither item number nor description)
// is skipped and the items after it are still recalculated. When a total
// of the group cannot be worked out (a measurement cannot be read), no item
// of the group is written and all of them count as skipped, so partial
// totals never reach the store. Returns the number of items skipped, 0
// when all were written; -1 when n names no group.
int item_calc_group_recalculate(vector_saved* store, int n);

// item_calc_group_recalculate for every group of the store, reading the
// measurements once for all groups. Returns the number of items skipped.
int item_calc_store_recalculate(vector_saved* store);

// item_calc_store_recalculate for a store just filled by the file's reader,
// whose texts all have zero bytes after their ends: to the same items,
// each worked out in place instead of through a copy.
int item_calc_store_recalculate_as_read(vector_saved* store);

// A new array of copies of group n's items (with `area_length_only`, only
// items of kind Area or Length), in store order; *count is set in any
// case. Each copy holds the item id, kind, raw and completed raw quantity,
// factors, precision, round-up, kind name, variable texts, values,
// item number, descriptions, units, quantity and percent done; all else is
// zero. Null when there are none or on failure. The caller frees the array
// with free().
measure_item* item_calc_group_items(const vector_saved* store, int n, int area_length_only,
                                    int* count);

// Copies the formula and presentation fields of `source` into
// `destination` and empties its two comparison checksums; the
// destination keeps its entry id, global flag, item id, completed raw
// quantity, values text, tags and percent-done text.
void item_calc_copy_item(measure_item* destination, const measure_item* source);
