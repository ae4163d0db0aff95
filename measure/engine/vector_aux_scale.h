// The fixed tables behind sheet scales and units and the small services
// around them: imperial and metric presets, units per inch, finding the
// preset of a stored scale within a tolerance, formatting scale numbers,
// one-line scale descriptions, whether the scales on a sheet differ,
// taking over the scale all other phases agree on, and the account's own
// unit labels. Texts are written into caller buffers with their sizes and
// cut when they do not fit.
#pragma once

#include "core/records/vector.h"

class wxFrame;
struct frame_info;
struct session_info;
struct view;

enum { VECTOR_IMPERIAL_PRESETS = 30, VECTOR_METRIC_PRESETS = 17 };

// Units per inch of "Millimeters", "Centimeters", "Meters", "Inches",
// "Feet" (exact names); -1 for any other text.
double vector_aux__units_per_inch(const char* units);

// The metric units choice `index` 0..3 (Centimeters, Meters, Inches,
// Feet): its name into `units` (when given) and its units per inch. Other
// indexes write nothing.
void vector_aux__unit_by_index(int index, char* units, int size, double* per_inch);

// Imperial preset `index` 0..29: "Feet" always into units (52), the inches
// per foot text (localized) into inches (10) and the ratio into ratio (10);
// other indexes leave the two texts unchanged.
void vector_aux__imperial_preset(int index, char* units, char* inches, char* ratio);

// Metric preset `index` 0..16: its ratio denominator into buffer (10),
// localized; other indexes leave it unchanged.
void vector_aux__metric_preset(int index, char* buffer);

// The preset index of a scale (unit system 1 imperial, 2 metric); -1 when
// none matches.
int vector_aux__preset_index(int unit_system, const char* units, double factor);

// Formats a positive scale number: precision 1..98 fixes the decimals, any
// other chooses them; trailing zeros and a leading "0" go; localized.
void vector_aux__format_number(double value, char* buffer, int size, int precision);

// The reciprocal of the number in `text` at automatic precision; an
// unparsable text leaves the buffer empty.
void vector_aux__reciprocal_text(const char* text, char* buffer, int size);

// Replaces the first '.' by ',' when the C library's locale reads "0.1" as
// no positive number (a decimal-comma locale).
void vector_aux__localize_decimal(char* text);

// One line describing the scale of the view's sheet (index -1) or of
// measurement `index`; the buffer stays unchanged when there is nothing to
// describe (callers pass 201 characters).
void vector_aux__describe_scale(const view* w, const vector* v, int index, char* buffer, int size);

// The scale of the view's sheet as status field 1 shows it: its
// description (as vector_aux__describe_scale) once the scale is set, else
// "Scale Not Set" (translated). A sheet without a set scale still holds the
// default that the scale window starts from, 12 inches to the foot, which
// would read like a real scale. Empty without a loaded store.
void vector_aux__scale_status(const view* w, const vector* v, char* buffer, int size);

// Whether the groups or measurements on the view's sheet disagree on units
// or scale, or one of them has none.
bool vector_aux__sheet_scales_differ(const view* w, const vector* v);

// Gives the current phase the scale every other phase with a scale for the
// view's sheet agrees on and shows it in status field 1; true when set.
bool vector_aux__adopt_phase_scale(session_info* s, frame_info* f, view* w, vector* v);

// Replaces a standard unit name by the account's label (true), see the
// rules of the first letters; and a label back by its standard name.
bool vector_aux__custom_unit_name(const session_info* s, char* units, int size);
bool vector_aux__standard_unit_name(const session_info* s, char* units, int size);
