// Adding, changing and deleting groups and their items.
#include "measure/model/meas_modify_group.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

// Edits the groups and items of the current phase's store and answers index-based queries about
// them. Callers name a group by its index, while items and measurements refer to it by group_id,
// so the edits turn one into the other before they search. A group starts with is_new set and
// loses it through meas_modify__keep_group, the next meas_modify__add_group or its first item.
// Changes to style, values or items end in update_compare, which keeps the group's checksum in
// step. The edits test store, basic_mode and indexes before they write.
#define COPY_TEXT(to, from, field) util_strncpy((to)->field, (from)->field, (int)sizeof (to)->field)

// The fields a new group takes from its model and an edit overwrites:
// units, location, work type, colour, line width and symbol.
static void copy_group_look(measure_group* to, const measure_group* from)
{
    COPY_TEXT(to, from, units);
    COPY_TEXT(to, from, location);
    COPY_TEXT(to, from, work_type);
    to->color = from->color;
    to->line_width = from->line_width;
    to->symbol_id = from->symbol_id;
    to->symbol_index = from->symbol_index;
    // As the file will hold them: the store never keeps what it cannot write.
    meas_limits__fit_group(to);
}

int meas_modify__add_group(vector* v, const measure_group* g)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !g || g->sheet_id <= 0) return -1;
    // Reserving may move the array, so pointers into store->groups are taken only after this call.
    // A failure returns before anything has changed.
    if (!util_array_reserve(store->group_count + 1, &store->groups, &store->group_capacity))
        return -1;
    const int current = v->current_group_index;
    // Only one unkept group should trail behind the user: asking for another one settles the
    // current one. current_group_index itself is not changed here.
    if (current >= 0 && current < store->group_count && store->groups[current].is_new) {
        store->groups[current].is_new = 0;
        store->modified = 1;
    }
    measure_group* added = &store->groups[store->group_count];
    memset(added, 0, sizeof *added);
    // Raised first, then used: with last_group_id 7 the group gets 8 and the store remembers 8.
    added->group_id = ++store->last_group_id;
    added->sheet_id = g->sheet_id;
    copy_group_look(added, g);
    // Appending alone leaves `modified` as it was; it is set when is_new is later cleared by
    // meas_modify__keep_group or the next add.
    added->is_new = 1;
    // The old count is the new index: with 3 groups the new one sits at 3 and the count becomes 4.
    return store->group_count++;
}

int meas_modify__keep_group(vector* v, int n)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || n < 0 || n >= store->group_count) return 0;
    store->groups[n].is_new = 0;
    store->modified = 1;
    return 1;
}

int meas_modify__set_group(vector* v, int n, const measure_group* g)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !g || n < 0 || n >= store->group_count) return 0;
    measure_group* to = &store->groups[n];
    copy_group_look(to, g);
    COPY_TEXT(to, g, line_width_var);
    COPY_TEXT(to, g, values);
    to->flag2 = g->flag2;
    store->modified = 1;
    // A 0 from here means that the checksum was not renewed; the fields are already written by
    // then.
    return update_compare(v, v->current_phase, n, nullptr);
}

int meas_modify__delete_group(vector* v, int n)
{
    vector_saved* store = meas_modify__current_store(v);
    // Refused while measuring because in_progress is a record index, and removing measurements
    // would put it out of line.
    if (!store || v->basic_mode || v->measuring || n < 0 || n >= store->group_count) return 0;
    const int group_id = store->groups[n].group_id;
    // The index stands still after a deletion, since the next record slides into slot i. With
    // matches at 0 and 1, both are deleted at i = 0.
    for (int i = 0; i < store->measure_count;) {
        if (store->measurements[i].group_id == group_id) meas_modify__delete_measure(v, n, i);
        else i++;
    }
    // Items go while group n is still in the array, because meas_modify__delete_item reads the
    // group's id through n. With the measurements gone first, it has no share lists of this group
    // left to clean.
    for (int i = 0; i < store->item_count;) {
        if (store->items[i].group_id == group_id) meas_modify__delete_item(v, n, i);
        else i++;
    }
    util_array_remove(n, 1, store->groups, store->group_count);
    store->group_count--;
    // Searched anew, so ids can return: with groups 1, 2 and 5, deleting 5 leaves 2 and the next
    // group gets 3. The loops above have removed the records that carried the old id.
    store->last_group_id = 0;
    for (int i = 0; i < store->group_count; i++)
        if (store->groups[i].group_id > store->last_group_id)
            store->last_group_id = store->groups[i].group_id;
    store->modified = 1;
    return 1;
}

int meas_modify__add_item(vector* v, int group_id, const measure_item* i)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !i || !store->groups) return 0;
    if (i->item_num[0] == '\0' && i->description[0] == '\0') return 0;
    const int g = vector_saved__find_group(store, group_id);
    if (g < 0) return 0;
    if (!util_array_reserve(store->item_count + 1, &store->items, &store->item_capacity)) return 0;
    measure_item* added = &store->items[store->item_count];
    memset(added, 0, sizeof *added);
    // Unlike group ids, item ids are not wound back on deletion, so a later item does not take the
    // id of a deleted one.
    added->item_id = store->next_item_id++;
    added->group_id = group_id;
    added->raw_kind = i->raw_kind;
    COPY_TEXT(added, i, raw_what);
    const int m = store->item_count++;
    // Must be cleared before the checksum is renewed: a new group gets an empty checksum even when
    // it has items.
    store->groups[g].is_new = 0;
    if (!vector_saved__update_item(store, g, m, i)) return 0;
    return update_compare(v, v->current_phase, g, nullptr);
}

int meas_modify__delete_item(vector* v, int n, int m)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || n < 0 || n >= store->group_count || m < 0
        || m >= store->item_count)
        return 0;
    const int group_id = store->groups[n].group_id;
    if (store->items[m].group_id != group_id) return 0;
    // Read before the removal, after which slot m holds the next item or lies past the end.
    const int item_id = store->items[m].item_id;
    util_array_remove(m, 1, store->items, store->item_count);
    store->item_count--;

    for (int k = 0; k < store->measure_count; k++) {
        saved_measure* r = &store->measurements[k];
        if (r->group_id != group_id || !r->shape_shares) continue;
        for (int s = 0; s < r->shape_count; s++) {
            shape_shares* list = &r->shape_shares[s];
            for (int e = 0; e < list->share_count; e++) {
                if (list->shares[e].item_id != item_id) continue;
                util_array_remove(e, 1, list->shares, list->share_count);
                list->share_count--;
                // One entry per item is expected in a list, so the search stops at the first
                // match.
                break;
            }
            // Pointer and capacity are reset together, so that a later append does not count on
            // released memory. The list stays in shape_shares, whose index is the shape number.
            if (list->share_count == 0) {
                free(list->shares);
                list->shares = nullptr;
                list->share_capacity = 0;
            }
        }
    }
    store->modified = 1;
    return update_compare(v, v->current_phase, n, nullptr);
}

int meas_modify__group_is_new(const vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->group_count) return 0;
    return store->groups[n].is_new;
}

int meas_modify__group_is_empty(const vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->group_count) return 0;
    // Decided before the searches: a new group counts as empty without a look at its records.
    if (store->groups[n].is_new) return 1;
    const int group_id = store->groups[n].group_id;
    for (int i = 0; i < store->measure_count; i++)
        if (store->measurements[i].group_id == group_id) return 0;
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].group_id == group_id) return 0;
    return 1;
}

int meas_modify__group_units(const vector* v, int n, char* dst, int dst_size)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !dst || dst_size <= 0 || n < 0 || n >= store->group_count) return 0;
    util_strncpy(dst, store->groups[n].units, dst_size);
    return 1;
}

int meas_modify__find_item(const vector* v, int item_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store) return -1;
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].item_id == item_id) return i;
    return -1;
}
