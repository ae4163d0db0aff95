// The window-free rules of the Variables, Review, Item Status and Item
// Creator Options windows (group_dialog_rules.h).
#include "ui/items/group_dialog_rules.h"

#include "core/item_formula.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "core/util_string.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Holds the calculations behind the four dialogs, kept apart from their controls so that they work
// on plain values, texts and a store that is only read. The functions do not call each other and
// keep no state between calls. Bad or missing input is answered with a marker such as -1, 0 or an
// empty result, which the caller has to test.
std::string group_vars__value_text(double value)
{
    char text[40];
    // Tries more digits until the text reads back exactly. For 0.1 + 0.2, six digits give "0.3", a
    // different double, so the loop runs on to 17 digits. For 1234567, six digits give
    // "1.23457e+06", which is replaced by "1234567" and accepted at once.
    for (int digits = 6; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        // "%g" turns to exponents at 7 digits; a whole number the user
        // typed out is shown written out.
        if (strchr(text, 'e') && value == (double)(long long)value && value < 1e17 &&
            value > -1e17)
            snprintf(text, sizeof text, "%lld", (long long)value);
        if (strtod(text, nullptr) == value)
            return text;
    }
    // Reached by NaN, which is unequal even to itself; 17 digits bring back every other double.
    return text;
}

std::string group_vars__display_name(const char* name)
{
    std::string shown = name ? name : "";
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

std::vector<std::string> group_vars__used_values(const vector* v, const char* name)
{
    std::vector<std::string> texts;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !name || !name[0])
        return texts;
    const int count = vector_saved__item_count(store);
    for (int i = 0; i < count; i++) {
        measure_item item;
        if (!vector_saved__get_item(store, i, &item))
            continue;
        // The cursor through this item's values text; item_calc_next_value moves it on, so it must
        // start at 0 for each item.
        int position = 0;
        char entry[GROUP_VARIABLE_NAME_SIZE];
        char number[20];
        double value = 0;
        while (item_calc_next_value(item.values, &position, entry, sizeof entry, &value, number,
                                    sizeof number))
            if (!strcasecmp(entry, name))
                texts.push_back(number);
    }
    // Sorting has to come first, because unique removes only neighbouring duplicates: "10", "9.5",
    // "10" becomes "10", "9.5".
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

int group_vars__first_refused_row(const std::vector<std::string>& texts)
{
    // Empty rows pass. For "", "5", "0" the third text is refused and the result is 3, counted
    // from 1 so that 0 can mean no refusal.
    for (size_t row = 0; row < texts.size(); row++)
        if (!texts[row].empty() && group__parse_number(texts[row].c_str()) == 0)
            return (int)row + 1;
    return 0;
}

bool group_vars__all_value_usable(const char* text)
{
    return text && text[0] && group__parse_number(text) != 0;
}

review_position group_review__position(const vector_saved* store, int sheet_id, int current)
{
    review_position at{-1, -1, 0, 0};
    if (!store)
        return at;
    // With groups on sheets 4, 7, 4, 4 and group 2 current, sheet 4 gives first 0, last 3, total 3
    // and position 2. A current index of -1 gives position 0.
    for (int n = 0; n < store->group_count; n++) {
        if (vector_saved__group_sheet_id(store, n) != sheet_id)
            continue;
        if (at.first < 0)
            at.first = n;
        at.last = n;
        at.total++;
        if (n <= current)
            at.position++;
    }
    return at;
}

review_label_fields group_review__label_fields(int selection)
{
    switch (selection) {
    case 1:
        return {1, 0, 0};
    case 2:
        return {1, 1, 0};
    case 3:
        return {1, 0, 1};
    default:
        return {0, 0, 0};
    }
}

int item_status__parse_percent(const char* text)
{
    if (!text || !text[0] || !util_all_digits(text))
        return -1;
    // Leading zeros are digits like any other ("007" reads 7); a long run
    // of digits is above 100 whatever it holds.
    while (text[0] == '0' && text[1])
        text++;
    // Limits the number to three digits before atoi, so it cannot overflow. "0100" has become
    // "100" and passes, "000" has become "0", and "101" fails the range test below.
    if (strlen(text) > 3)
        return -1;
    const int percent = atoi(text);
    return percent <= 100 ? percent : -1;
}

double options_wheel_factor(bool reverse, double startup_factor, double startup_magnitude)
{
    // A magnitude never worked out (0) would stop the wheel altogether.
    if (!(startup_magnitude > 0))
        startup_magnitude = 1;
    // A choice that matches the start-up direction gives the magnitude, and a changed one gives
    // -1. With a start-up factor of 2 and a magnitude of 3, reverse off gives 3 and reverse on
    // gives -1.
    const bool startup_reversed = startup_factor < 0;
    if (reverse)
        return startup_reversed ? startup_magnitude : -1;
    return startup_reversed ? -1 : startup_magnitude;
}

std::string options_unit_substitute(const std::string& text, const std::string& default_name)
{
    if (text == default_name)
        return std::string();
    // A two-byte character lying across the limit is dropped whole, leaving 82 bytes, since half
    // of it would be invalid UTF-8.
    return text.substr(0, util_utf8_prefix_length(text.c_str(), 83));
}
