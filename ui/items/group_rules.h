// The rules of the Item Creator that need no window: which controls a
// refresh enables, the texts and colours of the summed quantities, the rows
// of the group and item lists, the sheet issues and the loose-ends check,
// the delete question and the title. The dialog's handlers (group_*.cpp)
// read their controls, call these and show what they give.
//
// Texts are UTF-8; user-visible formats pass through the translation
// look-up.
#pragma once

#include "core/records/raw_used.h"
#include "core/records/rgb_color.h"

#include <string>
#include <vector>

struct session_info;
struct vector;
class wxWindow;

// The five situations of the enable table, by current group, view-only and
// temporary measuring.
enum group_dlg_state {
    GROUP_STATE_A = 0, // a current group, editable
    GROUP_STATE_B,     // a current group, view-only
    GROUP_STATE_C,     // no current group, editable
    GROUP_STATE_D,     // no current group, view-only, temporary measuring
    GROUP_STATE_E      // no current group, view-only, not temporary
};

int group_dlg__state(bool has_group, bool view_only, bool temporary);

// What a refresh enables in one situation. `reference_shapes` is the flag
// that the temporary shapes were turned into reference shapes.
struct group_dlg_enables {
    bool create_main;   // create_area, create_length, create_count
    bool create_counts; // create_area_count, create_length_count
    bool group_fields;  // the attribute fields and their pull-downs, Delete, colour,
                        // Kenda-Library and the symbol button
    bool measure;       // ID_group_measure
    bool review;        // ID_review_group
    bool copy_counts;   // copy_area_count, copy_length_count
    bool prod_rates;    // default_prod_rates may be enabled (when rates would apply)
};
group_dlg_enables group_dlg__enables(int state, bool reference_shapes);

// The text and colour of one summed quantity.
struct group_dlg_raw_text {
    std::string text;
    rgb_color color;
};

// The five summed quantities, in the order area, length, count, area count,
// length count: "%.2f Sq. " + units, "%.2f " + units, "%d Each" three
// times. Green when an item uses the kind; otherwise grey for exactly 0 and
// the warning colour (red, black when `view_only`) for anything else.
void group_dlg__raw_texts(const raw_used* totals, bool view_only, group_dlg_raw_text out[5]);

// One row of the quantity-items list.
struct group_dlg_item_row {
    std::string item_num;
    std::string description;
    std::string quantity;   // quantity text, " " and the display units
    std::string labor;      // empty when the item has no labour unit
    std::string completion; // "100%"; empty when the item has no completion text
    long data;              // store index, or the position in the temporary items
};

// The rows of the quantity-items list: the temporary items while view-only
// in temporary measuring, else the current group's items in store order
// (reading stops at the first item that cannot be read), else none. The
// labour column shows the labour unit with the account's labour option,
// else the production rate.
std::vector<group_dlg_item_row> group_dlg__item_rows(const session_info* s, const vector* v);

// One row of the group list.
struct group_dlg_group_row {
    long data;           // the group's index in the store
    std::string number;  // running number from 1
    std::string name;    // work type, else the single item's description; 30 characters
    std::string summary; // group__summary_text, 60 characters
    int symbol_index;    // the group's symbol in the store
    rgb_color color;
    bool count_content;  // the list icon shows the symbol, not a colour swatch
    bool current;
};

// The rows of the groups on `sheet_id`, in store order. False when a group
// could not be read (the rows before it stay).
bool group_dlg__group_rows(const vector* v, int sheet_id, std::vector<group_dlg_group_row>* rows);

// The number of issues of the groups on the sheet: items whose quantity is
// exactly "-1" or "0", groups without items and groups without
// measurements. -1 when an item cannot be read (the button is then hidden).
int group_dlg__sheet_issues(const vector* v, int sheet_id);

// The loose-ends check without its message: the first group of the sheet
// with an issue, the passes in priority order (1 an item quantity "-1", 2
// no items, 3 no measurements, 4 an item quantity "0"); the pass in *issue.
// -1 when none is found, nothing can be checked (no phase, no sheet,
// temporary measuring, no groups) or a group or item cannot be read.
int group__loose_end(const vector* v, int sheet_id, int* issue);

// The message of an issue (1..4) of the loose-ends check.
std::string group__loose_end_message(int issue);

// The loose-ends check: the group with the first issue after showing its
// message (caption "Kendavor Measurement"), or -1 with nothing shown.
int group__check_loose_ends(vector* v, int sheet_id, wxWindow* parent);

// The question before a group with `shapes` shapes and `items` items is
// deleted: "Are you sure you want to delete\n3 measurements and 1 item in
// this group?".
std::string group_dlg__delete_question(int shapes, int items);

// The dialog's title: "Item Creator - Basic Mode", "Item Creator - " and the
// phase title with several phases, else "Item Creator".
std::string group_dlg__title(const session_info* s, const vector* v);

// The label beside the line width: " Value: %g " with the width when the
// group's line width names a variable and is not 0, then the display units.
std::string group_dlg__line_width_units(const session_info* s, const char* units,
                                        bool has_variable, double line_width);

// `text` cut to at most `max_chars` characters (UTF-8, whole characters).
std::string group_dlg__cut_chars(const std::string& text, int max_chars);
