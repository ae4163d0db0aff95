// Summary texts and small facts about a group.
#include "measure/model/group_facts.h"

#include "core/item_formula.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Group n of the current store, or null.
const measure_group* group_at(const vector* v, const vector_saved** store, int n)
{
    *store = meas_modify__current_store(v);
    // *store is set even when the result is null. The group returned is the store's own record,
    // not a copy.
    if (!*store || n < 0 || n >= (*store)->group_count)
        return nullptr;
    return &(*store)->groups[n];
}

// Adds one part such as "2 Areas" to the text. The comma depends on whether `out` already holds
// something, so `out` must be a terminated string; a zero count adds nothing.
void append_part(char* out, int size, int number, const char* word)
{
    if (number == 0)
        return;
    char part[48];
    snprintf(part, sizeof part, "%s%d %s%s", out[0] ? ", " : "", number, word,
             number > 1 ? "s" : "");
    util_strncat(out, part, size);
}

} // namespace

void group__summary_text(const vector* v, int n, char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    const vector_saved* store;
    // Answered here because group_at refuses every negative index. Without a store the text stays
    // empty.
    if (n == -1) {
        if (meas_modify__current_store(v))
            util_strncpy(out, v->tmp_measure_mode && !v->tmp_cleared ? "Temporary" : "None", size);
        return;
    }
    const measure_group* group = group_at(v, &store, n);
    if (!group)
        return;
    int areas = 0, lines = 0, symbols = 0;
    // A new group reads "New" whatever it holds, so its counts are not gathered.
    if (!group->is_new)
        for (int i = 0; i < store->measure_count; i++) {
            const saved_measure& m = store->measurements[i];
            if (m.group_id != group->group_id)
                continue;
            areas += m.area_shapes;
            lines += m.line_shapes;
            symbols += m.count_points;
        }
    int items = group->is_new ? 0 : meas_modify__group_item_count(store, group->group_id);
    group__summary_from_counts(group->is_new, areas, lines, symbols, items, out, size);
}

// 2 areas, 1 line, no symbols and 3 items give "2 Areas, 1 Line, 3 Items"; without any shapes the
// same items give "Empty, 3 Items".
void group__summary_from_counts(bool is_new, int areas, int lines, int symbols, int items,
                                char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    if (is_new) {
        util_strncpy(out, "New", size);
        return;
    }
    append_part(out, size, areas, "Area");
    append_part(out, size, lines, "Line");
    append_part(out, size, symbols, "Sym");
    // A group whose measurements hold no finished shape reads as empty too.
    if (!out[0])
        util_strncpy(out, "Empty", size);
    // Items come after the test for "Empty". Added earlier, they would fill the text and a group
    // with items but no shapes would lose that word.
    append_part(out, size, items, "Item");
}

group_sheet_facts* group__sheet_facts(const vector* v, int sheet_id, int* count)
{
    // Set before the checks, so that each early return reports 0 along with null.
    if (count)
        *count = 0;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !count)
        return nullptr;
    int n = 0;
    // The first pass only counts, to size the array; the second fills it in the same order.
    for (int g = 0; g < store->group_count; g++)
        if (store->groups[g].sheet_id == sheet_id)
            n++;
    if (n == 0)
        return nullptr;
    // The zeroed memory is the starting value of the counters and of count_content below.
    auto* facts = (group_sheet_facts*)calloc((size_t)n, sizeof(group_sheet_facts));
    if (!facts)
        return nullptr;
    // Group ids to their facts: ids are unique in a store, a sorted index
    // finds them without a scan per record.
    std::vector<std::pair<int, int>> by_id;
    by_id.reserve((size_t)n);
    int k = 0;
    for (int g = 0; g < store->group_count; g++)
        if (store->groups[g].sheet_id == sheet_id) {
            facts[k].group_index = g;
            // facts stays in store order while by_id gets sorted by group id, so each pair carries
            // the position k that links the two.
            by_id.emplace_back(store->groups[g].group_id, k);
            k++;
        }
    // Needed by the binary search in find.
    std::sort(by_id.begin(), by_id.end());
    auto find = [&](int group_id) -> group_sheet_facts* {
        // Positions start at 0, so a pair with -1 sorts just before the real entry of that id.
        // With (4,1) and (9,0), looking for 9 lands on (9,0) and gives facts[0]; looking for 5
        // lands there too, and the id test turns it into null.
        auto at = std::lower_bound(by_id.begin(), by_id.end(), std::make_pair(group_id, -1));
        return at != by_id.end() && at->first == group_id ? &facts[at->second] : nullptr;
    };
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        group_sheet_facts* f = find(m.group_id);
        // The record belongs to a group that is not on this sheet.
        if (!f)
            continue;
        f->measures++;
        f->areas += m.area_shapes;
        f->lines += m.line_shapes;
        f->symbols += m.count_points;
        if (m.count_points > 0)
            f->count_content = true;
    }
    for (int i = 0; i < store->item_count; i++) {
        const measure_item& item = store->items[i];
        group_sheet_facts* f = find(item.group_id);
        if (!f)
            continue;
        f->items++;
        // The quantity is compared as text, so "0.00" or "-1.0" counts as neither undefined nor
        // zero.
        if (strcmp(item.quantity, "-1") == 0)
            f->undefined_items++;
        else if (strcmp(item.quantity, "0") == 0)
            f->zero_items++;
        if (item.raw_kind == UNIT_KIND_COUNT)
            f->count_content = true;
    }
    // The loops above set the flag without looking at is_new. Clearing it here gives the same
    // answer as group__has_count_content; the other counts of a new group stay.
    for (int j = 0; j < n; j++)
        if (store->groups[facts[j].group_index].is_new)
            facts[j].count_content = false;
    *count = n;
    return facts;
}

int group__first_tool(const vector* v, int n)
{
    const vector_saved* store;
    const measure_group* group = group_at(v, &store, n);
    if (!group || group->is_new)
        return 0;
    // First means first in store order.
    for (int i = 0; i < store->measure_count; i++)
        if (store->measurements[i].group_id == group->group_id)
            return store->measurements[i].tool;
    return 0;
}

int group__item_count(const vector* v, int n)
{
    const vector_saved* store;
    const measure_group* group = group_at(v, &store, n);
    if (!group || group->is_new)
        return 0;
    return meas_modify__group_item_count(store, group->group_id);
}

bool group__has_count_content(const vector* v, int n)
{
    const vector_saved* store;
    const measure_group* group = group_at(v, &store, n);
    if (!group || group->is_new)
        return false;
    // Only the plain Count kind matters here; Area Count and Length Count items do not make the
    // result true. Either an item or a measurement is enough.
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].group_id == group->group_id &&
            store->items[i].raw_kind == UNIT_KIND_COUNT)
            return true;
    for (int i = 0; i < store->measure_count; i++)
        if (store->measurements[i].group_id == group->group_id &&
            store->measurements[i].count_points > 0)
            return true;
    return false;
}

void group__single_item_desc(const vector* v, int group_id, char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    const vector_saved* store = meas_modify__current_store(v);
    // From here on exactly one item matches, so the loop below can stop at the first hit.
    if (!store || meas_modify__group_item_count(store, group_id) != 1)
        return;
    for (int i = 0; i < store->item_count; i++) {
        const measure_item& item = store->items[i];
        if (item.group_id != group_id)
            continue;
        if (!item.expanded_description[0]) {
            // Stands in for a missing description, so that the caller still has something to show.
            util_strncpy(out, item.item_num, size);
        } else if (strlen(item.expanded_description) > 50 && size > 51) {
            // Up to 48 bytes, three dots and the final zero need 52 bytes, hence the test for a
            // size above 51. The + 1 makes room for the zero.
            util_strncpy(out, item.expanded_description,
                         util_utf8_prefix_length(item.expanded_description, 48) + 1);
            util_strncat(out, "...", size);
        } else {
            // Also takes long descriptions when the buffer is too small for the shortened form;
            // they go in without dots, limited by size.
            util_strncpy(out, item.expanded_description, size);
        }
        return;
    }
}
