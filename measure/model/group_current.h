// Which group of the current phase store is the current one: setting it,
// fitting it to the sheet shown, choosing one after a deletion, and
// stepping to the previous or next group of a sheet.
//
// Every function works on the store of the current phase and does nothing
// (or gives -1) when there is none.
#pragma once

#include "core/records/vector.h"

struct session_info;

// Makes group n current. An index at or beyond the group count leaves no
// group current and clears the undo list; otherwise the undo list is
// cleared when n is -1 or differs from the group that was current.
void group__set_current(vector* v, int n);

// Fits the current group to the sheet shown when measuring starts: outside
// basic mode, when groups exist and none is current, the last group when it
// is on the sheet and new, else the first group on the sheet (none when
// the sheet has none); in basic mode, no group in temporary mode, else the
// first group on the sheet when none is current. Writes trace lines to the
// session's log.
void group__check(session_info* s, int sheet_id, vector* v);

// After group n was deleted: the first group at n or later on the sheet,
// else the last one before n on the sheet, else none, made current.
void group__select_after_delete(int sheet_id, vector* v, int n);

// The last group before / the first group after the current one that lies
// on the sheet; -1 when none.
int group__prev_on_sheet(const vector* v, int sheet_id);
int group__next_on_sheet(const vector* v, int sheet_id);
