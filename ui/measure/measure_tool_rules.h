// The rules of the Measure Tool dialog and its tool options, apart from the
// windows: which tool the dialog opens with and which tools it offers, the
// stored sizes it accepts, when Apply + Continue may be pressed, the units
// check of Start, and the place-point methods of the options.
#pragma once

// The three families of measure_tool codes: a group that already holds
// measurements keeps to one family unless mixed measurements are allowed.
enum {
    MEASURE_FAMILY_NONE = 0,
    MEASURE_FAMILY_AREA = 1,   // Rectangle, Polygon
    MEASURE_FAMILY_LENGTH = 2, // RectangleLine, PolygonLine, Line
    MEASURE_FAMILY_COUNT = 3   // Count
};

// The family of tool code `tool`; MEASURE_FAMILY_NONE outside 1..6.
int measure_tool__family(int tool);

// The tool the dialog opens with: `first_tool` (the group's first
// measurement's tool, 0 for none) when mixed measurements are off and it
// is a tool; otherwise the stored tool, where a stored code outside 1..6
// gives 2 (Polygon Area).
int measure_tool__opening_tool(int stored_tool, int first_tool, bool mixed);

// Whether the radio button of `tool` is enabled: all six when mixed
// measurements are on or the group has no first tool, else only the
// family of `current_tool`.
bool measure_tool__radio_enabled(int tool, int current_tool, int first_tool, bool mixed);

// Stored slider values held within the sliders' ranges: line thickness 6
// to 60, symbol size 25 to 4000 (thousandths of an inch).
int measure_tool__thickness(int stored);
int measure_tool__symbol_size(int stored);

// Whether Apply + Continue is enabled: the checked tool is the tool in use
// and the shape in progress has points (a new tool can only be started).
bool measure_tool__apply_enabled(int checked_tool, int current_tool, bool has_points);

// Whether the group's units equal the sheet's units without regard to
// ASCII case; false when either is missing.
bool measure_tool__units_match(const char* sheet_units, const char* group_units);

// The place-point methods: the radio item (0..7) that shows action code
// `code` (0 Small Magnifier for codes 6, 7, 8 and outside 0..10), and the
// code of item `item` (0 for an item outside 0..7).
int place_point__item_of_code(int code);
int place_point__code_of_item(int item);
enum { PLACE_POINT_OFF = 9 };
