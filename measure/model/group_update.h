// Keeping a group consistent: its measurements drawn in its style, its new
// flag, its items' raw quantities; the totals of the temporary
// measurements; and which raw kinds a group's items use.
#pragma once

#include "core/records/raw_used.h"
#include "core/records/vector.h"

struct session_info;

// Gives measurement m the colour, line width and symbol of group n where
// they differ and writes its style back. True when something changed and
// was written; false when nothing differed or a record could not be read.
bool group__apply_style_to_measure(vector* v, int n, int m);

// Pushes group n's style to its measurements, clears its new flag once it
// differs from a fresh group (line width, work type, line-width variable,
// colour other than the temporary colour, a symbol), and recalculates its
// items. Nothing for n = -1.
void group__update(session_info* s, int sheet_id, vector* v, int n);

// Recalculates the raw quantities of group n's items; with n < 0 in
// temporary mode, those of the temporary items from the temporary totals.
void group__recalc_items(int sheet_id, vector* v, int n);

// Fills `out` (may be null) with the totals of the temporary measurements
// in the units of the sheet's scale (amounts 0 outside temporary mode) and
// returns their number (0 outside temporary mode). A temporary measurement
// without a usable scale or sheet DPI adds its counts but no amounts.
int group__temp_raw_totals(int sheet_id, vector* v, raw_used* out);

// Clears the five kind flags of `out` and sets those of the kinds that
// group n's items use; nothing more in temporary mode or for n = -1.
// Writes trace lines to the session's log.
void get_raw_used(session_info* s, vector* v, int n, raw_used* out);
