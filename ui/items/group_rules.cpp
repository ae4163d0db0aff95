// The Item Creator's rules without a window (group_rules.h).
#include "ui/items/group_rules.h"

#include "core/bridge_message_box.h"
#include "core/project_titles.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/group_facts.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/meas_modify_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <wx/intl.h>

namespace {

// Turns the measurement records into plain rows, texts, colours and flags that the dialog code can
// show as they are. The enable table works in two steps: group_dlg__state picks a situation and
// group_dlg__enables turns it into flags. Group rows, the issue count and the loose-ends check
// share one source, the array from group__sheet_facts, which each of them frees before returning.
// Item rows are read straight from the store, or from the temporary items while measuring
// temporarily. The records are only read here, and the one thing shown on screen is the message
// box of group__check_loose_ends.
const rgb_color k_grey = {170, 170, 170};
const rgb_color k_green = {0, 110, 0};
const rgb_color k_warning = {170, 0, 0};
const rgb_color k_black = {0, 0, 0};

// The translation of `text` as UTF-8.
std::string tr(const char* text)
{
    // The result is copied into a std::string because the buffer from utf8_str() ends with this
    // statement.
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

std::string format_double(const char* format, double value)
{
    // The format is translated before use, so a translation has to keep the one floating-point
    // conversion of the original. Output longer than 95 characters is cut, not overrun.
    char text[96];
    snprintf(text, sizeof text, tr(format).c_str(), value);
    return text;
}

std::string format_int(const char* format, int value)
{
    char text[96];
    snprintf(text, sizeof text, tr(format).c_str(), value);
    return text;
}

// `units` under the account's label.
std::string display_units(const session_info* s, const char* units)
{
    // The unit name is replaced in place, so it is worked on in a local copy and the record keeps
    // its own text. Null units become an empty string.
    char text[VS_ITEM_UNITS_SIZE];
    util_strncpy(text, units ? units : "", sizeof text);
    vector_aux__custom_unit_name(s, text, sizeof text);
    return text;
}

group_dlg_item_row item_row(const session_info* s, const measure_item& item, long data,
                            bool labour_columns)
{
    group_dlg_item_row row;
    row.data = data;
    row.item_num = item.item_num;
    // labour_columns is false for temporary items: they get the plain description and leave the
    // labour and completion texts empty.
    row.description = labour_columns ? item.expanded_description : item.description;
    row.quantity = std::string(item.quantity) + tr(" ") + display_units(s, item.units);
    if (labour_columns && item.labor_unit != 0) {
        // The same stored number is shown in one of two ways: 0.25 appears as "0.25" with the
        // account option set, and otherwise goes through group__format_reciprocal. The test above
        // keeps 0 away from that call.
        if (s->labor_unit_first) {
            row.labor = format_double("%g", item.labor_unit);
        } else {
            char rate[64];
            group__format_reciprocal(item.labor_unit, rate, sizeof rate);
            row.labor = rate;
        }
    }
    if (labour_columns && item.percent_done[0])
        row.completion = std::string(item.percent_done) + tr("%");
    return row;
}

} // namespace

int group_dlg__state(bool has_group, bool view_only, bool temporary)
{
    // A current group decides first, so `temporary` matters only without a group and in view-only
    // mode. For example (false, true, true) gives GROUP_STATE_D, while (true, true, true) gives
    // GROUP_STATE_B.
    if (has_group)
        return view_only ? GROUP_STATE_B : GROUP_STATE_A;
    if (!view_only)
        return GROUP_STATE_C;
    return temporary ? GROUP_STATE_D : GROUP_STATE_E;
}

group_dlg_enables group_dlg__enables(int state, bool reference_shapes)
{
    // Everything starts disabled and the cases only switch things on, so GROUP_STATE_E and any
    // unknown value leave all controls off.
    group_dlg_enables e = {};
    switch (state) {
    case GROUP_STATE_A:
        // The values follow the field order of group_dlg_enables. A field appended to the struct
        // stays false here until a value is added for it.
        e = {true, true, true, true, true, true, true};
        break;
    case GROUP_STATE_B:
        e.review = true;
        e.copy_counts = true;
        break;
    case GROUP_STATE_C:
        e.copy_counts = true;
        break;
    case GROUP_STATE_D:
        e.create_main = true;
        e.measure = !reference_shapes;
        break;
    default:
        break;
    }
    return e;
}

void group_dlg__raw_texts(const raw_used* totals, bool view_only, group_dlg_raw_text out[5])
{
    // Null totals are read as an all-zero record, so the five texts show zeros in grey.
    raw_used none = {};
    const raw_used* r = totals ? totals : &none;
    const rgb_color warning = view_only ? k_black : k_warning;
    // Use by an item wins over the value. The zero test is on the unrounded number: an unused area
    // of 0.001 prints as "0.00" yet takes the warning colour, not grey.
    auto colour = [&](bool used, double value) {
        if (used)
            return k_green;
        return value == 0 ? k_grey : warning;
    };
    out[0] = {format_double("%.2f Sq. ", r->area) + r->units, colour(r->area_used, r->area)};
    out[1] = {format_double("%.2f ", r->length) + r->units, colour(r->length_used, r->length)};
    out[2] = {format_int("%d Each", r->count_points), colour(r->count_used, r->count_points)};
    out[3] = {format_int("%d Each", r->area_shapes),
              colour(r->area_count_used, r->area_shapes)};
    out[4] = {format_int("%d Each", r->line_shapes),
              colour(r->length_count_used, r->line_shapes)};
}

std::vector<group_dlg_item_row> group_dlg__item_rows(const session_info* s, const vector* v)
{
    std::vector<group_dlg_item_row> rows;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return rows;
    // This comes before the look at current_group_index, because temporary items can be listed
    // without a current group. Their `data` is a position in tmp_items, not a store index.
    if (v->basic_mode && v->tmp_measure_mode) {
        for (int i = 0; i < v->tmp_item_count && v->tmp_items; i++)
            rows.push_back(item_row(s, v->tmp_items[i], i, false));
        return rows;
    }
    const int n = v->current_group_index;
    if (n < 0 || n >= store->group_count)
        return rows;
    // Items are tied to a group by its id, not by its index. With item group ids 7, 9, 7 and a
    // current id of 7, the rows carry `data` 0 and 2, so a row's position is no substitute for its
    // `data`.
    const int group_id = store->groups[n].group_id;
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].group_id == group_id)
            rows.push_back(item_row(s, store->items[i], i, true));
    return rows;
}

bool group_dlg__group_rows(const vector* v, int sheet_id, std::vector<group_dlg_group_row>* rows)
{
    // Cleared before the store check, so a false result leaves no rows of an earlier call behind.
    rows->clear();
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return false;
    int count = 0;
    group_sheet_facts* facts = group__sheet_facts(v, sheet_id, &count);
    rows->reserve((size_t)count);
    for (int k = 0; k < count; k++) {
        const measure_group& group = store->groups[facts[k].group_index];
        group_dlg_group_row row;
        row.data = facts[k].group_index;
        // The running number counts groups on this sheet, while `data` is the store index. If the
        // sheet's first group is third in the store, its row has number "1" and `data` 2.
        row.number = format_int("%d", k + 1);
        if (group.work_type[0]) {
            row.name = group.work_type;
        } else {
            char description[VS_DESC_SIZE];
            group__single_item_desc(v, group.group_id, description, sizeof description);
            row.name = description;
        }
        row.name = group_dlg__cut_chars(row.name, 30);
        // Sixty characters and the terminator.
        char summary[61];
        const group_sheet_facts& f = facts[k];
        group__summary_from_counts(group.is_new, f.areas, f.lines, f.symbols, f.items, summary,
                                   sizeof summary);
        row.summary = summary;
        row.symbol_index = group.symbol_index;
        row.color = group.color;
        row.count_content = f.count_content;
        row.current = facts[k].group_index == v->current_group_index;
        rows->push_back(row);
    }
    free(facts);
    return true;
}

int group_dlg__sheet_issues(const vector* v, int sheet_id)
{
    int count = 0;
    group_sheet_facts* facts = group__sheet_facts(v, sheet_id, &count);
    int issues = 0;
    for (int k = 0; k < count; k++) {
        const group_sheet_facts& f = facts[k];
        // Faulty items count one by one, the two checks below once per group. A group with two
        // undefined items, one zero item and no measurements adds 4.
        issues += f.undefined_items + f.zero_items;
        if (f.items == 0)
            issues++;
        if (f.measures == 0)
            issues++;
    }
    free(facts);
    return issues;
}

int group__loose_end(const vector* v, int sheet_id, int* issue)
{
    // Reset before the early returns, so a result of -1 comes with issue 0.
    if (issue)
        *issue = 0;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || sheet_id == 0 || v->tmp_measure_mode || store->group_count == 0)
        return -1;
    int count = 0;
    group_sheet_facts* facts = group__sheet_facts(v, sheet_id, &count);
    int found = -1;
    // The passes in priority order: a later kind of issue counts only when
    // no group of the sheet has an earlier one.
    for (int pass = 1; pass <= 4 && found < 0; pass++)
        for (int k = 0; k < count && found < 0; k++) {
            const group_sheet_facts& f = facts[k];
            bool hit = (pass == 1 && f.undefined_items > 0) || (pass == 2 && f.items == 0) ||
                       (pass == 3 && f.measures == 0) || (pass == 4 && f.zero_items > 0);
            if (hit) {
                found = f.group_index;
                if (issue)
                    *issue = pass;
            }
        }
    free(facts);
    return found;
}

std::string group__loose_end_message(int issue)
{
    // The order must match the pass numbers of group__loose_end, since `issue` minus 1 is the
    // index. The sentences are translated when used, so the table keeps the untranslated keys.
    static const char* const sentences[4] = {
        "This group has a Quantity Item with an undefined Variable.",
        "This group has no Quantity Items.", "This group has no Measurements.",
        "This group has a Quantity Item with a zero quantity."};
    if (issue < 1 || issue > 4)
        return std::string();
    return tr("After you are done, this helps with the loose ends.\nPress OK, the group with the "
              "first issue will be selected.\n\n") +
           tr(sentences[issue - 1]);
}

int group__check_loose_ends(vector* v, int sheet_id, wxWindow* parent)
{
    int issue = 0;
    int group = group__loose_end(v, sheet_id, &issue);
    if (group < 0)
        return -1;
    // The answer is not used. Selecting the group that the message announces is left to the
    // caller, which gets its store index.
    MessageBox_replace(group__loose_end_message(issue).c_str(), tr("Kendavor Measurement").c_str(),
                       MB_OK | MB_ICON_QUESTION, parent);
    return group;
}

std::string group_dlg__delete_question(int shapes, int items)
{
    // Each part brings its own trailing space, so a missing part leaves no gap: 2 shapes and 0
    // items give "2 measurements in this group?" on the second line. With both at 0 that line is
    // just "in this group?".
    std::string counts;
    if (shapes > 0) {
        counts += format_int("%d measurement", shapes);
        if (shapes > 1)
            counts += tr("s");
        counts += tr(" ");
        if (items > 0)
            counts += tr("and ");
    }
    if (items > 0) {
        counts += format_int("%d item", items);
        if (items > 1)
            counts += tr("s");
        counts += tr(" ");
    }
    return tr("Are you sure you want to delete\n") + counts + tr("in this group?");
}

std::string group_dlg__title(const session_info* s, const vector* v)
{
    // Basic mode is tested first, so its title is used even when there are several phases.
    if (s->basic_mode)
        return tr("Item Creator - Basic Mode");
    if (s->phase_count > 1)
        return tr("Item Creator - ") + util_window_title(s, v, v->current_phase, 0);
    return tr("Item Creator");
}

std::string group_dlg__line_width_units(const session_info* s, const char* units,
                                        bool has_variable, double line_width)
{
    std::string label = display_units(s, units);
    // The value is put before the units, as in " Value: 2.5 " followed by the label. A variable
    // whose width is 0 shows the units alone.
    if (has_variable && line_width != 0)
        label = format_double(" Value: %g ", line_width) + label;
    return label;
}

std::string group_dlg__cut_chars(const std::string& text, int max_chars)
{
    // Counted after decoding, because a byte limit could split a character. With a limit of 30, a
    // text of 31 two-byte letters (62 bytes) becomes 30 letters in 60 bytes.
    wxString wide = wxString::FromUTF8(text.c_str());
    if ((int)wide.length() <= max_chars)
        return text;
    return std::string(wide.Left((size_t)max_chars).utf8_str());
}
