// The rows of the library window's list (see library_rows.h).
#include "ui/library/library_rows.h"

#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The row of one list line.
void fill_row(session_info* s, vector* v, const char* line, library_list_row* row)
{
    // Set before anything can fail: the caller's zeroed memory would otherwise read as image 0 and
    // symbol 0.
    row->image_index = -1;
    row->symbol_index = -1;
    measure_item* item = (measure_item*)calloc(1, sizeof(measure_item));
    if (!item)
        return;
    // A line that cannot be parsed leaves its row blank but in place, so list index i still
    // belongs to result line i.
    if (library_db__parse_entry_row(1, line, item)) {
        row->source_id = item->source_id;
        row->entry_id = item->entry_id;
        row->alias_rowid = item->alias_row_id;
        // For an alias row the alias's owner decides, not the entry's. An own alias
        // (alias_source_id 0) of an entry from source 42 is not shared, although source_id is 42.
        row->shared = item->alias_row_id > 0 ? item->alias_source_id != 0 : item->source_id != 0;
        row->global = item->global;
        row->labor_unit = item->labor_unit;
        util_strncpy(row->raw_units, item->raw_units, sizeof row->raw_units);
        row->has_color = item->has_color;
        row->r = item->r;
        row->g = item->g;
        row->b = item->b;
        row->symbol_index = library__symbol_index(v, item->symbol_id, item->source_id);
        util_strncpy(row->tag_1, item->tag_1, sizeof row->tag_1);
        util_strncpy(row->tag_2, item->tag_2, sizeof row->tag_2);
        util_strncpy(row->tag_3, item->tag_3, sizeof row->tag_3);
        util_strncpy(row->item_num, item->item_num, sizeof row->item_num);
        util_strncpy(row->description, item->description, sizeof row->description);
        // Works on the units in the item itself, so it stays ahead of the formula text, which is
        // made from the same item.
        vector_aux__custom_unit_name(s, item->units, LIBRARY_UNITS_SIZE);
        item_calc_item_text(item, row->formula, (int)sizeof row->formula, 1, 0);
    }
    free(item);
}

} // namespace

// Resets pointer and count together, so a second call does no harm and readers see an empty list.
void library_rows__free(session_info* s)
{
    free(s->lib_rows);
    s->lib_rows = nullptr;
    s->lib_row_count = 0;
}

// The old rows go first, even when the new result is null or empty. Pointers into s->lib_rows do
// not survive this call.
int library_rows__fill(session_info* s, vector* v, const item_db_rows* result)
{
    library_rows__free(s);
    if (!result || result->count <= 0)
        return 0;
    s->lib_rows = (library_list_row*)calloc((size_t)result->count, sizeof(library_list_row));
    if (!s->lib_rows)
        return 0;
    // Set only once the memory is there, so a failed allocation leaves a count of 0 with a null
    // pointer.
    s->lib_row_count = result->count;
    for (int i = 0; i < result->count; i++)
        fill_row(s, v, result->rows[i], &s->lib_rows[i]);
    return s->lib_row_count;
}

// Texts are returned as copies and stay valid after the rows are refilled. A column outside 1 to 8
// gives an empty text.
std::string library_rows__cell_text(const library_list_row& row, int column, bool show_var_name,
                                    bool labor_units)
{
    switch (column) {
    case 1:
        return row.shared ? "*" : "";
    case 2:
        return row.tag_1;
    case 3:
        return row.tag_2;
    case 4:
        return row.tag_3;
    case 5:
        return row.item_num;
    case 6: {
        if (show_var_name)
            return row.description;
        // Each variable (a name between two '?') becomes one "?".
        std::string out;
        // `copied` marks how far the description has been taken over. For "Pipe ?size? long" the
        // search gives start 5 and position 11: "Pipe " is copied, "?" added, and the rest from 11
        // on follows after the loop, giving "Pipe ? long".
        int position = 0;
        int start = 0;
        int copied = 0;
        while (item_calc_next_variable(row.description, &start, &position, nullptr, 26)) {
            out.append(row.description + copied, (size_t)(start - copied));
            out += "?";
            copied = position;
        }
        out.append(row.description + copied);
        if (out.size() > 1003)
            out.resize(1003);
        return out;
    }
    case 7: {
        // No labour shows as an empty cell, which also keeps 0 away from the reciprocal. A labour
        // unit of 0.5 shows as "0.5" or as a rate of 2.
        if (row.labor_unit == 0)
            return "";
        char text[64] = "";
        if (labor_units)
            snprintf(text, sizeof text, "%g", row.labor_unit);
        else
            group__format_reciprocal(row.labor_unit, text, (int)sizeof text);
        return text;
    }
    case 8:
        return row.formula;
    default:
        return "";
    }
}

// Sharing is gathered in a pass of its own over the rows in memory, so any_shared covers the whole
// selection even if a database read later ends the second walk. Indexes outside the rows are
// skipped in both passes.
library_selection library_rows__selection(sqlite3** db, const library_list_row* rows,
                                          int row_count, const std::vector<long>& selected)
{
    library_selection out;
    for (long index : selected)
        if (index >= 0 && index < row_count && rows[index].shared)
            out.any_shared = true;
    measure_item* item = (measure_item*)calloc(1, sizeof(measure_item));
    // One prepared read for every selected entry: a Shift-click selects
    // thousands.
    library_entry_reader reader = {};
    const bool readable = library_db__reader_open(db, &reader) == 1;
    char first_kind[LIBRARY_RAW_DESC_SIZE] = "";
    // An entry may have an empty kind, so an empty first_kind cannot mean that none was read yet;
    // the flag tells the two apart.
    bool first = true;
    for (long index : selected) {
        if (index < 0 || index >= row_count)
            continue;
        const library_list_row& row = rows[index];
        out.count++;
        // A failed read leaves the loop by break, not return, so the reader and the item are still
        // released below. The row was counted before the read.
        if (!item || !readable ||
            !library_db__reader_get(&reader, row.source_id, row.entry_id, item))
            break;
        if (!item->raw_what[0])
            out.has_kind = false;
        if (first)
            util_strncpy(first_kind, item->raw_what, sizeof first_kind);
        else if (strcmp(first_kind, item->raw_what) != 0)
            out.same_kind_own = false;
        first = false;
        // Ownership follows the same rule as in fill_row: an alias row is judged by who owns the
        // alias, and only a row without one by the entry's source.
        if (row.alias_rowid >= 1) {
            library_alias alias;
            if (!library_db__get_alias(db, row.alias_rowid, &alias))
                break;
            if (alias.alias_source_id != 0)
                out.same_kind_own = false;
        } else if (item->source_id != 0) {
            out.same_kind_own = false;
        }
    }
    library_db__reader_close(&reader);
    free(item);
    return out;
}

// Turns the facts from library_rows__selection into button states. An empty selection returns
// early with just the count text, leaving the other members at their defaults.
library_buttons library_rows__buttons(const library_selection& sel, bool group_has_items)
{
    library_buttons b;
    char text[64];
    // Zero takes the plural form too: "0 Entries Selected".
    if (sel.count == 1)
        snprintf(text, sizeof text, "1 Entry Selected");
    else
        snprintf(text, sizeof text, "%d Entries Selected", sel.count);
    b.selected_text = text;
    if (sel.count == 0)
        return b;
    if (sel.has_kind) {
        b.copy = true;
        b.create_items = true;
        b.create_items_new = group_has_items;
    }
    b.edit_tags = !sel.any_shared;
    if (sel.count == 1) {
        if (sel.has_kind) {
            b.create_separate = false;
            b.create_items_label = "Add Item to Group";
        }
        b.edit_entry = true;
        // One entry always matches its own kind, so same_kind_own here only says whether it is the
        // user's own. A shared entry can still be opened, for viewing.
        b.edit_entry_label = sel.same_kind_own ? "Edit Entry" : "View Entry";
    } else {
        if (sel.has_kind) {
            b.create_separate = true;
            b.create_items_label = "Add Items to Group";
        }
        // Several entries can be opened only when all are own and of one kind. Two own entries of
        // different kinds leave the button off, with the label "Edit Entry".
        b.edit_entry = sel.same_kind_own;
        b.edit_entry_label = sel.same_kind_own ? "Edit Entries" : "Edit Entry";
    }
    if (!sel.has_kind) {
        b.create_items = false;
        b.create_items_new = false;
        b.create_separate = false;
    }
    return b;
}

// All three ids must match, since one entry can be listed under its own name and under aliases.
// The loop runs to the end, so of equal rows the last one is returned; -1 means none.
long library_rows__find(const library_list_row* rows, int row_count, int source_id, int entry_id,
                        int alias_rowid)
{
    long found = -1;
    for (int i = 0; i < row_count; i++)
        if (rows[i].source_id == source_id && rows[i].entry_id == entry_id &&
            rows[i].alias_rowid == alias_rowid)
            found = i;
    return found;
}

// The caller owns the returned array and releases it with free(). It holds copies of the ids, so
// it outlives a refill of the list. Null comes back both for an empty list and for failed memory,
// with *count at 0 in either case.
library_row_ids* library__list_row_ids(session_info* s, int* count)
{
    if (count)
        *count = 0;
    if (!s || s->lib_row_count <= 0)
        return nullptr;
    auto* ids = (library_row_ids*)malloc(sizeof(library_row_ids) * (size_t)s->lib_row_count);
    if (!ids)
        return nullptr;
    for (int i = 0; i < s->lib_row_count; i++)
        ids[i] = library_row_ids{s->lib_rows[i].source_id, s->lib_rows[i].entry_id,
                                 s->lib_rows[i].alias_rowid};
    if (count)
        *count = s->lib_row_count;
    return ids;
}
