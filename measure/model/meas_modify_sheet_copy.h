// Copying the take-off of one sheet onto another sheet (of the same volume
// or of another one), deleting the take-off of a sheet, and switching on
// the item options that the loaded items use. Sheet management runs these
// phase by phase.
#pragma once

#include "core/records/vector.h"

struct session_info;

// Copies sheet a of source's current store into destination's current
// store as sheet b: its scale (when it has a factor), its annotations with
// their revisions (as new annotations of sheet b, revisions renumbered
// from 0), and, when the scale has a factor, its legend, its groups (new
// ids, symbols added to the destination and their ids mapped when the
// stores differ), their measurements with deductions and totals (no
// shares), and their items with their generic descriptions. source and
// destination may be the same state. 1 on success; 0 when a state or store
// is missing or a step failed, leaving in the destination what was copied
// so far. `s` serves the trace log and may be null.
int meas_modify__copy_sheet(session_info* s, vector* source, int a, vector* destination, int b);

// Deletes the sheet's groups (with their measurements and items), its
// legend and, outside basic mode, all its annotation records, and clears
// its scale. 0 at once when a group cannot be deleted (while measuring, in
// basic mode) or without a store.
int meas_modify__delete_sheet(vector* v, int sheet_id);

// Switches on show_areas_count of the session when an item of any phase
// store (the session's phase count, at least 1) has the kind "Area Count"
// or "Length Count", and show_addend when one has an addend or an addend
// variable. Options already on stay on.
void meas_modify__scan_item_options(session_info* s, vector* v);
