// Keeping a group consistent: its measurements drawn in its style, its new
// flag, its items' raw quantities; the totals of the temporary
// measurements; and which raw kinds a group's items use.
#pragma once

#include "core/records/vector.h"

struct session_info;

// What a group's items use and what the temporary measurements measured.
struct raw_used {
    int measure_count;   // temporary measurements counted
    int count_points;    // count symbols
    int area_shapes;
    int line_shapes;
    double reserved;     // always 0
    double length;       // scale units
    double area;         // square scale units
    char units[VS_UNITS_SIZE]; // the units text of the sheet's scale
    unsigned char area_used;         // an item of kind Area exists
    unsigned char length_used;       // an item of kind Length exists
    unsigned char count_used;        // an item of kind Count exists
    unsigned char area_count_used;   // an item of kind Area Count exists
    unsigned char length_count_used; // an item of kind Length Count exists
};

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
