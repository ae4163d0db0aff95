// Collecting and ordering the rows of a sheet's legend.
#include "measure/model/legend_lines.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/vector_saved_access.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds the rows of a sheet's legend and puts them in display order. legend__collect_lines walks
// the sheet's groups, makes one row of each, asks single_item_text for a text when the group has
// no work type, and sorts the finished array with legend__compare_lines. A failure on the way
// frees the rows gathered so far, so callers get a complete legend or null.
int legend__compare_lines(const void* a, const void* b)
{
    const legend_line* x = (const legend_line*)a;
    const legend_line* y = (const legend_line*)b;
    for (int i = 0;; i++) {
        // The cast keeps UTF-8 bytes above 127 from reaching tolower as negative values, for which
        // it is undefined.
        const int cx = std::tolower((unsigned char)x->text[i]);
        const int cy = std::tolower((unsigned char)y->text[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (!cx)
            break;
    }
    // qsort does not keep equal elements in order, so the sequence decides and repeated
    // collections come out alike.
    return x->sequence < y->sequence ? -1 : 1;
}

namespace {

// The description (or number) of group `group_id`'s only item into `text`
// when the group has exactly one item; `text` is left alone otherwise. 0
// when an item cannot be read.
int single_item_text(const vector_saved* store, int group_id, char* text, int size)
{
    int found = -1, matches = 0;
    const int n = vector_saved__item_count(store);
    for (int i = 0; i < n; i++)
        if (vector_saved__item_group_id(store, i) == group_id) {
            matches++;
            found = i;
        }
    if (matches != 1)
        return 1;
    measure_item item;
    if (!vector_saved__get_item(store, found, &item))
        return 0;
    char desc[VS_DESC_SIZE];
    util_strncpy(desc, item.expanded_description, sizeof desc);
    if (!desc[0])
        util_strncpy(desc, item.item_num, sizeof desc);
    else if (strlen(desc) > 50) {
        // A text of exactly 50 bytes stays whole; a longer one is cut to make room for the dots.
        desc[util_utf8_prefix_length(desc, 49)] = 0;
        util_strncat(desc, "...", sizeof desc);
    }
    util_strncpy(text, desc, size);
    return 1;
}

} // namespace

legend_line* legend__collect_lines(const vector_saved* store, int sheet_id, int* count)
{
    if (count)
        *count = 0;
    if (!store || !count || sheet_id == -1 || !vector_saved__get_legend(store, sheet_id, nullptr))
        return nullptr;
    legend_line* lines = nullptr;
    int n = 0, capacity = 0;
    // The counter and cursor carry the walk from call to call and must not be reset inside the
    // loop; the cursor is also the index of the current group.
    int has_count = 0, has_area = 0, counter = 0, cursor = -1;
    while (vector_saved__next_sheet_group(store, sheet_id, &has_count, &has_area, &counter,
                                          &cursor)) {
        measure_group group;
        if (!vector_saved__get_group(store, cursor, &group)) {
            free(lines);
            return nullptr;
        }
        if (!util_array_reserve(n + 1, &lines, &capacity)) {
            free(lines);
            return nullptr;
        }
        // Taken only after the reserve, since growing may move the array.
        legend_line* line = &lines[n];
        memset(line, 0, sizeof *line);
        // Count measurements win over areas: a group with both shows its symbol, one with neither
        // gets the colour square.
        line->symbol_id = has_count ? group.symbol_id : -1;
        line->area_flag = !has_count && has_area ? 1 : 0;
        line->sequence = counter;
        line->group_index = cursor;
        line->r = group.color.r;
        line->g = group.color.g;
        line->b = group.color.b;
        if (group.work_type[0])
            util_strncpy(line->text, group.work_type, sizeof line->text);
        else {
            // The placeholder is written first because single_item_text replaces it only for a
            // group with exactly one item.
            snprintf(line->text, sizeof line->text, "<#%d undefined Work Type>", cursor + 1);
            if (!single_item_text(store, group.group_id, line->text, sizeof line->text)) {
                free(lines);
                return nullptr;
            }
        }
        n++;
    }
    // No rows means nothing was reserved either, so there is nothing to free.
    if (!n)
        return nullptr;
    qsort(lines, n, sizeof *lines, legend__compare_lines);
    *count = n;
    return lines;
}
