// Short facts and texts about a group of the current phase store, for the
// Item Creator, the Review window and the context menu: the summary text
// ("2 Areas, 1 Line"), its first tool, its item count, whether it counts
// symbols, and the description of its only item.
#pragma once

#include "core/records/vector.h"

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
