// The rows of the Item Summary without its window: every item of the
// loaded volume's phase stores gathered into the summary rows of
// session_info, like items combined by the combine-by choice with their
// quantities summed, and the order the sort choice and the zero filters
// give them. The list control shows these rows one for one
// (items_list.h); copying, exporting, numbering and the pricing checks
// read them.
#pragma once

struct frame_info;
struct session_info;
struct summary_row;
struct vector;

// The combine-by choices (ID_item_combineby).
enum items_combine_by {
    ITEMS_FULL_LIST = 0,          // "Full Item List (default)": never combines
    ITEMS_COMBINE_DESC_LOC = 1,   // item number, description, location
    ITEMS_COMBINE_LOC = 2,        // item number, location
    ITEMS_COMBINE_WORK_TYPE = 3,  // item number, work type
    ITEMS_COMBINE_LOC_WORK = 4,   // item number, location, work type
    ITEMS_COMBINE_ITEM_NUM = 5    // item number alone
};

// The sort choices (ID_item_sort).
enum items_sort_by {
    ITEMS_SORT_VISIT = 0,         // "Sheet/Meas.  ": the order the stores are visited in
    ITEMS_SORT_PHASE = 1,
    ITEMS_SORT_LOCATION = 2,
    ITEMS_SORT_WORK_TYPE = 3,
    ITEMS_SORT_ITEM_NUM = 4,
    ITEMS_SORT_DESCRIPTION = 5
};

// Rebuilds session->summary_rows from the stores under the session's
// summary settings and sorts them. Outside temporary measuring the stores
// are visited sheet by sheet of the volume's sheet table, within a sheet
// phase by phase (a phase count of 0 counts as one phase; a phase without
// a store gives nothing), within a phase group by group and item by item
// in store order; in temporary measuring the rows are the temporary items,
// kept ones first, unsorted. *has_unnumbered (may be null) tells whether a
// stored item has a description but no item number. 1 when every record
// was read; 0 when one could not be (or memory ran out): the build then
// stops there and the rows so far stay, in visiting order.
int items__collect_rows(session_info* s, const frame_info* f, const vector* v,
                        bool* has_unnumbered);

// The order of two rows: negative when a goes first, positive when b does,
// 0 when they tie on every key (the sort keeps such rows in the order they
// were built). Zero filters first (full list only), then the keys of the
// sort choice, then sheet, group and item index.
int items_compare(const summary_row* a, const summary_row* b);

// Frees the rows; the count and capacity become 0.
void items__free_rows(session_info* s);

// The quantity text read as its leading decimal number, whatever the
// locale ("-1" gives -1; a text without a number gives 0).
double items__quantity_value(const char* quantity);
