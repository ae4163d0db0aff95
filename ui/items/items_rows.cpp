// Gathering, combining and ordering the Item Summary rows (items_rows.h).
//
// The stores are indexed once per build (groups by sheet, items by group,
// each in store order), so the visit costs one pass over the records
// instead of a scan of every store per sheet and per group; combining looks
// rows up by their combine key for the same reason. Neither changes the
// visiting order or which row an item joins.
#include "ui/items/items_rows.h"

#include "core/records/session_info.h"
#include "core/records/summary_row.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/item_formula.h"
#include "core/util_array.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_write_volume.h"
#include "measure/model/vector_saved_access.h"
#include "volume/loaded_sheets.h"

#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum { GENERIC_DESC_SIZE = 250 }; // generic descriptions shown: at most 249 bytes

char fold(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Texts compared with ASCII letters folded to lower case, other bytes by
// value.
int fold_compare(const char* a, const char* b)
{
    for (;; a++, b++) {
        unsigned char x = (unsigned char)fold(*a), y = (unsigned char)fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

bool fold_equal(const char* a, const char* b)
{
    return fold_compare(a, b) == 0;
}

void append_folded(std::string* key, const char* text)
{
    for (; *text; text++)
        key->push_back(fold(*text));
    key->push_back('\0');
}

// A store record by index; null when out of range or missing.
const measure_group* group_at(const vector_saved* store, int n)
{
    return store && store->groups && n >= 0 && n < store->group_count ? &store->groups[n] : nullptr;
}

const measure_item* item_at(const vector_saved* store, int n)
{
    return store && store->items && n >= 0 && n < store->item_count ? &store->items[n] : nullptr;
}

// One phase's store with its records indexed in store order.
struct phase_index {
    const vector_saved* store = nullptr;
    std::unordered_map<int, std::vector<int>> groups_by_sheet;
    std::unordered_map<int, std::vector<int>> items_by_group;
};

void index_phase(const vector_saved* store, phase_index* out)
{
    out->store = store;
    int groups = vector_saved__group_count(store);
    for (int n = 0; n < groups; n++)
        out->groups_by_sheet[vector_saved__group_sheet_id(store, n)].push_back(n);
    int items = vector_saved__item_count(store);
    for (int m = 0; m < items; m++)
        out->items_by_group[vector_saved__item_group_id(store, m)].push_back(m);
}

const std::vector<int>& entries_of(const std::unordered_map<int, std::vector<int>>& map, int id)
{
    static const std::vector<int> none;
    auto found = map.find(id);
    return found == map.end() ? none : found->second;
}

// The build's state: the session's settings and the rows being made.
struct builder {
    session_info* s;
    int combine_by;
    int phase_count;
    std::unordered_map<std::string, int> rows_by_key;

    // A new zero-filled row at the end carrying the build's settings; null
    // when memory ran out.
    summary_row* append()
    {
        if (!util_array_reserve(s->summary_row_count + 1, &s->summary_rows,
                                &s->summary_row_capacity))
            return nullptr;
        summary_row* row = &s->summary_rows[s->summary_row_count++];
        memset(row, 0, sizeof *row);
        row->sort_by = s->summary_sort_by;
        row->combine_by = s->summary_combine_by;
        row->zeros_first = s->summary_zeros_first;
        row->zero_prod_first = s->summary_zero_prod_first;
        row->symbol_index = -1;
        return row;
    }

    // The key under which an item joins a row, or false when it never
    // joins one: rows of the same key are the ones the item would be
    // compared equal with (units, exact labour unit, item number and the
    // combine-by's fields, letters folded).
    bool combine_key(const measure_item& item, const char* description,
                     const measure_group& group, std::string* key) const
    {
        if (combine_by == ITEMS_FULL_LIST || std::isnan(item.labor_unit))
            return false;
        if (!item.item_num[0] && combine_by != ITEMS_COMBINE_DESC_LOC)
            return false;
        key->clear();
        append_folded(key, item.units);
        double labor = item.labor_unit == 0 ? 0.0 : item.labor_unit;  // -0 equals 0
        key->append(reinterpret_cast<const char*>(&labor), sizeof labor);
        append_folded(key, item.item_num);
        bool location = combine_by == ITEMS_COMBINE_DESC_LOC || combine_by == ITEMS_COMBINE_LOC ||
                        combine_by == ITEMS_COMBINE_LOC_WORK;
        bool work_type = combine_by == ITEMS_COMBINE_WORK_TYPE || combine_by == ITEMS_COMBINE_LOC_WORK;
        if (location)
            append_folded(key, group.location);
        if (work_type)
            append_folded(key, group.work_type);
        if (combine_by == ITEMS_COMBINE_DESC_LOC)
            append_folded(key, description);
        return true;
    }
};

int item_decimals(const measure_item& item)
{
    if (item.round_up || item.precision < 0)
        return 0;
    return item.precision > 15 ? 15 : item.precision;
}

// `value` with `decimals` decimals and "." as the decimal mark.
void write_fixed(double value, int decimals, char* out, int size)
{
    char text[512];
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed,
                                decimals < 0 ? 0 : decimals > 15 ? 15 : decimals);
    *(result.ec == std::errc() ? result.ptr : text) = '\0';
    util_strncpy(out, text, size);
}

// Adds one stored item: joins it to its row or appends a row for it.
// False when memory ran out.
bool add_item(builder* b, const phase_index& phase, int phase_number, int sheet_index,
              int group_index, const measure_group& group, int item_index,
              const measure_item& item)
{
    session_info* s = b->s;
    const char* description = item.expanded_description;
    char generic[GENERIC_DESC_SIZE];
    generic[0] = 0;
    if (s->summary_use_generic && item.item_num[0] &&
        vector_saved__generic_desc(phase.store, item.item_num, generic, sizeof generic) && generic[0])
        description = generic;

    std::string key;
    if (b->combine_key(item, description, group, &key)) {
        auto found = b->rows_by_key.find(key);
        if (found != b->rows_by_key.end()) {
            summary_row* row = &s->summary_rows[found->second];
            row->precision = std::max(row->precision, item_decimals(item));
            row->quantity_value += items__quantity_value(item.quantity);
            if (!s->summary_use_generic && !fold_equal(row->description, description) &&
                item.item_num[0] &&
                vector_saved__generic_desc(phase.store, item.item_num, generic, sizeof generic) &&
                generic[0])
                util_strncpy(row->description, generic, sizeof row->description);
            return true;
        }
        b->rows_by_key.emplace(key, s->summary_row_count);
    }

    summary_row* row = b->append();
    if (!row)
        return false;
    int combine = b->combine_by;
    row->phase_index = phase_number;
    if (b->phase_count >= 2)
        util_strncpy(row->phase_name, s->phases[phase_number].name, sizeof row->phase_name);
    if (combine == ITEMS_FULL_LIST || combine == ITEMS_COMBINE_DESC_LOC ||
        combine == ITEMS_COMBINE_LOC || combine == ITEMS_COMBINE_LOC_WORK)
        util_strncpy(row->location, group.location, sizeof row->location);
    if (combine == ITEMS_FULL_LIST || combine == ITEMS_COMBINE_WORK_TYPE ||
        combine == ITEMS_COMBINE_LOC_WORK)
        util_strncpy(row->work_type, group.work_type, sizeof row->work_type);
    util_strncpy(row->item_num, item.item_num, sizeof row->item_num);
    util_strncpy(row->description, description, sizeof row->description);
    util_strncpy(row->units, item.units, sizeof row->units);
    row->labor_unit = item.labor_unit;
    row->color = group.color;
    row->symbol_index = item.raw_kind == UNIT_KIND_COUNT ? group.symbol_index : -1;
    if (combine != ITEMS_FULL_LIST) {
        row->precision = item_decimals(item);
        row->quantity_value = items__quantity_value(item.quantity);
    } else {
        util_strncpy(row->comp_pct, item.percent_done, sizeof row->comp_pct);
        util_strncpy(row->quantity, item.quantity, sizeof row->quantity);
        row->sheet_index = sheet_index;
        row->group_index = group_index;
        row->item_index = item_index;
        if (s->summary_zeros_first)
            row->quantity_value = items__quantity_value(item.quantity);
    }
    return true;
}

// A row that stands for a group without items (full list only). It keeps
// its group's phase, so that going to the row's group finds that group.
bool add_group_row(builder* b, int phase_number, int sheet_index, int group_index,
                   const measure_group& group)
{
    summary_row* row = b->append();
    if (!row)
        return false;
    row->phase_index = phase_number;
    row->sheet_index = sheet_index;
    row->group_index = group_index;
    row->item_index = -1;
    row->color = group.color;
    return true;
}

// The rows of the temporary items: the kept list, then the list still
// queued, in their order.
bool collect_temporary(builder* b, const vector* v)
{
    const struct {
        const measure_item* items;
        int count;
    } lists[] = {{v->tmp_items_kept, v->tmp_item_kept_count}, {v->tmp_items, v->tmp_item_count}};
    for (const auto& list : lists)
        for (int i = 0; list.items && i < list.count; i++) {
            summary_row* row = b->append();
            if (!row)
                return false;
            const measure_item& item = list.items[i];
            util_strncpy(row->item_num, item.item_num, sizeof row->item_num);
            util_strncpy(row->description, item.description, sizeof row->description);
            util_strncpy(row->units, item.units, sizeof row->units);
            util_strncpy(row->quantity, item.quantity, sizeof row->quantity);
        }
    return true;
}

// Visits the stores sheet by sheet, phase by phase, group by group. False
// at the first record that cannot be read or when memory ran out.
bool collect_stored(builder* b, const frame_info* f, const vector* v, bool* has_unnumbered)
{
    int sheet_count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(b->s, f, &sheet_count);
    if (!v->phase_stores || !sheets)
        return true;
    std::vector<phase_index> phases((size_t)b->phase_count);
    long most_rows = 0;
    for (int p = 0; p < b->phase_count; p++) {
        index_phase(v->phase_stores[p], &phases[(size_t)p]);
        if (const vector_saved* store = v->phase_stores[p])
            most_rows += (long)std::max(0, store->item_count) + std::max(0, store->group_count);
    }
    // The full list has at most a row per item and per group: room for
    // them at once spares the copies of a growing list of large rows.
    if (b->combine_by == ITEMS_FULL_LIST && most_rows > 0 && most_rows < INT_MAX &&
        !util_array_reserve_exact((int)most_rows, &b->s->summary_rows,
                                  &b->s->summary_row_capacity))
        return false;
    for (int sheet = 0; sheet < sheet_count; sheet++) {
        int sheet_id = sheets[sheet].sheet_id;
        for (int p = 0; p < b->phase_count; p++) {
            const phase_index& phase = phases[(size_t)p];
            for (int n : entries_of(phase.groups_by_sheet, sheet_id)) {
                const measure_group* group = group_at(phase.store, n);
                if (!group)
                    return false;
                const std::vector<int>& items = entries_of(phase.items_by_group, group->group_id);
                for (int m : items) {
                    const measure_item* item = item_at(phase.store, m);
                    if (!item)
                        return false;
                    if (!item->item_num[0] && item->description[0])
                        *has_unnumbered = true;
                    if (!add_item(b, phase, p, sheet, n, *group, m, *item))
                        return false;
                }
                if (items.empty() && b->combine_by == ITEMS_FULL_LIST &&
                    !add_group_row(b, p, sheet, n, *group))
                    return false;
            }
        }
    }
    return true;
}

// Writes each combined row's sum with the row's decimals.
void format_sums(session_info* s)
{
    for (int i = 0; i < s->summary_row_count; i++) {
        summary_row& row = s->summary_rows[i];
        write_fixed(row.quantity_value, row.precision, row.quantity, sizeof row.quantity);
    }
}

// Sorts the rows with items_compare, keeping the build order of rows
// that tie. An index is sorted and the rows moved once, as rows are large.
bool sort_rows(session_info* s)
{
    int count = s->summary_row_count;
    std::vector<int> order((size_t)count);
    for (int i = 0; i < count; i++)
        order[(size_t)i] = i;
    const summary_row* rows = s->summary_rows;
    std::stable_sort(order.begin(), order.end(), [rows](int a, int b) {
        return items_compare(&rows[a], &rows[b]) < 0;
    });
    auto* sorted = static_cast<summary_row*>(malloc(sizeof(summary_row) * (size_t)count));
    if (!sorted)
        return false;
    for (int i = 0; i < count; i++)
        sorted[i] = rows[order[(size_t)i]];
    // The sorted copy becomes the list: copying it back would move every
    // row a second time.
    free(s->summary_rows);
    s->summary_rows = sorted;
    s->summary_row_capacity = count;
    return true;
}

int compare_ints(int a, int b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The keys of the sort choice, in order, for the row's combine-by.
int compare_by_choice(const summary_row* a, const summary_row* b)
{
    enum key { LOC, WT, NUM, DESC, END };
    static const key none[] = {END};
    static const key loc_wt_num_desc[] = {LOC, WT, NUM, DESC, END};
    static const key loc_num_desc[] = {LOC, NUM, DESC, END};
    static const key wt_loc_num_desc[] = {WT, LOC, NUM, DESC, END};
    static const key wt_num_desc[] = {WT, NUM, DESC, END};
    static const key num[] = {NUM, END};
    static const key num_desc[] = {NUM, DESC, END};
    static const key desc[] = {DESC, END};
    static const key desc_num[] = {DESC, NUM, END};
    const bool full = a->combine_by == ITEMS_FULL_LIST;
    const int combine = a->combine_by;
    const key* keys = none;
    switch (a->sort_by) {
    case ITEMS_SORT_PHASE:
        return full ? compare_ints(a->phase_index, b->phase_index) : 0;
    case ITEMS_SORT_LOCATION:
        if (full || combine == ITEMS_COMBINE_LOC_WORK)
            keys = loc_wt_num_desc;
        else if (combine == ITEMS_COMBINE_DESC_LOC || combine == ITEMS_COMBINE_LOC)
            keys = loc_num_desc;
        break;
    case ITEMS_SORT_WORK_TYPE:
        if (full)
            keys = wt_loc_num_desc;
        else if (combine == ITEMS_COMBINE_WORK_TYPE || combine == ITEMS_COMBINE_LOC_WORK)
            keys = wt_num_desc;
        break;
    case ITEMS_SORT_ITEM_NUM:
        keys = full ? num : num_desc;
        break;
    case ITEMS_SORT_DESCRIPTION:
        keys = full ? desc : desc_num;
        break;
    default:
        break;
    }
    for (; *keys != END; keys++) {
        const char* text_a = *keys == LOC ? a->location : *keys == WT ? a->work_type
                             : *keys == NUM ? a->item_num : a->description;
        const char* text_b = *keys == LOC ? b->location : *keys == WT ? b->work_type
                             : *keys == NUM ? b->item_num : b->description;
        if (int order = fold_compare(text_a, text_b))
            return order;
    }
    return 0;
}

} // namespace

double items__quantity_value(const char* quantity)
{
    double value = 0;
    if (!quantity || !util_parse_number(quantity, &value))
        return 0;
    return value;
}

int items_compare(const summary_row* a, const summary_row* b)
{
    if (a->combine_by == ITEMS_FULL_LIST) {
        // A NaN counts as not 0.
        if (a->zeros_first) {
            bool zero_a = a->quantity_value == 0, zero_b = b->quantity_value == 0;
            if (zero_a != zero_b)
                return zero_a ? -1 : 1;
        }
        if (a->zero_prod_first) {
            bool zero_a = a->labor_unit == 0, zero_b = b->labor_unit == 0;
            if (zero_a != zero_b)
                return zero_a ? -1 : 1;
        }
    }
    if (int order = compare_by_choice(a, b))
        return order;
    if (int order = compare_ints(a->sheet_index, b->sheet_index))
        return order;
    if (int order = compare_ints(a->group_index, b->group_index))
        return order;
    return compare_ints(a->item_index, b->item_index);
}

void items__free_rows(session_info* s)
{
    free(s->summary_rows);
    s->summary_rows = nullptr;
    s->summary_row_count = 0;
    s->summary_row_capacity = 0;
}

int items__collect_rows(session_info* s, const frame_info* f, const vector* v,
                        bool* has_unnumbered)
{
    bool unnumbered = false;
    items__free_rows(s);
    builder b{s, s->summary_combine_by, meas_write__phase_count(s), {}};
    if (b.combine_by < ITEMS_FULL_LIST || b.combine_by > ITEMS_COMBINE_ITEM_NUM)
        b.combine_by = s->summary_combine_by = ITEMS_FULL_LIST;
    bool whole = util_array_reserve(1, &s->summary_rows, &s->summary_row_capacity) == 1;
    if (whole && v && v->tmp_measure_mode) {
        whole = collect_temporary(&b, v);
    } else if (whole && v && f) {
        whole = collect_stored(&b, f, v, &unnumbered);
        if (b.combine_by != ITEMS_FULL_LIST)
            format_sums(s);
        if (whole && (s->summary_sort_by != ITEMS_SORT_VISIT || s->summary_zeros_first ||
                      s->summary_zero_prod_first))
            whole = sort_rows(s);
    }
    if (has_unnumbered)
        *has_unnumbered = unnumbered;
    return whole ? 1 : 0;
}
