// Unit kinds, formula variables and the item quantity formula: how a
// group's raw amount becomes the quantity text of each of its items, the
// completion percent, the part of a quantity that belongs to part of the
// raw amount, the readable formula text and descriptions with variables
// filled in.
//
// A variable is a name of 1 to 25 characters (ASCII letters, digits, '#'
// and '_') between two question marks, such as ?Wall_Height?. A values
// text holds "Name:number" entries separated by commas, such as
// "Wall_Height:8,Waste:1.1"; a zero entry counts as absent and ends the
// scan. Plain functions over the store's records; no state, no allocation.
// Numbers are formatted without regard to the locale.
#pragma once

#include "core/records/vector_saved.h"

// The kind of an item's raw amount; 0 (zeroed record) and -1 are no kind.
enum unit_kind {
    UNIT_KIND_NONE = -1,
    UNIT_KIND_AREA = 1,         // "Area": square units of the scale
    UNIT_KIND_LENGTH = 2,       // "Length": lines plus perimeters, length units
    UNIT_KIND_COUNT = 3,        // "Count": symbols placed
    UNIT_KIND_AREA_COUNT = 4,   // "Area Count": area shapes
    UNIT_KIND_LENGTH_COUNT = 5  // "Length Count": line shapes
};

// The unit_kind of a kind name, compared ignoring case; -1 for any other
// name (also null or empty).
int item_calc_unit_kind(const char* name);

// Finds the next variable of `text` at or after *position. 1: the name is
// copied into `name` (when given, cut to capacity - 1: a longer name is not
// a variable), *start (when given) is the index of its opening '?' and
// *position moves past its closing '?'. 0 when there is none; *position
// then stays.
int item_calc_next_variable(const char* text, int* start, int* position, char* name,
                            int name_capacity);

// Reads the entry of a values text at *position. 1: the name into `name`
// (when given; a name that does not fit the capacity comes back empty, so
// it matches no variable), the value into *value and the number text into
// `number` (each when given, the text bounded by its capacity), and
// *position moves past the entry's comma. 0 at the end of the text, at an
// entry that does not read, or at a zero value; *position then stays.
int item_calc_next_value(const char* values, int* position, char* name, int name_capacity,
                         double* value, char* number, int number_capacity);

// Fills the five factors of `item` from its values text: a factor whose
// variable text names a variable takes that variable's value, or 0 when
// the values text has none; a factor without a variable keeps its value.
void item_calc_resolve_variables(measure_item* item);

// Sets the group's line width from its line-width variable the same way.
void item_calc_group_line_width(measure_group* group);

// Resolves the variables and writes the quantity text (at most 13
// characters) and the percent-done text. A zero multiplier or divisor
// makes the quantity "-1" and leaves the percent-done text.
void item_calc_item_quantity(measure_item* item);

// Writes into the item's quantity text the part of its quantity that
// belongs to the raw amount `part` out of `total`, with one decimal more
// than the item's precision (at most 3; 1 for rounded-up items).
void item_calc_item_share(measure_item* item, double total, double part);

// Writes the readable formula of `item` into `out` (capacity counts the
// terminator): the values used (template_mode 0) or '?' for every variable
// and the output units (template_mode 1); `show_raw` adds the raw amount.
// 1 when the formula has any part besides the raw amount, else 0.
int item_calc_item_text(const measure_item* item, char* out, int capacity, int template_mode,
                        int show_raw);

// Writes `template_text` into `out` with every variable that has a value in
// `values` replaced by that value; variables without a value stay. Cut at
// the capacity.
void item_calc_fill_variables(const char* values, const char* template_text, char* out,
                              int capacity);
