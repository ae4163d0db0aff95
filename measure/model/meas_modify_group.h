// Adding, changing and deleting groups and their items, the group compare
// checksum, and the small counts of groups, items, shapes and annotations
// that the group, item and sheet windows show.
//
// The compare checksum (compare_cksum of a group) is a SHA-256 over the
// group's colour, line width and its variable, symbol, work type and values
// and over its items sorted into a fixed order, so that two groups built
// alike have equal checksums whatever their ids, sheets, locations and item
// order. It is empty while the group is new or has no item.
//
// Operations on `vector` work on the store of the current phase (the
// checksum on a given phase's store) and change nothing when the measuring
// state, its current phase or the stores are missing (0, or -1 where
// stated). The counts on a store take the store itself.
#pragma once

#include "core/records/vector.h"

// Appends a group made from g's sheet_id, units, location, work type, line
// width, colour and symbol (values and line width variable empty, new
// set); the previously current group, when new, is kept. The new group's
// id is last_group_id + 1. Its index; -1 in basic mode, without g, for a
// sheet_id of 0 or less, or when memory ran out.
int meas_modify__add_group(vector* v, const measure_group* g);

// Clears is_new of group n and sets `modified`. 0 in basic mode or when n
// is out of range.
int meas_modify__keep_group(vector* v, int n);

// Copies units, location, work type, colour, line width variable, values,
// symbol, line width, symbol index and flag2 of g into group n (id, sheet,
// is_new and checksum stay), sets `modified` and renews the checksum: its
// result. 0 in basic mode, for n out of range or without g.
int meas_modify__set_group(vector* v, int n, const measure_group* g);

// Deletes group n with its measurements and items; last_group_id becomes
// the highest id left. 0 in basic mode, while measuring, or for n out of
// range.
int meas_modify__delete_group(vector* v, int n);

// Appends an item to the group with group_id: new item id, kind and kind
// name from i, the rest written through vector_saved__update_item; the
// group is kept and its checksum renewed (the result). 0 in basic mode,
// without a group array, when i has neither item number nor description,
// or when no group has that id.
int meas_modify__add_item(vector* v, int group_id, const measure_item* i);

// Deletes item m of group n and its entries in the share lists of the
// group's measurements (a list left empty is released); renews the
// checksum (the result). 0 in basic mode, when n or m is out of range or
// the item is of another group.
int meas_modify__delete_item(vector* v, int n, int m);

// Renews compare_cksum of group n of the store of `phase`; *length (may be
// null) gets the number of bytes hashed, 0 when the checksum is empty. 0
// when the phase's store is missing, n is out of range or the store has no
// groups. update_compare also needs a current phase.
int update_compare(vector* v, int phase, int n, int* length);
int meas_modify__group_cksum(vector* v, int phase, int n, int* length);

// qsort-style order of items for the checksum: item number ignoring case,
// then description, raw units, kind name and units byte-wise, then the
// factors and labour unit ascending (a NaN counts as less), precision,
// round-up, and the values text.
int meas_modify__compare_items(const measure_item* a, const measure_item* b);

// is_new of group n; 0 when out of range.
int meas_modify__group_is_new(const vector* v, int n);

// True when group n is new, or when no measurement and no item has its id;
// 0 when out of range.
int meas_modify__group_is_empty(const vector* v, int n);

// Copies units of group n into dst (cut to dst_size - 1). 0 when out of
// range or without dst.
int meas_modify__group_units(const vector* v, int n, char* dst, int dst_size);

// group_count; 0 without a store.
int vector_saved__group_count(const vector_saved* store);

// Index of the first item with item_id in the current store; -1 when none.
int meas_modify__find_item(const vector* v, int item_id);

// Items with that group_id; -1 without a store.
int meas_modify__group_item_count(const vector_saved* store, int group_id);

// The items of group n and the shapes (count points + area shapes + line
// shapes) of its measurements. 0 when n is out of range or an output is
// missing.
int group__counts(const vector* v, int n, int* items, int* shapes);

// The groups of a sheet, their items, the shapes of the sheet's
// measurements and its annotation records (every revision). 0 without a
// store or an output.
int vector_saved__sheet_counts(const vector_saved* store, int sheet_id, int* groups, int* items,
                               int* shapes, int* annotations);

// The same over the whole store. 0 without a store or an output.
int vector_saved__counts(const vector_saved* store, int* groups, int* items, int* shapes,
                         int* annotations);

// count_points + area_shapes + line_shapes of m; 0 without m.
int measure__shape_total(const measure* m);
