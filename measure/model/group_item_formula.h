// An item's raw kind, raw units and formula defaults, the labels of raw
// kinds, reciprocals between labor units and production rates, and
// reading a formula factor typed by the user.
#pragma once

#include "measure/model/group_update.h"

class wxWindow;

// Sets raw_what ("Area", "Length", "Count", "Area Count", "Length
// Count"), raw_units (the record's units lower-cased for Area and Length,
// "each" otherwise) and raw_quantity (area, length, count points, area
// shapes or line shapes of `used`; 0 with `reset`) by the item's raw kind.
// Another kind leaves the item as it is, but `reset` still zeroes
// raw_quantity.
void group__set_item_raw(const raw_used* used, bool reset, measure_item* item);

// Sets raw_what and raw_units as group__set_item_raw does, with `units`
// (lower-cased) as the units of Area and Length; raw_quantity stays. False
// for a raw kind outside 1..5.
bool group__set_raw_units(const char* units, measure_item* item);

// Replaces a raw kind name (any case) by its canonical spelling; other
// texts stay.
void group__normalize_raw_what(char* text, int size);

// Resets the formula: no variables, addend 0, no rounding up, all four
// factors 1. Without `keep` also empties item number, description and
// units and sets the labor unit to 0. Then by raw kind (filling units only
// when empty with `keep`): Area "Sq. " + units and precision 2, Length
// units and precision 2, the count kinds "Each" and precision 0.
void group__reset_item_formula(measure_item* item, const char* units, bool keep);

// The label of a raw kind name: "Length" is "Perimeter / Length", "Area
// Count" is "Areas Measured", "Length Count" is "Lines Measured" (exact
// spelling); anything else is copied.
void group__raw_kind_label(const char* raw_what, char* out, int size);

// 1 / x, rounded to the nearest whole number (half away from zero) when
// within 0.001 of it; 0 for x = 0.
double group__reciprocal(double x);

// group__reciprocal written with "%g" in the user's locale (it is shown
// and read back there), or an empty text for x = 0.
void group__format_reciprocal(double x, char* out, int size);

// Reads a factor: a text holding a ?variable? is taken whole as the
// variable text (`variable`, size bytes) with *value 0. Otherwise, with a
// parent window, a text whose first character is not a digit, ',', '-' or
// '.' is refused with "Variable not well formed: ?Wall_Height?, (text)"
// (caption "Kendavor") and the result is false; the variable text is
// emptied and *value is the text's leading number in the user's locale (0
// when none) in either case. True when the factor is valid.
bool group__parse_factor(const char* text, double* value, char* variable, int size,
                         wxWindow* parent);
