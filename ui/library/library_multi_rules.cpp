// The rules of Edit Multiple Entries; see the header.
#include "ui/library/library_multi_rules.h"

#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "measure/model/group_item_formula.h"

#include <cstdio>
#include <cstring>

// Builds one reference record out of several entries and later judges the user's edit against it.
// A cleared record takes the entries one by one through the merge, its values become the dialog's
// texts, and the typed texts are read back into a second record for the change test and the
// checks. Differences are kept inside the records: a marker text in a variable or units buffer,
// with the number beside a variable set to 0, and -1 in the plain number fields. A marker
// therefore counts as a filled field in every later step, and the cleared record has to come
// first.
const char* const MULTI_MIXED = "<Mixed>";
const char* const MULTI_UNDEFINED = "<Undefined>";
const char* const MULTI_ERROR = "<Error>";

namespace {

// A factor slot is blank only at 0 without a variable. A marker in the variable buffer makes it
// filled, though its number is 0.
bool has_value(double value, const char* variable)
{
    return value != 0 || variable[0];
}

void set_var(char* variable, const char* text)
{
    util_strncpy(variable, text, VS_VAR_SIZE);
}

// Needs no flag for the first entry: each path leaves a number, a variable or a marker behind, so
// a blank slot means nothing was merged yet. Entries with 2, 2 and 3 give 2, then 2, then
// "<Mixed>" with the number 0.
void merge_factor(double* mv, char* mn, double ev, const char* en)
{
    if (has_value(*mv, mn)) {
        if (strcmp(mn, MULTI_MIXED) == 0)
            return;
        // "<Undefined>" stands for entries whose factor was blank, so a further blank one agrees
        // with it. A plain text comparison would find the marker different from the empty variable
        // and turn two blanks into "<Mixed>".
        const bool mixed = strcmp(mn, MULTI_UNDEFINED) == 0 ? has_value(ev, en)
                                                             : strcmp(mn, en) != 0 || *mv != ev;
        if (mixed) {
            set_var(mn, MULTI_MIXED);
            *mv = 0;
        }
    } else if (has_value(ev, en)) {
        *mv = ev;
        set_var(mn, en);
    } else {
        set_var(mn, MULTI_UNDEFINED);
    }
}

// The addend and the line width: mixed unless equal.
void merge_value(double* mv, char* mn, double ev, const char* en)
{
    // Once mixed, the slot stays mixed, even if a later entry happens to hold 0. There is no
    // "<Undefined>" here, because 0 without a variable is an ordinary value for these two fields.
    if (strcmp(mn, MULTI_MIXED) != 0 && (strcmp(mn, en) != 0 || *mv != ev)) {
        set_var(mn, MULTI_MIXED);
        *mv = 0;
    }
}

// -1 is the mixed mark and is never left again: 2, 3, 2 gives 2, -1, -1. The reference must
// already hold the first entry's value, since a cleared 0 would be compared like a real one.
template <class T>
void merge_plain(T* m, T e)
{
    if (*m != (T)-1 && *m != e)
        *m = (T)-1;
}

bool is_mixed(const char* text)
{
    return strcmp(text, MULTI_MIXED) == 0;
}

// A factor read back: "<Mixed>" over a mixed reference, else the factor
// reader's value and variable, a number showing as the reference's being
// the reference's.
void read_factor(const std::string& text, double m_value, const char* m_var, double* value,
                 char* variable)
{
    // The marker is accepted only where the reference is mixed itself. Over any other reference
    // the same text goes through the factor parser like other input.
    if (is_mixed(m_var) && text == MULTI_MIXED) {
        set_var(variable, MULTI_MIXED);
        *value = 0;
        return;
    }
    group__parse_factor(text.c_str(), value, variable, VS_VAR_SIZE, nullptr);
    // The field shows a rounded number: 1/3 appears as 0.333333. Taking the reference's own value
    // back for an untouched text keeps the exact comparison in library_multi__changed from seeing
    // an edit.
    if (!variable[0] && !m_var[0])
        *value = util_wx_field_number_kept(text.c_str(), *value, m_value);
}

// The addend and the line width: as a factor, and a text that is neither
// empty, a variable nor one whole number reads "<Error>".
void read_value(const std::string& text, double m_value, const char* m_var, double* value,
                char* variable)
{
    read_factor(text, m_value, m_var, value, variable);
    // A value of 0 without a variable can mean a typed zero or a text the factor parser got
    // nothing from. Only that case goes on to the second parse, which lets "0" pass and marks the
    // rest as "<Error>".
    if (is_mixed(variable) || variable[0] || *value != 0 || text.empty())
        return;
    double number = 0;
    if (!util_wx_parse_double(text.c_str(), &number))
        set_var(variable, MULTI_ERROR);
}

std::string g_text(double value)
{
    // "%g" gives six significant digits, so 1234567 becomes "1.23457e+06".
    char text[64];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// The merge recognises its first entry by the empty raw source, units and factor slots, so a
// record with leftovers would be compared with the new selection.
void library_multi__ref_clear(measure_item* m)
{
    memset(m, 0, sizeof *m);
}

// The raw source is settled before anything else, so a refused entry leaves the values merged so
// far as they were. `first` matters only for the fields where 0 is a real value and cannot show
// that nothing was merged yet.
bool library_multi__merge(measure_item* m, const measure_item* e, bool first)
{
    // An entry without a source stores the marker rather than an empty text. Otherwise the next
    // entry with a source would look like the first one and be accepted.
    if (!m->raw_what[0])
        util_strncpy(m->raw_what, e->raw_what[0] ? e->raw_what : MULTI_UNDEFINED,
                     sizeof m->raw_what);
    const bool undefined = strcmp(m->raw_what, MULTI_UNDEFINED) == 0;
    if ((undefined && e->raw_what[0]) || (!undefined && strcmp(m->raw_what, e->raw_what) != 0))
        return false;
    merge_factor(&m->mult_1, m->mult_var_1, e->mult_1, e->mult_var_1);
    merge_factor(&m->mult_2, m->mult_var_2, e->mult_2, e->mult_var_2);
    merge_factor(&m->divisor_1, m->divisor_var_1, e->divisor_1, e->divisor_var_1);
    merge_factor(&m->divisor_2, m->divisor_var_2, e->divisor_2, e->divisor_var_2);
    // Copied, not merged: against the cleared record a first precision of 2 would meet 0 and come
    // out as mixed.
    if (first) {
        m->addend = e->addend;
        set_var(m->addend_var, e->addend_var);
        m->labor_unit = e->labor_unit;
        m->precision = e->precision;
        m->round_up = e->round_up;
        m->has_color = e->has_color;
        m->r = e->r;
        m->g = e->g;
        m->b = e->b;
        m->symbol_id = e->symbol_id;
        m->line_width = e->line_width;
        set_var(m->line_width_var, e->line_width_var);
    } else {
        merge_value(&m->addend, m->addend_var, e->addend, e->addend_var);
        merge_value(&m->line_width, m->line_width_var, e->line_width, e->line_width_var);
        merge_plain(&m->labor_unit, e->labor_unit);
        merge_plain(&m->precision, e->precision);
        merge_plain(&m->round_up, e->round_up);
        merge_plain(&m->symbol_id, e->symbol_id);
        // has_color is compared as yes or no, and the colour parts count only when both sides have
        // a colour. Two entries without one agree whatever their r, g and b hold. After a mismatch
        // r, g and b keep the earlier values, so has_color must be looked at first.
        if (m->has_color != -1 &&
            ((m->has_color != 0) != (e->has_color != 0) ||
             (m->has_color && (m->r != e->r || m->g != e->g || m->b != e->b))))
            m->has_color = -1;
    }
    // Blank units after blank units stay "<Undefined>", and "ft" after "<Undefined>" or after "m"
    // becomes "<Mixed>". As with the factors, the marker also keeps the field from looking
    // unmerged.
    if (!m->units[0]) {
        util_strncpy(m->units, e->units[0] ? e->units : MULTI_UNDEFINED, sizeof m->units);
    } else if (!is_mixed(m->units) &&
               !(strcmp(m->units, MULTI_UNDEFINED) == 0 && !e->units[0]) &&
               strcmp(m->units, e->units) != 0) {
        util_strncpy(m->units, MULTI_MIXED, sizeof m->units);
    }
    return true;
}

std::string library_multi__value_text(double value, const char* variable)
{
    // The markers sit in the variable buffer, so they win over the number 0 stored beside them. A
    // null variable counts as none.
    if (variable && variable[0])
        return variable;
    char text[64];
    return util_wx_field_number_text(value, text, sizeof text);
}

std::string library_multi__precision_label(int precision)
{
    switch (precision) {
    case -1:
        return "Precision <Mixed>";
    case 0:
        return "Precision 0 digits";
    case 1:
        return "Precision 1 digit";
    case 2:
        return "Precision 2 digits";
    default:
        return "Precision 3 digits";
    }
}

std::string library_multi__round_up_label(int round_up)
{
    return round_up == -1 ? "Round Up <Mixed>" : round_up == 0 ? "Round Up \"Off\"" : "Round Up \"On\"";
}

// Fills just the typed fields. Precision, rounding, colour, symbol and raw source stay zero in
// `n`; the first four are held by the choice set, so they must not be taken from here.
void library_multi__read(const multi_fields& f, const measure_item* m, measure_item* n)
{
    memset(n, 0, sizeof *n);
    read_factor(f.mult_1, m->mult_1, m->mult_var_1, &n->mult_1, n->mult_var_1);
    read_factor(f.mult_2, m->mult_2, m->mult_var_2, &n->mult_2, n->mult_var_2);
    read_factor(f.div_1, m->divisor_1, m->divisor_var_1, &n->divisor_1, n->divisor_var_1);
    read_factor(f.div_2, m->divisor_2, m->divisor_var_2, &n->divisor_2, n->divisor_var_2);
    read_value(f.addend, m->addend, m->addend_var, &n->addend, n->addend_var);
    if (m->labor_unit == -1 && f.labor_unit == MULTI_MIXED) {
        n->labor_unit = -1;
    } else if (f.labor_unit.empty()) {
        n->labor_unit = 0;
    } else {
        double labor = 0;
        // Unreadable and negative texts share -2, apart from -1 for mixed. A typed "-1" thus fails
        // the check instead of passing as an untouched mixed field.
        n->labor_unit = util_wx_parse_double(f.labor_unit.c_str(), &labor) && labor >= 0 ? labor : -2;
    }
    // Only real values on both sides are matched with the shown text; the codes -1 and -2 must
    // come through unaltered.
    if (n->labor_unit >= 0 && m->labor_unit >= 0)
        n->labor_unit = util_wx_field_number_kept(f.labor_unit.c_str(), n->labor_unit,
                                                  m->labor_unit);
    util_strncpy(n->units, f.units.c_str(), sizeof n->units);
    util_wx_plain_text_c(n->units, sizeof n->units, 1);
    read_value(f.line_width, m->line_width, m->line_width_var, &n->line_width,
               n->line_width_var);
}

// Numbers are compared exactly, which works because library_multi__read hands back the reference's
// number for an unchanged text. An untouched mixed factor is 0 with "<Mixed>" on both sides and so
// counts as equal. The colour parts matter only when the choice is a definite colour (1), not for
// none or mixed.
bool library_multi__changed(const measure_item* m, const measure_item* n,
                            const multi_choice_set* c)
{
    auto differs = [](double a, const char* av, double b, const char* bv) {
        return a != b || strcmp(av, bv) != 0;
    };
    return differs(n->mult_1, n->mult_var_1, m->mult_1, m->mult_var_1) ||
           differs(n->mult_2, n->mult_var_2, m->mult_2, m->mult_var_2) ||
           differs(n->divisor_1, n->divisor_var_1, m->divisor_1, m->divisor_var_1) ||
           differs(n->divisor_2, n->divisor_var_2, m->divisor_2, m->divisor_var_2) ||
           differs(n->addend, n->addend_var, m->addend, m->addend_var) ||
           differs(n->line_width, n->line_width_var, m->line_width, m->line_width_var) ||
           strcmp(n->units, m->units) != 0 || n->labor_unit != m->labor_unit ||
           c->prec != m->precision || c->round_up != m->round_up ||
           c->has_color != m->has_color || c->symbol_id != m->symbol_id ||
           (c->has_color == 1 && (c->r != m->r || c->g != m->g || c->b != m->b));
}

// Stops at the first failure, so the order of the tests decides which message appears. "<Mixed>"
// passes as a non-empty variable and mixed labour passes as -1, which lets fields the user left
// alone be saved.
std::string library_multi__check(const measure_item* n)
{
    if ((n->mult_1 == 0 && !n->mult_var_1[0]) || (n->mult_2 == 0 && !n->mult_var_2[0]))
        return "A non-zero multiplier or a variable is required";
    if ((n->divisor_1 == 0 && !n->divisor_var_1[0]) || (n->divisor_2 == 0 && !n->divisor_var_2[0]))
        return "A non-zero divisor or a variable is required";
    if (strcmp(n->addend_var, MULTI_ERROR) == 0)
        return "Addend may be a number or a variable (or blank)";
    if (n->labor_unit == -2)
        return "Production may be blank or greater than zero (not negative)";
    if (!n->units[0])
        return "An Output Units label is required";
    if (strcmp(n->line_width_var, MULTI_ERROR) == 0)
        return "Line-Width may be a positive number or a variable (or blank)";
    return std::string();
}

std::vector<std::string> library_multi__menu_labels(const std::vector<measure_item>& entries,
                                                    int field)
{
    std::vector<std::string> labels = {"   Cancel"};
    for (const measure_item& e : entries) {
        if (e.source_id != 0)
            continue;
        std::string label;
        // Both arrays follow the order of field codes 1 to 4, so code 3 picks index 2, the first
        // divisor.
        const double factors[4] = {e.mult_1, e.mult_2, e.divisor_1, e.divisor_2};
        const char* const vars[4] = {e.mult_var_1, e.mult_var_2, e.divisor_var_1, e.divisor_var_2};
        if (field >= 1 && field <= 4) {
            if (vars[field - 1][0])
                label = vars[field - 1];
            else if (factors[field - 1] != 0)
                label = g_text(factors[field - 1]);
        } else if (field == 5 || field == 9) {
            // Unlike a factor, an addend or line width of 0 is offered, as "0".
            const char* var = field == 5 ? e.addend_var : e.line_width_var;
            label = var[0] ? var : g_text(field == 5 ? e.addend : e.line_width);
        } else if (field == 6) {
            label = e.units;
        } else if (field == 7 || field == 8) {
            // Zero labour has no reciprocal, so it is named before the rate is formed. For field 7
            // a labour unit of 0.25 is shown as its reciprocal, a rate of 4.
            if (e.labor_unit == 0) {
                label = "<Blank>";
            } else if (field == 8) {
                label = g_text(e.labor_unit);
            } else {
                char text[64];
                group__format_reciprocal(e.labor_unit, text, sizeof text);
                label = text;
            }
        }
        if (label.empty())
            continue;
        // Duplicates are found by their finished text, so 0.3333331 and 0.3333332 give a single
        // "0.333333". The plain search keeps the order of first appearance.
        bool known = false;
        for (const std::string& l : labels)
            known = known || l == label;
        if (!known)
            labels.push_back(label);
    }
    return labels;
}
