// Short facts and texts about a group of the current phase store, for the
// Item Creator, the Review window and the context menu: the summary text
// ("2 Areas, 1 Line"), its first tool, its item count, whether it counts
// symbols, and the description of its only item.
#pragma once

#include "core/records/vector.h"

// The facts of one group of a sheet, gathered for all the sheet's groups
// in one pass over the store (a sheet may hold a thousand groups).
struct group_sheet_facts {
    int group_index;     // index of the group in the store
    int areas;           // area shapes of its measurements
    int lines;           // line shapes
    int symbols;         // count points
    int measures;        // its measurements
    int items;           // its items
    int undefined_items; // items whose quantity text is exactly "-1"
    int zero_items;      // items whose quantity text is exactly "0"
    bool count_content;  // a Count item or a measurement with count points (not for new groups)
};

// A new array (the caller frees it with free()) of the facts of every group
// whose sheet is `sheet_id`, in store order; *count is set in any case.
// Null when there are none, there is no store or memory ran out.
group_sheet_facts* group__sheet_facts(const vector* v, int sheet_id, int* count);

// The summary text of a group from its counts, by the rule of
// group__summary_text ("New" when `is_new`).
void group__summary_from_counts(bool is_new, int areas, int lines, int symbols, int items,
                                char* out, int size);

// Writes the summary of group n into `out` (size bytes): "Temporary" (in
// temporary mode, not cleared) or "None" for n = -1; "New" for a new
// group; "Empty" when no measurement of the group has a shape; else its
// shape counts joined by ", " ("%d Area", "%d Line", "%d Sym", each with
// an "s" above 1). A group with items adds ", %d Item" ("s" above 1). An
// empty text when there is no store or n is out of range.
void group__summary_text(const vector* v, int n, char* out, int size);

// The tool of the first measurement of group n; 0 when it has none, is new
// or n is out of range.
int group__first_tool(const vector* v, int n);

// The number of items of group n; 0 when it is new or n is out of range.
int group__item_count(const vector* v, int n);

// True when group n is not new and has an item of kind Count or a
// measurement with count points.
bool group__has_count_content(const vector* v, int n);

// Writes into `out` (size bytes) the expanded description of the only item
// of the group with `group_id` (its item number when the description is
// empty); a description over 50 bytes is cut to 48 and "..." when the
// buffer holds more than 51. Empty when the group has no item or several.
void group__single_item_desc(const vector* v, int group_id, char* out, int size);
