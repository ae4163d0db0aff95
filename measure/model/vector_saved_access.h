// Read-side operations of the measurement store: counts, fields by index,
// look-ups by id, copies handed to other modules, the one-item update, and
// creating and releasing a store.
//
// A missing store or record argument never crashes: counts give 0,
// look-ups -1, copies false. Look-ups are linear scans in array order and
// the first match wins. Stores are used on the GUI thread only.
#pragma once

#include "core/records/vector_saved.h"

// A new empty store for a volume: zeroed, in_progress -1, next_item_id 1.
// Null when memory ran out. Released with vector_saved__free.
vector_saved* vector_saved__new(int volume_id);

// Frees a store and everything it owns; a null store is ignored.
void vector_saved__free(vector_saved* store);

// Frees what one annotation record owns (text, points, links) and zeroes
// the record; a null record is ignored.
void vector_saved__free_annot_record(saved_annot* a);

// Counts; 0 without a store (symbol count: -1 without a store).
int vector_saved__is_scope(const vector_saved* store);
int vector_saved__measure_count(const vector_saved* store);
int vector_saved__item_count(const vector_saved* store);
int vector_saved__symbol_count(const vector_saved* store);
int vector_saved__annot_count(const vector_saved* store); // every revision counts

// Fields of record n; -1 when n is out of range or there is no store.
int vector_saved__group_id(const vector_saved* store, int n);
int vector_saved__group_sheet_id(const vector_saved* store, int n);
int vector_saved__item_group_id(const vector_saved* store, int n);
int vector_saved__measure_group_id(const vector_saved* store, int n);
int vector_saved__measure_sheet_id(const vector_saved* store, int n);
int vector_saved__annot_sheet_id(const vector_saved* store, int n);
// symbol_id of symbol n; 0 (not -1) when out of range or without a store.
int vector_saved__symbol_id(const vector_saved* store, int n);
// 1 area (Rectangle, Polygon), 2 line (RectangleLine, PolygonLine, Line),
// 3 count; 0 for another tool, out of range or without a store.
int vector_saved__measure_kind(const vector_saved* store, int n);

// Index of the first group with that id (any id); -1 when none.
int vector_saved__lookup_group(const vector_saved* store, int group_id);
// The same for ids above 0; -1 for ids of 0 or less.
int vector_saved__find_group(const vector_saved* store, int group_id);
// -1 without a store or symbols; 0 for symbol id 0; else the index of the
// first symbol with that id, -1 when none.
int vector_saved__symbol_index(const vector_saved* store, int symbol_id);

// Whole-record copies of group, item or symbol n into `out`. 1, or 0 when
// an argument is missing or n is out of range.
int vector_saved__get_group(const vector_saved* store, int n, measure_group* out);
int vector_saved__get_item(const vector_saved* store, int n, measure_item* out);
int vector_saved__get_symbol(const vector_saved* store, int n, symbol_def* out);

// The first legend of a sheet into `out` (which may be null). 1, or 0 when
// the sheet has none or there is no store.
int vector_saved__get_legend(const vector_saved* store, int sheet_id, sheet_legend* out);

// Sets *dpi to -1 and, when both w and h are given, *w and *h to 0; then
// gives the dpi (and size) of the first scale record of the sheet, valid or
// not. 1 when found; 0 without a store, without `dpi` or without a record.
int vector_saved__scale_dpi(const vector_saved* store, int sheet_id, int* dpi, int* w, int* h);

// The plain fields of measurement n into a zeroed `out`: the three point
// arrays stay null while their counts are copied. 1, or 0 on a missing
// argument or an index out of range. Nothing to free.
int vector_saved__get_measure(const vector_saved* store, int n, measure* out);

// Zeroes `out` and copies every plain field of `record`; when `deep`, also
// duplicates points, deduct_rects and deduct_polys (each only when its
// count is not 0 and the array exists). 1, or 0 on a missing argument or a
// failed allocation; the caller then releases `out` with
// vector_saved__free_measure_copy.
int vector_saved__copy_measure(bool deep, measure* out, const saved_measure* record);

// A deep copy of measurement n (see vector_saved__copy_measure). The caller
// releases it with vector_saved__free_measure_copy, also after a failure.
int vector_saved__get_measure_copy(const vector_saved* store, int n, measure* out);

// Frees a deep copy's three arrays, sets them to null and zeroes
// point_count, points_saved, open_shape_points and the two deduction
// counts. A null copy is ignored.
void vector_saved__free_measure_copy(measure* m);

// The plain fields of annotation record n into a zeroed `out`: no text,
// points or URLs, point_count 0, stored_point_count the record's point
// count, ref_url_count copied, caret -1. 1, or 0 on a missing argument or
// an index out of range. Nothing to free.
int vector_saved__peek_annot(const vector_saved* store, int n, annot* out);

// As the peek, plus duplicates of the text, the point array (point_count =
// stored_point_count) and the URL array. 1, or 0 on a missing argument, an
// index out of range or a failed allocation. The caller releases `out` with
// vector_saved__free_annot, also after a failure.
int vector_saved__copy_annot(const vector_saved* store, int n, annot* out);
int vector_saved__get_annot(const vector_saved* store, int n, annot* out);

// Frees a working copy's text, both point arrays and the URL array, sets
// them to null and zeroes text_capacity and the two point counts. A null
// copy is ignored.
void vector_saved__free_annot(annot* a);

// Walks the annotation records in order; for each on the sheet (every
// sheet when sheet_id is -1) releases `out` and deep-copies the record into
// it; 1 at the first with annot_id and rev. `out` is zeroed or a copy from
// an earlier call, which is released first (without a store it is only
// zeroed). On 0, `out` holds the last record this call copied (or zeros)
// and the caller still releases it.
int vector_saved__find_annot_rev(const vector_saved* store, int sheet_id, int annot_id, int rev,
                                 annot* out);

// Empties `dst` and copies into it (cut to dst_size - 1 bytes) the desc of
// the first generic description whose item number equals `item_num`
// ignoring case. 1 whenever a store is given, matched or not; 0 without.
int vector_saved__generic_desc(const vector_saved* store, const char* item_num, char* dst,
                               int dst_size);

// Overwrites item m, which must belong to group n, from `in` and sets
// `modified`. Written: raw_kind, raw_what, raw_quantity, the five factors
// with their variable texts, labor_unit, values, precision, round_up,
// raw_units, item_num, description, expanded_description, var_desc,
// units, quantity and percent_done; ids, selected_raw, line width and the
// library fields stay. 0 without writing when n or m is out of range, the
// item belongs to another group, or `in` has neither item number nor
// description.
int vector_saved__update_item(vector_saved* store, int n, int m, const measure_item* in);
// vector_saved__update_item without setting `modified`: for writers of
// several groups' items at once, each touching only its own items, that
// set the flag themselves afterwards.
int vector_saved__write_item(vector_saved* store, int n, int m, const measure_item* in);
// Whether vector_saved__write_item would write `in` as item m of group n
// (the range, the group and the number or description it checks).
bool vector_saved__item_writable(const vector_saved* store, int n, int m, const measure_item* in);

// The two mirror flags of a count flag marker: 1 -> (1,0), 2 -> (0,1),
// 3 -> (1,1), anything else (0,0). Either output may be null.
void vector_saved__split_point_code(int code, int* first, int* second);

// Steps *cursor (start with -1) to the next group of the sheet that has
// measurements. Scanning a group's measurements in order, a Count
// measurement sets *has_count and ends the scan; a Rectangle or Polygon
// seen before it sets *has_area. *group_counter is reset when *cursor is
// -1 and grows by one for every group of the sheet visited. 1 with the
// group found; 0 at the end, on a missing argument or a cursor below -1 or
// not below the group count.
int vector_saved__next_sheet_group(const vector_saved* store, int sheet_id, int* has_count,
                                   int* has_area, int* group_counter, int* cursor);
