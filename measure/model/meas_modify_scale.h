// Sheet scales, legend boxes and generic descriptions of the measurement
// store, the default scale a sheet gets when its image is first seen, and
// the check and correction made when a sheet image turns out to have
// another DPI than the one its measurements were taken at.
//
// Scale records are looked up by sheet id (the first record wins) and never
// removed: clearing a scale only clears `valid`. Operations work on the
// current phase's store (those with a phase argument on that phase's) and
// change nothing when the measuring state, its current phase or the stores
// are missing (0, or 0.0 for the factor).
#pragma once

#include "core/records/vector.h"

// The first scale record of the sheet in `store`; null when it has none or
// the store is missing. The record stays the store's.
sheet_scale* meas_modify__sheet_scale(const vector_saved* store, int sheet_id);

// Sets the sheet's factor, units (cut to 51 characters), w and h, adding
// its record when it has none. With `valid` the scale becomes valid and the
// store modified (not in basic mode); without, `valid` and `modified` stay.
// 0 for missing or empty units or a factor of 0, NaN or infinity.
int meas_modify__set_scale(vector* v, int sheet_id, double factor, const char* units, int w,
                           int h, bool valid);

// Clears `valid` of the sheet's scale and sets `modified`. 0 in basic mode
// or when the sheet has no record.
int meas_modify__clear_scale(vector* v, int sheet_id);

// Makes sure the sheet has a record and stores `dpi` in it (1 for a dpi of
// 0 or less); a record that is not valid gets the default scale ("Feet",
// factor 1.0 at dpi 1, else 0.083333). Neither `modified` nor basic mode
// matter. 1, or 0 without a store or when memory ran out.
int meas_modify__ensure_scale(vector* v, int sheet_id, int dpi);

// Units, factor and valid flag of the sheet's record (valid or not) in the
// store of `phase`: units copied into dst (cut to dst_size - 1; 0 when the
// sheet has no record), factor 0.0 and flag 0 when it has none.
int meas_modify__scale_units(const vector* v, int phase, int sheet_id, char* dst, int dst_size);
double meas_modify__scale_factor(const vector* v, int phase, int sheet_id);
int meas_modify__scale_is_set(const vector* v, int phase, int sheet_id);

// Sheet pixels per inch of the sheet's scale factor in the store of
// `phase`: the DPI of its record when that is 2 or more; 1 when the sheet
// has no resolution (its factor is units per pixel) or no record.
int meas_modify__factor_dpi(const vector* v, int phase, int sheet_id);

// w and h of the sheet's record in the current store when both are above 0;
// 0 otherwise.
int meas_modify__scale_size(const vector* v, int sheet_id, int* w, int* h);

// Compares the dpi stored for the sheet with `fresh`, the dpi of its image:
// 0 (and a trace line) when a stored dpi above 1 differs by more than 10;
// otherwise records that know no size get w and h. 1 when nothing differed.
// `modified` stays. `log_path` may be null.
int meas_modify__check_dpi(vector* v, int sheet_id, int w, int h, int fresh, const char* log_path);

// Converts the sheet's measurements from old_dpi to new_dpi: the record
// gets new_dpi, w and h; with r = new / old, the line width of the sheet's
// groups, the line thickness and symbol size of its measurements, every
// coordinate of their points and deductions, and the coordinates of the
// sheet's annotations are multiplied by r (truncated toward zero; markers
// and run ends stay), and the measurements' totals are recalculated. 0
// unless both dpis are at least 75 and the sheet's record has old_dpi.
// `modified` stays: the file keeps the old dpi and coordinates until
// something else changes the store.
int meas_modify__rescale_sheet(vector* v, int sheet_id, int old_dpi, int new_dpi, int w, int h);

// Replaces the legend of legend->sheet_id, or appends it; sets `modified`.
// 0 in basic mode, without a legend, or when memory ran out.
int meas_modify__set_legend(vector* v, const sheet_legend* legend);

// Removes the sheet's legend and sets `modified`. 0 in basic mode or when
// the sheet has none.
int meas_modify__delete_legend(vector* v, int sheet_id);

// Sets (desc not empty) or removes (desc empty) the generic description of
// item_num (matched ignoring case); sets `modified` when something changed.
// Basic mode does not prevent it. 1, or 0 without a store, without
// item_num, or when memory ran out.
int meas_modify__set_generic(vector* v, const char* item_num, const char* desc);
