// Counts, fields by index, look-ups by id and whole-record copies of the
// measurement store, and the walk over the groups of a sheet.
#include "measure/model/vector_saved_access.h"

#include "core/util_string.h"

#include <cassert>
#include <strings.h>

// Answers questions about a measurement store without changing it: counts, single fields by index,
// positions by id and copies of whole records. Each function that takes a store accepts null and
// then answers 0 or -1. Access by index goes through in_range, while look-ups scan their array
// from the start and take the first match. The walk over a sheet's groups keeps its place in the
// caller's cursor and counter, which must be handed back unchanged from call to call.
int vector_saved__is_scope(const vector_saved* store)
{
    return store ? store->is_scope : 0;
}

int vector_saved__measure_count(const vector_saved* store)
{
    return store ? store->measure_count : 0;
}

int vector_saved__item_count(const vector_saved* store)
{
    return store ? store->item_count : 0;
}

int vector_saved__symbol_count(const vector_saved* store)
{
    // Unlike the other counts this gives -1 for a null store, which tells it apart from a store
    // without symbols.
    return store ? store->symbol_count : -1;
}

int vector_saved__annot_count(const vector_saved* store)
{
    return store ? store->annotation_count : 0;
}

static bool in_range(int n, int count)
{
    // The assertion stops debug builds on a negative count; without it, the test below refuses any
    // n for such a count.
    assert(count >= 0);
    return n >= 0 && n < count;
}

int vector_saved__group_id(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->group_count)) return -1;
    return store->groups[n].group_id;
}

int vector_saved__group_sheet_id(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->group_count)) return -1;
    return store->groups[n].sheet_id;
}

int vector_saved__item_group_id(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->item_count)) return -1;
    return store->items[n].group_id;
}

int vector_saved__measure_group_id(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->measure_count)) return -1;
    return store->measurements[n].group_id;
}

int vector_saved__measure_sheet_id(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->measure_count)) return -1;
    return store->measurements[n].sheet_id;
}

int vector_saved__annot_sheet_id(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->annotation_count)) return -1;
    return store->annotations[n].sheet_id;
}

int vector_saved__symbol_id(const vector_saved* store, int n)
{
    // A bad index gives 0 here, not the -1 of the other id getters.
    if (!store || !in_range(n, store->symbol_count)) return 0;
    return store->symbols[n].symbol_id;
}

// Sorts the tools into 1 for areas, 2 for lines and 3 for counts. The outline tools belong to the
// lines: MEASURE_TOOL_RECTANGLE_LINE gives 2, MEASURE_TOOL_RECTANGLE gives 1. Unlisted tools and
// bad indices give 0.
int vector_saved__measure_kind(const vector_saved* store, int n)
{
    if (!store || !in_range(n, store->measure_count)) return 0;
    switch (store->measurements[n].tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_POLYGON:
        return 1;
    case MEASURE_TOOL_RECTANGLE_LINE:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE:
        return 2;
    case MEASURE_TOOL_COUNT:
        return 3;
    default:
        return 0;
    }
}

int vector_saved__lookup_group(const vector_saved* store, int group_id)
{
    if (!store) return -1;
    for (int i = 0; i < store->group_count; i++)
        if (store->groups[i].group_id == group_id) return i;
    return -1;
}

int vector_saved__find_group(const vector_saved* store, int group_id)
{
    // Ids of zero or below are refused here, whereas vector_saved__lookup_group would match a
    // group that carries one.
    if (group_id <= 0) return -1;
    return vector_saved__lookup_group(store, group_id);
}

int vector_saved__symbol_index(const vector_saved* store, int symbol_id)
{
    if (!store || store->symbol_count <= 0) return -1;
    // Id 0 selects the first symbol without a search; the test above has made sure that there is
    // one.
    if (symbol_id == 0) return 0;
    for (int i = 0; i < store->symbol_count; i++)
        if (store->symbols[i].symbol_id == symbol_id) return i;
    return -1;
}

int vector_saved__get_group(const vector_saved* store, int n, measure_group* out)
{
    if (!store || !out || !in_range(n, store->group_count)) return 0;
    *out = store->groups[n];
    return 1;
}

int vector_saved__get_item(const vector_saved* store, int n, measure_item* out)
{
    if (!store || !out || !in_range(n, store->item_count)) return 0;
    *out = store->items[n];
    return 1;
}

int vector_saved__get_symbol(const vector_saved* store, int n, symbol_def* out)
{
    if (!store || !out || !in_range(n, store->symbol_count)) return 0;
    *out = store->symbols[n];
    return 1;
}

int vector_saved__get_legend(const vector_saved* store, int sheet_id, sheet_legend* out)
{
    if (!store) return 0;
    for (int i = 0; i < store->legend_count; i++) {
        if (store->legends[i].sheet_id != sheet_id) continue;
        // With a null out the call only tells whether the sheet has a legend.
        if (out) *out = store->legends[i];
        return 1;
    }
    return 0;
}

int vector_saved__scale_dpi(const vector_saved* store, int sheet_id, int* dpi, int* w, int* h)
{
    if (!dpi) return 0;
    *dpi = -1;
    // The size is delivered only when both pointers are given; with just one, that one is left
    // untouched.
    const bool size_wanted = w && h;
    if (size_wanted) {
        *w = 0;
        *h = 0;
    }
    if (!store) return 0;
    for (int i = 0; i < store->scale_count; i++) {
        const sheet_scale& scale = store->scales[i];
        if (scale.sheet_id != sheet_id) continue;
        *dpi = scale.dpi;
        if (size_wanted) {
            *w = scale.w;
            *h = scale.h;
        }
        return 1;
    }
    return 0;
}

int vector_saved__generic_desc(const vector_saved* store, const char* item_num, char* dst,
                               int dst_size)
{
    // The text is emptied before any other test, so an empty dst is how a caller sees that nothing
    // matched: the result is 1 for any non-null store, match or not.
    if (dst && dst_size > 0) dst[0] = '\0';
    if (!store) return 0;
    if (!item_num || !dst || dst_size <= 0) return 1;
    for (int i = 0; i < store->generic_desc_count; i++) {
        // Item numbers are compared without regard to letter case.
        if (strcasecmp(store->generics[i].item_num, item_num) != 0) continue;
        util_strncpy(dst, store->generics[i].desc, dst_size);
        break;
    }
    return 1;
}

// Splits a code into two flags: 1 gives (1, 0), 2 gives (0, 1), 3 gives (1, 1), and other codes
// give (0, 0). Either output may be null.
void vector_saved__split_point_code(int code, int* first, int* second)
{
    int a = 0, b = 0;
    if (code == 1 || code == 3) a = 1;
    if (code == 2 || code == 3) b = 1;
    if (first) *first = a;
    if (second) *second = b;
}

// One step of the walk: start with *cursor at -1 and call until the result is 0. A result of 1
// leaves *cursor on a group of the sheet that has measurements. *group_counter also counts the
// sheet's empty groups: if the first is empty and the second measured, the first call returns the
// second with the counter at 2. Stop at the first 0, because the cursor then stays put and another
// call would count the remaining groups again.
int vector_saved__next_sheet_group(const vector_saved* store, int sheet_id, int* has_count,
                                   int* has_area, int* group_counter, int* cursor)
{
    if (!store || !has_count || !has_area || !group_counter || !cursor) return 0;
    if (*cursor < -1 || *cursor >= store->group_count) return 0;
    *has_count = 0;
    *has_area = 0;
    if (*cursor == -1) *group_counter = 0;
    for (int g = *cursor + 1; g < store->group_count; g++) {
        const measure_group& group = store->groups[g];
        if (group.sheet_id != sheet_id) continue;
        bool has_measure = false;
        for (int i = 0; i < store->measure_count; i++) {
            const saved_measure& m = store->measurements[i];
            if (m.group_id != group.group_id) continue;
            has_measure = true;
            if (m.tool == MEASURE_TOOL_COUNT) {
                *has_count = 1;
                break;
            }
            if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_POLYGON) *has_area = 1;
        }
        (*group_counter)++;
        if (has_measure) {
            *cursor = g;
            return 1;
        }
    }
    return 0;
}
