// The entry controls of a Measure Scale window (the main frame's
// WIN_MeasureScale or the Peek window's copy, passed in): which of them
// show for the system of measure and the sheet's resolution, filling them
// from a sheet's scale or a standard row, the mirrors between paired
// fields, and reading them back into a units name and a factor. Fields are
// always set without a text event, so only the user's typing runs the
// text handlers.
#pragma once

#include "ui/measure/scale_rules.h"

#include <cstdint>

class wxWindow;

// The entry texts the window holds now.
scale_entry_texts scale_controls_texts(wxWindow* window);

// Units (52 bytes) and factor of the window's entries for `system` at the
// sheet's `dpi` (see scale_read_entry).
void scale_controls_read(int system, wxWindow* window, char* units, double* factor, int dpi);

// Arranges the controls for `system`: the radio box (unless `keep_radio`),
// imperial factors converted to Feet (unless `flexible` or already Feet),
// the visibility table, the pixel label and the DPI notice.
void scale_controls_show_system(int system, bool keep_radio, bool has_resolution, bool flexible,
                                double* factor, char* units, wxWindow* window);

// Fills the controls of `system` from a sheet scale; for the metric system
// the unit choice also goes to *metric_unit_index.
void scale_controls_fill(int system, const char* units, double factor, int dpi,
                         int32_t* metric_unit_index, wxWindow* window);

// Fills the fields from standard row `row` of the system's list and
// selects the row unless `row_selected`.
void scale_controls_apply_preset(int system, int row, bool row_selected, wxWindow* window);

// Selects the imperial row the entries match (or none) and renews the
// ratio label.
void scale_controls_sync_imperial(int dpi, wxWindow* window);

// Sets the imperial ratio label (see scale_ratio_label).
void scale_controls_set_ratio_label(const char* units, int dpi, double inches, wxWindow* window);
