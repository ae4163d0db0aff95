// The rules of the Variables, Review, Item Status and Item Creator Options
// windows that need no window: how a value is shown so that it reads back
// unchanged, which value texts a variable has been given elsewhere, which
// rows of the Variables dialog refuse their text, where the current group
// stands among the groups of a sheet, what a typed percent reads as, which
// label fields a label choice sets, the wheel factor of the scroll option
// and the substitute of a unit field. The handlers (group_vars_dlg.cpp,
// group_review.cpp, item_status_dlg.cpp, group_options_dlg.cpp) read their
// controls, call these and show what they give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct vector;
struct vector_saved;

// The shortest "%g"-style text of `value` (6 to 17 significant digits)
// that reads back as the same double: 9.3 gives "9.3", 1234567 gives
// "1234567" (never "1.23457e+06"), 0.33333333 gives "0.33333333".
std::string group_vars__value_text(double value);

// A variable's name as its row shows it: every '_' a blank.
std::string group_vars__display_name(const char* name);

// The distinct value texts that the values texts of every item of the
// current phase's store give the variable `name` (ASCII case ignored),
// exactly as stored, sorted as text byte by byte ("10" before "9.5").
// Empty without a store.
std::vector<std::string> group_vars__used_values(const vector* v, const char* name);

// The first row (1-based) of `texts` whose non-empty text does not read as
// a number other than 0 (group__parse_number: a text of 20 or more
// characters, trailing characters or a zero are refused); 0 when every row
// is empty or a usable number.
int group_vars__first_refused_row(const std::vector<std::string>& texts);

// Whether the "Value for All" text reads as a number other than 0.
bool group_vars__all_value_usable(const char* text);

// Where the current group stands among the store's groups of one sheet, in
// store order.
struct review_position {
    int first;     // store index of the sheet's first group; -1 none
    int last;      // of its last group; -1 none
    int total;     // groups on the sheet
    int position;  // groups on the sheet whose index is not above the current one
};

// The position of group `current` among the groups of `store` on sheet
// `sheet_id`; all -1/0 without a store.
review_position group_review__position(const vector_saved* store, int sheet_id, int current);

// The three label fields of the Review window's label choice 0..3 ("No
// Labels", "Show Quantities ", "Show Items", "Number Counts"); a choice
// out of range reads as 0.
struct review_label_fields {
    uint8_t labels;
    uint8_t label_items;
    uint8_t number_counts;
};
review_label_fields group_review__label_fields(int selection);

// The percent a typed text reads as: 0 to 100 from digits alone ("007"
// gives 7); -1 for an empty text, any other character ("-5", "5.5", " 5")
// or a number above 100.
int item_status__parse_percent(const char* text);

// The wheel factor after saving the options: with `reverse` on, -1 when
// the start-up factor was not negative, else the start-up magnitude; off,
// the start-up magnitude when the start-up factor was not negative, else -1.
// A magnitude that is not above 0 counts as 1.
double options_wheel_factor(bool reverse, double startup_factor, double startup_magnitude);

// The substitute a unit field stores: none (empty) when the text is the
// unit's default name as shown, else the text cut to 83 bytes at a
// character boundary.
std::string options_unit_substitute(const std::string& text, const std::string& default_name);
