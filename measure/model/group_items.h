// Adding items to a group under the limit of 100 items a group, and the
// temporary item lists that basic mode and temporary measuring keep in the
// measuring state instead of the store.
#pragma once

#include "core/records/vector.h"

class wxWindow;
struct session_info;

enum { GROUP_ITEM_LIMIT = 100 };

// True when the current group may take one more item: always in the
// session's basic mode; else when it has fewer than 100 items. At the
// limit "The maximum Items already exists." is shown (caption "Kendavor",
// modal to `parent`) and the result is false; also false without a
// current group.
bool group__check_item_limit(session_info* s, vector* v, wxWindow* parent);

// Adds `item` to group n. In the measuring state's basic mode a copy goes
// to the temporary items instead (true unless memory ran out). Otherwise
// false for n = -1 or at the item limit (with its message); the item's
// expanded description is filled from its values text, the item stored in
// the group and the group's sheet legend refreshed; false when the store
// refused it.
bool group__add_item(session_info* s, vector* v, int n, measure_item* item, wxWindow* parent);

// Appends copies of all temporary items to the kept list and empties the
// temporary list (its storage stays). Items that do not fit when memory
// runs out stay in the temporary list.
void group__commit_temp_items(vector* v);

// Frees both temporary item lists; counts and capacities become 0.
void group__free_temp_items(vector* v);
