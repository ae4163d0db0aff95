// The rules of the Create Item dialog that need no window: what each mode
// titles and shows, how a typed text is made fit for a fixed field, the
// checks made before an item is created, the preview texts of the formula,
// the labour rows and their captions, the "Square" rule and the tables of
// raw kinds and output units. The dialog's handlers (group_item_*.cpp)
// read their controls, call these and show what they give.
//
// Texts are UTF-8; user-visible texts pass through the translation look-up.
#pragma once

#include <string>

struct measure_item;

struct library_row_ids;

// The dialog's modes.
enum create_item_mode {
    CREATE_MODE_KEEP = 0,         // reopening after the symbol chooser: the mode stays
    CREATE_MODE_NEW_ITEM = 1,     // a new item of the current group
    CREATE_MODE_EDIT_ITEM = 2,    // an item of the current group
    CREATE_MODE_OWN_ENTRY = 3,    // own library entries, new or one to edit
    CREATE_MODE_SHARED_ENTRY = 4  // an entry of a shared library, viewed
};

// True for the item modes (1, 2); the others are library-entry modes.
bool group_item__item_mode(int mode);

// Title, button labels and states, and the family of attribute labels of a
// mode.
struct create_item_labels {
    std::string title;        // create_item_title
    std::string create_label; // ID_create_item: "Create Item" or "Save Changes"
    bool create_enabled;
    bool delete_shown;        // ID_item_del
    bool save_labor_shown;    // ID_save_labor (always disabled at opening)
    bool entry_labels;        // "Attached Measurement Attributes" ... rather than the group's
};

// `entry_id` is the opened library entry's (-1 for new entries); `global`
// the working item's flag.
create_item_labels group_item__mode_labels(int mode, bool basic_mode, int phase_count,
                                           bool view_only, int entry_id, bool global);

// A typed text made fit for a field of `size` bytes: cut to size - 1 bytes
// at a character boundary, made plain (typographic punctuation, fractions
// and ligatures to plain characters, line breaks to blanks) and trimmed.
// The length of the result in characters.
int group_item__plain_field(const std::string& typed, char* field, int size);

// The first check that a read item fails, as its message; empty when an
// item may be made from it.
std::string group_item__check_message(const measure_item* item);

// The display name of a raw kind (1..5: "Area", "Perimeter / Length",
// "Count", "Areas Measured", "Lines Measured"); empty for another kind.
std::string group_item__raw_kind_name(int raw_kind);

// The formula's preview texts: the raw quantity ("%.3f Sq. %s" for the
// area kind, "%.3f %s" otherwise) and the unrounded result ("%.3f", "-1"
// when a multiplier or divisor is 0).
std::string group_item__raw_value_text(const measure_item* item);
std::string group_item__result_text(const measure_item* item);

// The quantity of the formula, unrounded; 0 when a multiplier or divisor
// is 0.
double group_item__formula_value(const measure_item* item);

// A factor as its field shows it: its variable text (99 characters at
// most) when it has one, else the number without trailing zeros.
std::string group_item__factor_text(double value, const char* variable);

// "Square" may be pressed: not view-only, units not empty, not beginning
// with "sq" or "ea" in either case and at most 16 characters.
bool group_item__square_enabled(bool view_only, const std::string& units);

// The fourteen standard output units, in menu order.
extern const char* const k_output_units[14];

// The two labour rows for `hours` hours per unit: the labour unit ("%g",
// empty for 0) and the production rate (its reciprocal, a whole number
// within 0.001; empty for 0), in minutes when `minutes`.
void group_item__labor_texts(double hours, bool minutes, std::string* labor,
                             std::string* rate);

// The captions beside the two rows (top, bottom).
void group_item__labor_captions(bool minutes, bool labor_on_top, std::string* top,
                                std::string* bottom);

// The labour unit in hours of a typed row: the row's number (0 when it is
// not one), its reciprocal when the row is the production rate, divided by
// 60 in minutes.
double group_item__labor_from_row(const std::string& text, bool row_is_labor, bool minutes);

// Before the entry of the library's remembered row (*source, *entry,
// *alias) is deleted, the remembered row moves to a neighbour: the row
// after the last row with those ids, or the one before it when that row is
// the last of several; unchanged in a one-row list or when no row has them.
void group_item__move_remembered_row(const library_row_ids* rows, int count, int* source,
                                     int* entry, int* alias);
