// The formula variables of a group: collecting the ?Name? variables that a
// group's items and line width use into the session's list (at most 12),
// with their current and last-used values and help texts; writing entered
// values back into the group and its items as "Name:value" texts (never
// beyond 120 characters); and telling whether variables are used or unset.
#pragma once

#include "core/records/vector.h"

class wxWindow;
struct frame_info;
struct session_info;

enum {
    GROUP_VARIABLES_MAX = 12,
    GROUP_VARIABLE_NAME_SIZE = 104,
    GROUP_VARIABLE_DESC_SIZE = 4800,
    GROUP_VARIABLE_LIST_SIZE = 1604 // group__variable_list_text: 1603 characters
};

// One entry of the session's variable list.
struct group_variable {
    char name[GROUP_VARIABLE_NAME_SIZE];        // compared ignoring ASCII case
    char description[GROUP_VARIABLE_DESC_SIZE]; // help texts of the items using it, wrapped at 60
    double last_value;   // the value last entered for this name (configuration)
    double value;        // the current value; 0: not set
    unsigned char used;  // already taken for the item being written
};

// Rebuilds the session's list from group n: the variables of each item's
// description (with the item's variable help text, else its description,
// as description), of its five factor variable texts and of the group's
// line-width variable; values from the items' values texts (later items
// win) and then the group's first pair; last values from the
// configuration; descriptions with their <br> markers turned into line
// feeds and wrapped at 60 characters. False when the group or an item
// cannot be read.
bool group__collect_variables(session_info* s, vector* v, int n);

// Adds the variable `name` (cut to 103 bytes) with `text`, else `fallback`,
// as its description; for a name already listed, appends `text` after a
// blank line, else `fallback` after a line feed. A thirteenth name is
// ignored.
void group__collect_variable(session_info* s, const char* name, const char* text,
                             const char* fallback);

// Frees the session's list.
void group__free_variables(session_info* s);

// The value of the first listed variable of that name the first time it is
// asked for (it is then marked used); 0 when none has the name, it was
// taken already, or it is unset.
double group__take_variable_value(session_info* s, const char* name);

// As group__append_value, but a value of 0 appends nothing (true).
int group__append_nonzero_value(char* values, int capacity, const char* name, double value);

// Rewrites `item`'s values text from the list (each variable of its
// description, then of its five factor texts, once, non-zero values only),
// its expanded description and its quantity. False, after "Too many
// variables in item %s" (caption "Kendavor Variables"), when the values
// text would pass 120 characters.
bool group__apply_variables_to_item(session_info* s, measure_item* item, wxWindow* parent);

// Writes the list's values into group n: its line width from its
// line-width variable, then each item's values. False after "Error saving
// group info" or "Error saving item info" (caption "Kendavor Variables")
// or when a record cannot be read; what was stored before stays.
bool group__save_variables(session_info* s, frame_info* f, vector* v, int n, wxWindow* parent);

// Collects, saves, refreshes the sheet legend and frees the list.
void group__apply_variables(session_info* s, frame_info* f, vector* v, int n, int sheet_id,
                            wxWindow* parent);

// Collects group n's variables, applies them to `item` (a record the
// caller holds) and frees the list: the application's result.
bool group__apply_variables_to_record(session_info* s, vector* v, int n, measure_item* item,
                                      wxWindow* parent);

// Overwrites item i (a store index) of group n with `item`, re-applies
// the group's variables, renews its compare checksum and refreshes the
// sheet legend. False in basic mode, without an item or when the store
// refused it.
bool group__update_item(session_info* s, frame_info* f, vector* v, const measure_item* item,
                        int n, int i, int sheet_id, wxWindow* parent);

// True when the current group's line-width variable or any of its items'
// description or factor variable texts names a variable.
bool group__uses_variables(const vector* v);

// The same test for one item, its line-width variable included.
bool group__item_uses_variables(const measure_item* item);

// True when, after collecting group n's variables, any has no value.
bool group__has_unset_variables(session_info* s, vector* v, int n);

// Writes into `out` (size bytes, at most 1603 characters) one line "Name
// with blanks: " per variable named in `text` ('_' shown as blanks).
void group__variable_list_text(const char* text, char* out, int size);

// The number a text shorter than 20 characters reads as in the user's
// locale; 0 when it is longer or does not read.
double group__parse_number(const char* text);
