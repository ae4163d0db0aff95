// Raw kinds, formula defaults, reciprocals and factor texts of items.
#include "measure/model/group_item_formula.h"

#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/util_string.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Derives an item's texts, quantity and default formula from its raw_kind, and converts the
// factors that users see and type. The kind numbers 1 to 5 index this table as kind - 1, so its
// order must follow them. set_kind_texts serves both group__set_item_raw and group__set_raw_units,
// which keeps their texts alike; only the first also sets the quantity. The functions work on the
// item or buffer they are given and do not touch the store.
const char* const kind_names[] = {"Area", "Length", "Count", "Area Count", "Length Count"};

// raw_what and raw_units for kinds 1..5; false for another kind.
bool set_kind_texts(const char* units, measure_item* item)
{
    const int kind = item->raw_kind;
    // Refused before anything is written, so the item keeps its texts and the table index stays
    // within 0 to 4.
    if (kind < UNIT_KIND_AREA || kind > UNIT_KIND_LENGTH_COUNT)
        return false;
    util_strncpy(item->raw_what, kind_names[kind - 1], VS_RAW_WHAT_SIZE);
    if (kind == UNIT_KIND_AREA || kind == UNIT_KIND_LENGTH) {
        util_strncpy(item->raw_units, units ? units : "", VS_UNITS_SIZE);
        // Lower-cased in the item's own copy, since the caller's text is const: "Feet" is stored
        // as "feet".
        util_to_lower(item->raw_units);
    } else {
        util_strncpy(item->raw_units, "each", VS_UNITS_SIZE);
    }
    return true;
}

} // namespace

void group__set_item_raw(const raw_used* used, bool reset, measure_item* item)
{
    if (!used || !item)
        return;
    // set_kind_texts must stand first in the condition. With the operands swapped, a reset would
    // skip it and leave the old texts in place.
    if (set_kind_texts(used->units, item) && !reset) {
        switch (item->raw_kind) {
        case UNIT_KIND_AREA: item->raw_quantity = used->area; break;
        case UNIT_KIND_LENGTH: item->raw_quantity = used->length; break;
        case UNIT_KIND_COUNT: item->raw_quantity = used->count_points; break;
        case UNIT_KIND_AREA_COUNT: item->raw_quantity = used->area_shapes; break;
        // Only Length Count gets here, because set_kind_texts has already turned away kinds
        // outside 1 to 5.
        default: item->raw_quantity = used->line_shapes; break;
        }
    }
    if (reset)
        item->raw_quantity = 0;
}

bool group__set_raw_units(const char* units, measure_item* item)
{
    return item && set_kind_texts(units, item);
}

void group__normalize_raw_what(char* text, int size)
{
    // For example "area count" is kind 4 and becomes entry 3 of the table, "Area Count".
    const int kind = item_calc_unit_kind(text);
    if (kind >= UNIT_KIND_AREA && kind <= UNIT_KIND_LENGTH_COUNT)
        util_strncpy(text, kind_names[kind - 1], size);
}

void group__reset_item_formula(measure_item* item, const char* units, bool keep)
{
    if (!item)
        return;
    item->mult_var_1[0] = item->mult_var_2[0] = 0;
    item->divisor_var_1[0] = item->divisor_var_2[0] = item->addend_var[0] = 0;
    item->addend = 0;
    item->round_up = 0;
    // Factors of 1 together with the zero addend are neutral values for a formula.
    item->mult_1 = item->mult_2 = item->divisor_1 = item->divisor_2 = 1;
    if (!keep) {
        item->item_num[0] = item->description[0] = item->units[0] = 0;
        item->labor_unit = 0;
    }
    // Evaluated after the clearing above. With `keep`, an item that has units "Boxes" retains them
    // and only its precision is set.
    const bool fill = !keep || !item->units[0];
    switch (item->raw_kind) {
    case UNIT_KIND_AREA:
        if (fill) {
            // Units "feet" give "Sq. feet".
            util_strncpy(item->units, "Sq. ", VS_ITEM_UNITS_SIZE);
            util_strncat(item->units, units ? units : "", VS_ITEM_UNITS_SIZE);
        }
        item->precision = 2;
        break;
    case UNIT_KIND_LENGTH:
        if (fill)
            util_strncpy(item->units, units ? units : "", VS_ITEM_UNITS_SIZE);
        item->precision = 2;
        break;
    case UNIT_KIND_COUNT:
    case UNIT_KIND_AREA_COUNT:
    case UNIT_KIND_LENGTH_COUNT:
        if (fill)
            util_strncpy(item->units, "Each", VS_ITEM_UNITS_SIZE);
        item->precision = 0;
        break;
    // An unknown kind keeps its units and precision, though the formula has been reset.
    default:
        break;
    }
}

void group__raw_kind_label(const char* raw_what, char* out, int size)
{
    if (!out || size <= 0)
        return;
    const char* text = raw_what ? raw_what : "";
    // The comparison is exact, so a name in another case must go through group__normalize_raw_what
    // first or it is shown unchanged.
    if (!strcmp(text, "Length"))
        text = "Perimeter / Length";
    else if (!strcmp(text, "Area Count"))
        text = "Areas Measured";
    else if (!strcmp(text, "Length Count"))
        text = "Lines Measured";
    util_strncpy(out, text, size);
}

double group__reciprocal(double x)
{
    if (x == 0)
        return 0;
    const double r = 1 / x;
    const double whole = std::round(r); // half away from zero
    // Takes out the error of a rounded input: 0.3333 gives 3.0003, which becomes 3, while 0.333
    // gives 3.003 and stays as it is.
    return std::fabs(r - whole) < 0.001 ? whole : r;
}

void group__format_reciprocal(double x, char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    if (x == 0)
        return;
    // Shown to the user and read back in the user's locale, so "%g" keeps
    // the locale's decimal mark.
    snprintf(out, size, "%g", group__reciprocal(x));
}

bool group__parse_factor(const char* text, double* value, char* variable, int size,
                         wxWindow* parent)
{
    if (!text || !value || !variable || size <= 0)
        return false;
    int position = 0;
    // Looked for first, because a text with a variable may start with any character and would fail
    // the check below. The whole text is kept, not just the variable's name.
    if (item_calc_next_variable(text, nullptr, &position, nullptr, 0)) {
        util_strncpy(variable, text, size);
        *value = 0;
        return true;
    }
    bool valid = true;
    const char c = text[0];
    // An empty text is refused too, as its first character is the final zero. Without a parent no
    // check is made, and "abc" is accepted with the value 0.
    if (parent && !util_is_digit(c) && c != ',' && c != '-' && c != '.') {
        // Built whole: a cut could split the typed text inside a character.
        const std::string message =
            std::string("Variable not well formed: ?Wall_Height?, (") + text + ")";
        MessageBox_replace(message.c_str(), "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
        valid = false;
    }
    // A refused text also comes through here, so both outputs are set whatever the result. A
    // number too large for a double, such as 1e999, is read as infinity and turned into 0.
    variable[0] = 0;
    // Typed by the user: read in the user's locale, which may write ",5".
    const double number = strtod(text, nullptr);
    *value = std::isfinite(number) ? number : 0;
    return valid;
}
