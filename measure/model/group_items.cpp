// Adding items to groups, and the temporary item lists.
#include "measure/model/group_items.h"

#include "core/records/session_info.h"
#include "core/bridge_message_box.h"
#include "measure/model/item_calc_group.h"
#include "core/item_formula.h"
#include "core/util_array.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

namespace {

// Puts items into a group of the measurement store, or into arrays held by the measuring state
// while that state is in basic mode. The limit check and the adding share one test, so both refuse
// with the same message. In basic mode copies gather in the temporary list, a commit moves them to
// the kept list, and a final call frees both.
bool limit_allows(session_info* s, vector* v, int n, wxWindow* parent)
{
    if (s && s->basic_mode)
        return true;
    int items = 0, shapes = 0;
    if (!group__counts(v, n, &items, &shapes))
        return false;
    if (items < GROUP_ITEM_LIMIT)
        return true;
    MessageBox_replace("The maximum Items already exists.", "Kendavor", MB_OK | MB_ICON_INFORMATION,
                       parent);
    return false;
}

} // namespace

bool group__check_item_limit(session_info* s, vector* v, wxWindow* parent)
{
    return limit_allows(s, v, v ? v->current_group_index : -1, parent);
}

bool group__add_item(session_info* s, vector* v, int n, measure_item* item, wxWindow* parent)
{
    if (!v || !item)
        return false;
    // This is the measuring state's own flag, not the session's. The branch returns before the
    // group index and the item limit are looked at, so n may be -1 here.
    if (v->basic_mode) {
        if (!util_array_reserve(v->tmp_item_count + 1, &v->tmp_items, &v->tmp_item_capacity))
            return false;
        measure_item* copy = &v->tmp_items[v->tmp_item_count];
        // A commit resets only the count, so this slot may still hold the bytes of an item
        // committed earlier.
        memset(copy, 0, sizeof *copy);
        item_calc_copy_item(copy, item);
        v->tmp_item_count++;
        return true;
    }
    if (n == -1)
        return false;
    if (!limit_allows(s, v, n, parent))
        return false;
    item_calc_fill_variables(item->values, item->description, item->expanded_description,
                             VS_DESC_SIZE);
    const vector_saved* store = meas_modify__current_store(v);
    if (!meas_modify__add_item(v, vector_saved__group_id(store, n), item))
        return false;
    vector_annot_aux__legend_refresh(v, vector_saved__group_sheet_id(store, n));
    return true;
}

void group__commit_temp_items(vector* v)
{
    if (!v || v->tmp_item_count <= 0)
        return;
    // Room for the sum is reserved before anything moves: with 5 kept and 3 temporary items it
    // asks for 8, and on failure both counts stay as they were.
    if (!util_array_reserve(v->tmp_item_kept_count + v->tmp_item_count, &v->tmp_items_kept,
                            &v->tmp_item_kept_capacity))
        return;
    memcpy(v->tmp_items_kept + v->tmp_item_kept_count, v->tmp_items,
           v->tmp_item_count * sizeof *v->tmp_items);
    v->tmp_item_kept_count += v->tmp_item_count;
    v->tmp_item_count = 0;
}

void group__free_temp_items(vector* v)
{
    if (!v)
        return;
    free(v->tmp_items);
    free(v->tmp_items_kept);
    v->tmp_items = v->tmp_items_kept = nullptr;
    v->tmp_item_count = v->tmp_item_capacity = 0;
    v->tmp_item_kept_count = v->tmp_item_kept_capacity = 0;
}
