// Create Item's rules without a window (group_item_rules.h).
#include "ui/items/group_item_rules.h"

#include "core/item_formula.h"
#include "core/records/vector_saved.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/library_rows.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <wx/intl.h>
#include <wx/string.h>

namespace {

// Takes and returns UTF-8, so the rules can hand out std::string while the lookup itself goes
// through wxString.
std::string tr(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

std::string format_g(double value)
{
    char text[64];
    // %g keeps six significant digits and drops trailing zeros: 0.25 gives "0.25" and 15 gives
    // "15".
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// Only `text` is folded, so `start` must be given in lower case.
bool begins_with_nocase(const std::string& text, const char* start)
{
    size_t n = strlen(start);
    if (text.size() < n)
        return false;
    // The cast matters: the bytes of a UTF-8 character can be negative as char, which tolower does
    // not accept.
    for (size_t k = 0; k < n; k++)
        if (tolower((unsigned char)text[k]) != start[k])
            return false;
    return true;
}

} // namespace

// Untranslated names. The size is written out, so removing a name without lowering it would leave
// a null pointer at the end.
const char* const k_output_units[14] = {
    "Feet",   "Sq. Feet",    "Each",      "Sheets",   "Meters",   "Sq. Meters", "Centimeters",
    "Sq. Centimeters", "Inches", "Sq. Inches", "Truck Yards", "Cu. Yards", "Cu. Feet",
    "Cu. Meters"};

// Every other value counts as a library entry, mode 0 included, so callers must pass the stored
// mode.
bool group_item__item_mode(int mode)
{
    return mode == CREATE_MODE_NEW_ITEM || mode == CREATE_MODE_EDIT_ITEM;
}

create_item_labels group_item__mode_labels(int mode, bool basic_mode, int phase_count,
                                           bool view_only, int entry_id, bool global)
{
    create_item_labels l;
    // These defaults hold for a shared entry; the cases below change only what differs.
    l.create_label = tr("Save Changes");
    l.create_enabled = false;
    l.delete_shown = false;
    l.save_labor_shown = false;
    l.entry_labels = !group_item__item_mode(mode);
    switch (mode) {
    case CREATE_MODE_NEW_ITEM:
        l.title = tr(basic_mode ? "Create Item - Basic Mode" : "Create Item");
        l.create_label = tr("Create Item");
        l.create_enabled = true;
        break;
    case CREATE_MODE_EDIT_ITEM:
        // Basic mode wins over the view-only title, which also needs more than one phase. The
        // button stays enabled even for "View Item"; greying it is left to the dialog.
        if (basic_mode)
            l.title = tr("Edit Item - Basic Mode");
        else if (phase_count > 1 && view_only)
            l.title = tr("View Item");
        else
            l.title = tr("Edit Item");
        l.create_enabled = true;
        l.delete_shown = true;
        break;
    case CREATE_MODE_OWN_ENTRY:
        // An `entry_id` of -1 stands for entries still to be created, which can be neither saved
        // nor deleted from here.
        l.title = tr(entry_id == -1 ? "Create Library Entries" : "Edit Owned Library Entry");
        l.create_enabled = entry_id != -1;
        l.delete_shown = entry_id != -1;
        break;
    // Catches the shared entry and any unknown mode, so an unexpected value gives a dialog with
    // saving disabled.
    default:
        l.title = tr("View Shared Library Entry");
        l.save_labor_shown = global;
        break;
    }
    return l;
}

int group_item__plain_field(const std::string& typed, char* field, int size)
{
    if (!field || size <= 0)
        return 0;
    // Cut at a character boundary first: the field is a fixed buffer.
    util_strncpy(field, typed.c_str(), util_utf8_prefix_length(typed.c_str(), size - 1) + 1);
    util_wx_plain_text_c(field, size, 1);
    // Counts characters and not bytes, and only after the clean-up, which may have changed the
    // text.
    return (int)wxString::FromUTF8(field).length();
}

// Returns the first rule that fails, or an empty string when the item may be saved. A factor of 0
// passes if it has a variable, and the addend is not checked, since 0 is a normal value for it.
std::string group_item__check_message(const measure_item* item)
{
    const char* multiplier = "A non-zero multiplier or a variable (?Wall_Height?) is required";
    const char* divisor = "A non-zero divisor or a variable (?Wall_Height?) is required";
    if (item->mult_1 == 0 && !item->mult_var_1[0])
        return tr(multiplier);
    if (item->mult_2 == 0 && !item->mult_var_2[0])
        return tr(multiplier);
    if (item->divisor_1 == 0 && !item->divisor_var_1[0])
        return tr(divisor);
    if (item->divisor_2 == 0 && !item->divisor_var_2[0])
        return tr(divisor);
    // A labour unit of 0 passes: it is what a blank field gives.
    if (item->labor_unit < 0)
        return tr("Production Rate may be blank or greater than zero (not negative)");
    if (!item->item_num[0] && !item->description[0])
        return tr("An Item Number or Item Description is required");
    if (!item->units[0])
        return tr("An Output Units label is required");
    return std::string();
}

std::string group_item__raw_kind_name(int raw_kind)
{
    static const char* const names[5] = {"Area", "Perimeter / Length", "Count", "Areas Measured",
                                         "Lines Measured"};
    // Kinds count from 1, so 1 gives "Area" and 5 "Lines Measured"; 0 or 6 gives an empty name.
    return raw_kind >= 1 && raw_kind <= 5 ? names[raw_kind - 1] : "";
}

std::string group_item__raw_value_text(const measure_item* item)
{
    const bool area = item->raw_kind == UNIT_KIND_AREA;
    char text[160];
    // The translated text is itself the format, so a translation must keep %.3f and %s in this
    // order. For 12.5 and "Feet" an area reads "12.500 Sq. Feet", other kinds "12.500 Feet".
    snprintf(text, sizeof text, tr(area ? "%.3f Sq. %s" : "%.3f %s").c_str(), item->raw_quantity,
             item->raw_units);
    return text;
}

double group_item__formula_value(const measure_item* item)
{
    // A factor of 0 counts as not filled in: the result is 0 without the addend, and no division
    // by 0 takes place.
    if (item->mult_1 == 0 || item->mult_2 == 0 || item->divisor_1 == 0 || item->divisor_2 == 0)
        return 0;
    // For example 2 * 100 * 1.5 / 4 / 3 + 5 is 30: the addend is added after the divisions.
    return item->mult_1 * item->raw_quantity * item->mult_2 / item->divisor_1 / item->divisor_2 +
           item->addend;
}

std::string group_item__result_text(const measure_item* item)
{
    // "-1" tells an incomplete formula from a true result of 0, which reads "0.000". The test must
    // match the one in group_item__formula_value.
    if (item->mult_1 == 0 || item->mult_2 == 0 || item->divisor_1 == 0 || item->divisor_2 == 0)
        return "-1";
    char text[64];
    snprintf(text, sizeof text, "%.3f", group_item__formula_value(item));
    return text;
}

std::string group_item__factor_text(double value, const char* variable)
{
    // A variable wins over the number; its name is cut to at most 99 bytes without splitting a
    // character.
    if (variable && variable[0])
        return std::string(variable, (size_t)util_utf8_prefix_length(variable, 99));
    // Shown and read back in the user's locale, whose decimal mark may be a
    // comma.
    char text[64];
    return util_wx_field_number_text(value, text, sizeof text);
}

bool group_item__square_enabled(bool view_only, const std::string& units)
{
    // The limit is in characters, so accented letters count once.
    if (view_only || units.empty() || wxString::FromUTF8(units.c_str()).length() > 16)
        return false;
    // Only the first two letters are compared: "Feet" passes, while "Sq. Feet", "Each" and any
    // other unit starting with "ea" do not.
    return !begins_with_nocase(units, "sq") && !begins_with_nocase(units, "ea");
}

void group_item__labor_texts(double hours, bool minutes, std::string* labor, std::string* rate)
{
    // 0.25 hours in minutes becomes a labour of "15" with the rate formed from 15; in hours it
    // stays "0.25". Zero or less leaves the labour blank.
    double x = minutes ? hours * 60 : hours;
    *labor = x > 0 ? format_g(x) : std::string();
    char text[64];
    group__format_reciprocal(x, text, sizeof text);
    *rate = text;
}

void group_item__labor_captions(bool minutes, bool labor_on_top, std::string* top,
                                std::string* bottom)
{
    std::string labor = tr(minutes ? " Minutes (per Unit)" : " Hours (per Unit)");
    std::string rate = tr(minutes ? " Units (per Minute)" : " Units (per Hour)");
    *top = labor_on_top ? labor : rate;
    *bottom = labor_on_top ? rate : labor;
}

// The way back from one typed row to hours, the unit in which labour is stored.
double group_item__labor_from_row(const std::string& text, bool row_is_labor, bool minutes)
{
    double value = 0;
    // Text that is not a number counts as 0, the same as a blank row.
    if (!util_wx_parse_double(text.c_str(), &value))
        value = 0;
    // A rate is inverted first and minutes are converted after that: 4 units per minute is 0.25
    // minutes per unit, or about 0.00417 hours. A rate of 0 gives 0 instead of a division.
    double hours = row_is_labor ? value : (value != 0 ? 1 / value : 0);
    return minutes ? hours / 60 : hours;
}

void group_item__move_remembered_row(const library_row_ids* rows, int count, int* source,
                                     int* entry, int* alias)
{
    int found = -1;
    // Source, entry and alias must all match. The loop runs on, so the last of several equal rows
    // is taken.
    for (int k = 0; k < count && rows; k++)
        if (rows[k].source_id == *source && rows[k].entry_id == *entry &&
            rows[k].alias_rowid == *alias)
            found = k;
    // An unknown row, or a list with no neighbour to move to, leaves the remembered ids as they
    // are.
    if (found < 0 || count <= 1)
        return;
    // Moves to the row below, or from the last row to the one above: in A, B, C, row B gives C and
    // row C gives B. The check above ensures that count - 2 is not negative.
    const library_row_ids& next = found < count - 1 ? rows[found + 1] : rows[count - 2];
    *source = next.source_id;
    *entry = next.entry_id;
    *alias = next.alias_rowid;
}
