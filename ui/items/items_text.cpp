// The item list text and the list file's name (items_text.h).
#include "ui/items/items_text.h"

#include "core/records/session_info.h"
#include "core/records/summary_row.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"
#include "ui/items/items_rows.h"
#include "volume/loaded_sheets.h"

namespace {

// Appends `value` with the characters that would break the line's
// layout (tab, line feed, carriage return) written as blanks.
void append_value(std::string* line, const char* value)
{
    for (; *value; value++)
        line->push_back(*value == '\t' || *value == '\n' || *value == '\r' ? ' ' : *value);
}

// Puts the tab after the value, so it suits only fields that another one follows. The units and
// the optional fields behind them go through append_value instead.
void append_field(std::string* line, const char* value)
{
    append_value(line, value);
    line->push_back('\t');
}

void append_number(std::string* line, double value)
{
    char text[400];
    util_format_number(value, text, sizeof text);
    line->append(text);
}

// Rows with item index -1 count neither for the lines nor, in fields_of, for the choice of
// columns.
bool is_item_row(const summary_row& row)
{
    return row.item_index != -1;
}

// Which fields the lines carry.
struct present_fields {
    // Settled once for the whole text, so that each line has the same columns even where a row's
    // own value is empty.
    bool sheet_name, phase, location, work_type, item_num, description, labor, completion;
};

present_fields fields_of(const session_info* s, const vector* v, const items_copy_options& o)
{
    const bool temporary = v && v->tmp_measure_mode;
    const bool full = s->summary_combine_by == ITEMS_FULL_LIST;
    present_fields p{};
    // Outside the full list one row can combine items of several sheets and phases, so no single
    // name would hold for it.
    p.sheet_name = o.sheet_name && !temporary && full;
    p.phase = o.phase && !temporary && full && s->phase_count != 0;
    p.location = o.location && !temporary;
    p.work_type = o.work_type && !temporary;
    p.labor = o.prod_rate && !temporary;
    p.completion = o.completion && !temporary;
    // Looks at the whole list and not at the selection: two selected rows without a description
    // still get an empty description field when a third row has one.
    for (int i = 0; i < s->summary_row_count; i++) {
        const summary_row& row = s->summary_rows[i];
        if (!is_item_row(row))
            continue;
        p.item_num = p.item_num || row.item_num[0];
        p.description = p.description || row.description[0];
    }
    return p;
}

void append_line(std::string* text, const session_info* s, const frame_info* f,
                 const present_fields& p, const summary_row& row)
{
    if (p.sheet_name) {
        const sheet_record* sheet = volume_sheet__loaded_sheet(s, f, row.sheet_index);
        append_field(text, sheet ? sheet->description : "");
    }
    if (p.phase)
        append_field(text, row.phase_name);
    if (p.location)
        append_field(text, row.location);
    if (p.work_type)
        append_field(text, row.work_type);
    if (p.item_num)
        append_field(text, row.item_num);
    if (p.description)
        append_field(text, row.description);
    // Quantity and units are in every line, and no tab follows the units: the optional fields
    // behind them bring their own tab in front, so a line never ends in a stray one.
    append_field(text, row.quantity);
    // The account's name for the units is written over the buffer, so a copy is handed over and
    // the row stays as it is.
    char units[sizeof row.units];
    util_strncpy(units, row.units, sizeof units);
    vector_aux__custom_unit_name(s, units, sizeof units);
    append_value(text, units);
    if (p.labor) {
        text->push_back('\t');
        // A labour unit of 0 leaves both fields empty but keeps their tabs, and avoids dividing by
        // 0. A labour unit of 0.25 gives the rate 4.
        if (row.labor_unit != 0)
            append_number(text, row.labor_unit);
        text->push_back('\t');
        if (row.labor_unit != 0)
            append_number(text, 1 / row.labor_unit);
    }
    if (p.completion) {
        text->push_back('\t');
        append_value(text, row.comp_pct);
    }
    text->push_back('\n');
}

bool ends_with(const std::string& text, const char* ending)
{
    std::string end(ending);
    // The size test has to come first because the subtraction is unsigned: for "a" and ".tsv", 1 -
    // 4 would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::string items__format_list_text(const session_info* s, const frame_info* f, const vector* v,
                                    const items_copy_options& options,
                                    const std::vector<long>& selected)
{
    std::string text;
    if (!s || !s->summary_rows)
        return text;
    const present_fields p = fields_of(s, v, options);
    // A single selected row counts as no selection, so the whole list goes out.
    if (selected.size() >= 2) {
        for (long k : selected)
            if (k >= 0 && k < s->summary_row_count && is_item_row(s->summary_rows[k]))
                append_line(&text, s, f, p, s->summary_rows[k]);
        return text;
    }
    for (int k = 0; k < s->summary_row_count; k++)
        if (is_item_row(s->summary_rows[k]))
            append_line(&text, s, f, p, s->summary_rows[k]);
    return text;
}

std::string items__list_file_name(const std::string& chosen)
{
    if (ends_with(chosen, ".tsv") || ends_with(chosen, ".TSV"))
        return chosen;
    return chosen + ".tsv";
}
