// Default production rates and generic descriptions for a group's items.
#include "measure/model/group_library.h"

#include "core/records/session_info.h"
#include "core/bridge_message_box.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "measure/model/bridge_library.h"

#include <cstdio>

// Connects a group's items and item numbers with the item library. Default rates come from one
// walk over the store's items, which asks the library about those of the current group and serves
// as a dry run or as the writing run, depending on `apply`. Generic descriptions live in the
// library or in the store; one shared test of the source mode picks the place, so a lookup and a
// set with the same mode meet.
bool group__set_default_prod_rates(session_info* s, vector* v, bool apply, wxWindow* parent)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || v->tmp_measure_mode || v->current_group_index < 0 ||
        store->item_count == 0)
        return false;
    const int n = v->current_group_index;
    const int group_id = vector_saved__group_id(store, n);
    bool result = false, told = false;
    int set = 0;
    for (int i = 0; i < store->item_count; i++) {
        measure_item item;
        // An item with a nonzero labor unit is passed over, so a rate already present is never
        // overwritten.
        if (vector_saved__item_group_id(store, i) != group_id ||
            !vector_saved__get_item(store, i, &item) || item.labor_unit != 0)
            continue;
        int several = 0;
        const double unit = library__default_labor_unit(s, v, &item, &several);
        if (unit != 0) {
            result = true;
            if (apply) {
                item.labor_unit = unit;
                // Only items the store accepted are counted, so the number in the closing message
                // can be lower than the number of defaults found.
                if (vector_saved__update_item(store, n, i, &item))
                    set++;
            }
        } else if (several) {
            // Disagreeing entries make the dry run answer true, while the writing run leaves the
            // item alone and shows the message; `told` keeps it to one message a run.
            if (!apply)
                result = true;
            else if (!told) {
                MessageBox_replace("One or more Items have multiple matching library entries with "
                                   "different default production rates.",
                                   "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
                told = true;
            }
        }
    }
    if (apply && set > 0) {
        char message[64];
        if (set == 1)
            snprintf(message, sizeof message, "Set default production rate on 1 Item");
        else
            snprintf(message, sizeof message, "Set default production rate on %d Items", set);
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
    }
    return result;
}

namespace {

bool library_mode(int source_mode)
{
    return source_mode == GENERIC_FROM_LIBRARY_A || source_mode == GENERIC_FROM_LIBRARY_B;
}

} // namespace

bool group__lookup_generic_desc(vector* v, int source_mode, const char* item_num, int* own,
                                char* out, int size)
{
    if (own)
        *own = 0;
    if (!out || size <= 0)
        return false;
    // Emptied before the item number is tested, so a refused number still leaves a valid, empty
    // text.
    out[0] = 0;
    if (!item_num || !item_num[0])
        return false;
    if (library_mode(source_mode))
        return library__get_generic_desc(v, item_num, out, size, own) == 1;
    if (own)
        *own = 1;
    vector_saved__generic_desc(meas_modify__current_store(v), item_num, out, size);
    return out[0] != 0;
}

void group__set_generic_desc(vector* v, int source_mode, const char* item_num, const char* text)
{
    if (!item_num || !item_num[0])
        return;
    if (library_mode(source_mode))
        library__set_generic_desc(v, item_num, text ? text : "");
    else
        meas_modify__set_generic(v, item_num, text ? text : "");
}

bool group__set_generic_from_library(vector* v, const char* item_num)
{
    char desc[VS_DESC_SIZE];
    if (!item_num || !item_num[0] ||
        library__get_generic_desc(v, item_num, desc, sizeof desc, nullptr) != 1)
        return false;
    // Reached only when the library answered 1; otherwise the store keeps the description it has.
    meas_modify__set_generic(v, item_num, desc);
    return true;
}
