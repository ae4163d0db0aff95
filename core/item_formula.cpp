// The item quantity formula, its variables and its texts. This is the one
// place where a raw amount becomes the quantity text that every list,
// label, summary and file shows.
#include "core/item_formula.h"

#include "core/util_number.h"
#include "core/util_string.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// Turns an item's raw amount into its quantity, percentage and formula texts, and fills values
// into templates. Two scanners do the parsing, one stepping through ?Name? variables and the other
// through Name:number entries, each advancing a position its caller holds. Both quantity functions
// first resolve the item, which overwrites its stored factors with the values looked up. The
// formula text only prints the factors as they stand, so the item has to be resolved before it for
// names and numbers to agree. Nothing is remembered between calls.
enum {
    VARIABLE_NAME_MAX = 25,   // characters of a variable name
    NUMBER_TEXT_MAX = 19,     // characters of a values-text number
    QUANTITY_TEXT_MAX = 13,   // characters kept of a quantity text
    FACTOR_NAME_CAPACITY = 104,
    PART_TEXT_CAPACITY = 100  // a formula part, terminator included
};

// `value` in fixed-point notation with `decimals` decimals (or, with
// decimals -1, in the general six-digit form), rounded to nearest, into
// `out`, whatever the locale.
static void format_number(double value, int decimals, char* out, int capacity)
{
    // The longest fixed text of a finite double is a sign, 309 digits, a point and the decimals,
    // so 400 characters are enough for the at most 15 decimals used here.
    char text[400];
    std::to_chars_result result = decimals < 0
        ? std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6)
        : std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminator, so a failed conversion gives an empty text instead of reading
    // on through the buffer.
    if (result.ec != std::errc()) {
        util_strncpy(out, "", capacity);
        return;
    }
    *result.ptr = '\0';
    util_strncpy(out, text, capacity);
}

// The fixed-point text cut (not rounded again) to the quantity's length.
static void write_quantity(char* quantity, double value, int decimals)
{
    char text[400];
    format_number(value, decimals, text, (int)sizeof text);
    // Cutting 1234567890.1234 leaves 1234567890.12. For a shorter text this writes behind its
    // terminator, still inside the buffer, and changes nothing.
    text[QUANTITY_TEXT_MAX] = '\0';
    util_strncpy(quantity, text, VS_QUANTITY_SIZE);
}

static bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#'
        || c == '_';
}

int item_calc_unit_kind(const char* name)
{
    // The order must follow unit_kind, since the result is the index plus one: "Area Count" at
    // index 3 gives 4.
    static const char* const names[] = {"Area", "Length", "Count", "Area Count", "Length Count"};
    if (!name) return UNIT_KIND_NONE;
    for (int i = 0; i < 5; i++)
        if (strcasecmp(name, names[i]) == 0) return i + 1;
    return UNIT_KIND_NONE;
}

int item_calc_next_variable(const char* text, int* start, int* position, char* name,
                            int name_capacity)
{
    if (!text || !position) return 0;
    const int length = (int)strlen(text);
    int p = *position < 0 ? 0 : *position;
    if (name && name_capacity > 0) name[0] = '\0';
    while (p < length) {
        const char* q = strchr(text + p, '?');
        if (!q) break;
        const int open = (int)(q - text);
        if (start) *start = open;
        int count = 0;
        int j = open + 1;
        for (;; j++) {
            const char c = text[j];
            // The text ended inside a name, so no later variable can exist. *start and name may
            // already have been written, so callers must go by the return value and not by these
            // outputs.
            if (c == '\0') {
                if (name && name_capacity > 0) name[count < name_capacity ? count : 0] = '\0';
                return 0;
            }
            if (c == '?') {
                if (count > 0) {
                    if (name && name_capacity > 0) name[count] = '\0';
                    *position = j + 1;
                    return 1;
                }
                break; // two question marks in a row: go on after the second
            }
            // One byte stays reserved for the terminator. Without a name buffer only the limit of
            // 25 characters applies.
            const bool fits = !name || count < name_capacity - 1;
            if (!is_name_char(c) || count >= VARIABLE_NAME_MAX || !fits) break;
            if (name) name[count] = c;
            count++;
        }
        // Goes on behind the character that stopped the name. In "5? ?H?" the space ends the first
        // attempt, and the next search finds H with start 3 and position 6. No opening mark is
        // skipped unnoticed, because a '?' is handled before the name test.
        p = j + 1;
    }
    if (name && name_capacity > 0) name[0] = '\0';
    return 0;
}

int item_calc_next_value(const char* values, int* position, char* name, int name_capacity,
                         double* value, char* number, int number_capacity)
{
    if (!values || !position) return 0;
    const int length = (int)strlen(values);
    const int p = *position;
    // An entry that starts with its colon has no name and ends the scan, as does a position
    // outside the text.
    if (p < 0 || p >= length || values[p] == ':') return 0;
    const char* colon = strchr(values + p, ':');
    if (!colon) return 0;
    const int name_end = (int)(colon - values);
    const int number_start = name_end + 1;
    if (number_start >= length) return 0;
    int number_end = number_start;
    while (number_end < length && values[number_end] != ',') {
        const char c = values[number_end];
        // Only digits, minus and point may occur, so a space, a plus sign or an exponent makes the
        // entry unreadable.
        if (!util_is_digit(c) && c != '-' && c != '.') return 0;
        number_end++;
    }
    const int number_length = number_end - number_start;
    // The length limit is also what keeps the copy within digits, terminator included.
    if (number_length == 0 || number_length > NUMBER_TEXT_MAX) return 0;
    char digits[NUMBER_TEXT_MAX + 1];
    memcpy(digits, values + number_start, (size_t)number_length);
    digits[number_length] = '\0';
    double parsed = 0;
    if (!util_parse_number(digits, &parsed)) return 0;
    // Callers loop until 0 comes back, so a zero hides the entries after it: in "A:0,B:2" a lookup
    // of B finds nothing.
    if (parsed == 0) return 0;

    *position = number_end < length ? number_end + 1 : length;
    if (name && name_capacity > 0) {
        const int name_length = name_end - p;
        if (name_length < name_capacity) {
            memcpy(name, values + p, (size_t)name_length);
            name[name_length] = '\0';
        } else {
            name[0] = '\0';
        }
    }
    if (value) *value = parsed;
    if (number && number_capacity > 0) util_strncpy(number, digits, number_capacity);
    return 1;
}

// The value of `variable` in a values text; 0 when it has none.
static double lookup_value(const char* values, const char* variable)
{
    char name[VS_VALUES_SIZE];
    double value = 0;
    int position = 0;
    // The first match wins, so "A:2,A:3" gives 2 for A. The loop ends because each successful read
    // moves the position forward.
    while (item_calc_next_value(values, &position, name, (int)sizeof name, &value, nullptr, 0))
        if (strcasecmp(name, variable) == 0) return value;
    return 0;
}

// Sets *factor from the first variable of `variable_text`, when it has one.
static void resolve_factor(const char* values, const char* variable_text, double* factor)
{
    char variable[FACTOR_NAME_CAPACITY];
    int position = 0;
    // Returning here keeps a factor entered as a plain number; only a text that names a variable
    // overwrites it.
    if (!item_calc_next_variable(variable_text, nullptr, &position, variable, (int)sizeof variable))
        return;
    *factor = lookup_value(values, variable);
}

void item_calc_resolve_variables(measure_item* item)
{
    // With values "H:8", the variable ?H? sets its factor to 8, while ?W? sets its factor to 0,
    // which as a multiplier or divisor later turns the quantity into "-1".
    if (!item) return;
    resolve_factor(item->values, item->mult_var_1, &item->mult_1);
    resolve_factor(item->values, item->mult_var_2, &item->mult_2);
    resolve_factor(item->values, item->divisor_var_1, &item->divisor_1);
    resolve_factor(item->values, item->divisor_var_2, &item->divisor_2);
    resolve_factor(item->values, item->addend_var, &item->addend);
}

void item_calc_group_line_width(measure_group* group)
{
    if (!group) return;
    resolve_factor(group->values, group->line_width_var, &group->line_width);
}

static bool has_zero_factor(const measure_item* item)
{
    // The addend is left out because 0 is its neutral value. The divisors must be tested before
    // the formula divides by them. Exact comparison works since a missing variable yields exactly
    // 0.
    return item->mult_1 == 0 || item->mult_2 == 0 || item->divisor_1 == 0 || item->divisor_2 == 0;
}

// Decimals of a quantity text: the precision kept within what the text can
// show (a precision from a file is not trusted to be 0..3).
static int decimals_of(const measure_item* item)
{
    // The upper bound of 15 also keeps the fixed-point text within the 400-character buffers.
    if (item->precision < 0) return 0;
    return item->precision > 15 ? 15 : item->precision;
}

void item_calc_item_quantity(measure_item* item)
{
    if (!item) return;
    item_calc_resolve_variables(item);
    if (has_zero_factor(item)) {
        util_strncpy(item->quantity, "-1", VS_QUANTITY_SIZE);
        return;
    }
    // The addend comes after the divisions and is not scaled: raw 100 with multipliers 8 and 1.1,
    // divisors 2 and 1 and addend 5 gives 880 / 2 + 5 = 445.
    double q = ((item->mult_1 * item->raw_quantity) * item->mult_2) / item->divisor_1
        / item->divisor_2 + item->addend;
    int decimals = decimals_of(item);
    // Rounding up includes the addend, so 440.2 + 5 becomes 446.
    if (item->round_up) {
        q = ceil(q);
        decimals = 0;
    }
    write_quantity(item->quantity, q, decimals);

    const double done = item->selected_raw;
    const double raw = item->raw_quantity;
    // Both amounts must be clearly above zero, which also guards the division; otherwise the
    // percentage is blank rather than 0.
    if (done > 0.00001 && raw > 0.00001) {
        const double ratio = done / raw;
        // One decimal would print 0.9996 as "100.0"; this shows a plain "100" instead, also for
        // ratios above 1. A ratio of 0.9993 still shows "99.9".
        if (ratio > 0.9994) {
            util_strncpy(item->percent_done, "100", VS_PERCENT_DONE_SIZE);
        } else {
            char text[400];
            format_number(ratio * 100, 1, text, (int)sizeof text);
            util_strncpy(item->percent_done, text, VS_PERCENT_DONE_SIZE);
        }
    } else {
        item->percent_done[0] = '\0';
    }
}

void item_calc_item_share(measure_item* item, double total, double part)
{
    if (!item) return;
    item_calc_resolve_variables(item);
    if (has_zero_factor(item)) {
        util_strncpy(item->quantity, "-1", VS_QUANTITY_SIZE);
        return;
    }
    // v and u are the part and the total after the same factors, without the addend, which is then
    // shared out in proportion. Total 100, part 25, multiplier 2 and addend 10 give 50 / 200 =
    // 0.25 of 210, so 52.5.
    const double v = ((part * item->mult_1) * item->mult_2) / item->divisor_1 / item->divisor_2;
    const double u = (item->mult_2 * (item->mult_1 * total)) / item->divisor_1 / item->divisor_2;
    // A zero total would divide by zero; the share is then 0 even when there is an addend.
    const double ratio = (v != 0 && u != 0) ? v / u : 0;
    double shown;
    int decimals;
    if (item->round_up) {
        // The whole is rounded up before it is split, so that the shares add up to the rounded
        // quantity: 5.2 out of 10.4 is half of 11, shown as 5.5.
        shown = ratio * ceil(u + item->addend);
        decimals = 1;
    } else {
        shown = ratio * (u + item->addend);
        const int precision = decimals_of(item);
        decimals = precision < 3 ? precision + 1 : 3;
    }
    write_quantity(item->quantity, shown, decimals);
}

// The part text of one factor: its variable, or its value when that is not
// the neutral one.
static void factor_part(const char* variable_text, double value, double neutral, int template_mode,
                        char* part)
{
    part[0] = '\0';
    char number[64];
    if (variable_text[0] != '\0') {
        if (template_mode) {
            util_strncpy(part, "?", PART_TEXT_CAPACITY);
            return;
        }
        char name[FACTOR_NAME_CAPACITY];
        int position = 0;
        // The result can be ignored because name is terminated on failure too: it is then empty,
        // or holds the start of a name whose closing mark is absent.
        item_calc_next_variable(variable_text, nullptr, &position, name, (int)sizeof name);
        util_replace_char('_', ' ', name);
        // ?Wall_Height? with the value 8 reads "Wall Height (8)".
        format_number(value, -1, number, (int)sizeof number);
        util_strncpy(part, name, PART_TEXT_CAPACITY);
        util_strncat(part, " (", PART_TEXT_CAPACITY);
        util_strncat(part, number, PART_TEXT_CAPACITY);
        util_strncat(part, ")", PART_TEXT_CAPACITY);
        return;
    }
    // Multiplying or dividing by 1, or adding 0, is left out of the formula. A variable is shown
    // above even when its value is neutral.
    if (value == neutral) return;
    format_number(value, -1, number, (int)sizeof number);
    util_strncpy(part, number, PART_TEXT_CAPACITY);
}

int item_calc_item_text(const measure_item* item, char* out, int capacity, int template_mode,
                        int show_raw)
{
    if (!out || capacity <= 0) return 0;
    out[0] = '\0';
    if (!item) return 0;
    if (item->raw_what[0] == '\0') {
        util_strncpy(out, "    Un-Finished", capacity);
        return 0;
    }
    char mult_1[PART_TEXT_CAPACITY], mult_2[PART_TEXT_CAPACITY];
    char divisor_1[PART_TEXT_CAPACITY], divisor_2[PART_TEXT_CAPACITY];
    char addend[PART_TEXT_CAPACITY], line_width[PART_TEXT_CAPACITY];
    factor_part(item->mult_var_1, item->mult_1, 1, template_mode, mult_1);
    factor_part(item->mult_var_2, item->mult_2, 1, template_mode, mult_2);
    factor_part(item->divisor_var_1, item->divisor_1, 1, template_mode, divisor_1);
    factor_part(item->divisor_var_2, item->divisor_2, 1, template_mode, divisor_2);
    factor_part(item->addend_var, item->addend, 0, template_mode, addend);
    line_width[0] = '\0';
    if (item->line_width != 0) {
        char number[64];
        format_number(item->line_width, -1, number, (int)sizeof number);
        util_strncpy(line_width, ", Line-Width = ", PART_TEXT_CAPACITY);
        util_strncat(line_width, number, PART_TEXT_CAPACITY);
    }

    if (!template_mode) util_strncat(out, "= ", capacity);
    // With raw_what "Area", raw amount 120 shown, ?Wall_Height? at 8 and a divisor of 2, the text
    // becomes "= Area (120) * Wall Height (8) / 2"; template mode gives "Area (120) * ? / 2 = "
    // and the units.
    util_strncat(out, item->raw_what, capacity);
    if (show_raw) {
        char number[64];
        format_number(item->raw_quantity, -1, number, (int)sizeof number);
        util_strncat(out, " (", capacity);
        util_strncat(out, number, capacity);
        util_strncat(out, ")", capacity);
    }
    const struct {
        const char* joint;
        const char* part;
    } pieces[] = {{" * ", mult_1}, {" * ", mult_2}, {" / ", divisor_1}, {" / ", divisor_2},
                  {" + ", addend}};
    for (const auto& piece : pieces) {
        if (piece.part[0] == '\0') continue;
        util_strncat(out, piece.joint, capacity);
        util_strncat(out, piece.part, capacity);
    }
    if (template_mode) {
        util_strncat(out, " = ", capacity);
        util_strncat(out, item->units, capacity);
    }
    util_strncat(out, line_width, capacity);
    // A line width alone also makes the result 1, though it is not a factor of the quantity.
    for (const char* part : {mult_1, mult_2, divisor_1, divisor_2, addend, line_width})
        if (part[0] != '\0') return 1;
    return 0;
}

// Appends the first `length` characters of `text` to `out`, cut at the
// capacity on a character boundary as util_strncat cuts.
static void append_span(char* out, int capacity, const char* text, int length)
{
    const int used = (int)strlen(out);
    int room = capacity - 1 - used;
    if (room <= 0 || length <= 0) return;
    const bool cut = length > room;
    int take = cut ? room : length;
    // Only a cut can split a multi-byte character, so the boundary is looked for just then.
    if (cut) take = util_utf8_prefix_length(text, take);
    memcpy(out + used, text, (size_t)take);
    out[used + take] = '\0';
}

void item_calc_fill_variables(const char* values, const char* template_text, char* out,
                              int capacity)
{
    if (!out || capacity <= 0) return;
    out[0] = '\0';
    if (!template_text) return;
    int mark = 0;
    int position = 0;
    int start = 0;
    char variable[VARIABLE_NAME_MAX + 1];
    // mark is the end of the template text already copied. With "B:2", the template "H ?A? x ?B?"
    // leaves mark at 0 for A, then copies "H ?A? x " in one span, appends 2 and sets mark to 11.
    while (item_calc_next_variable(template_text, &start, &position, variable,
                                   (int)sizeof variable)) {
        char name[VS_VALUES_SIZE];
        double value = 0;
        // Each variable searches the values from their beginning, so the order of the entries need
        // not follow the template.
        int value_position = 0;
        bool found = false;
        while (values
               && item_calc_next_value(values, &value_position, name, (int)sizeof name, &value,
                                       nullptr, 0)) {
            if (strcasecmp(name, variable) == 0) {
                found = true;
                break;
            }
        }
        if (!found) continue;
        assert(start >= mark);
        char number[64];
        format_number(value, -1, number, (int)sizeof number);
        append_span(out, capacity, template_text + mark, start - mark);
        util_strncat(out, number, capacity);
        mark = position;
    }
    // Copies what follows the last replaced variable, or the whole template when none was
    // replaced.
    util_strncat(out, template_text + mark, capacity);
}
