// Legend boxes of sheets and generic descriptions of item numbers.
#include "measure/model/meas_modify_scale.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_modify_store.h"

#include <cstring>
#include <strings.h>

// Keeps two small lookup lists in the current store: legends keyed by sheet_id and generic
// descriptions keyed by item number. Both setters search first, overwrite the match and append
// only when there is none, which keeps one record per key. `modified` is set only after a change
// has been made.
int meas_modify__set_legend(vector* v, const sheet_legend* legend)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !legend) return 0;
    for (int i = 0; i < store->legend_count; i++) {
        if (store->legends[i].sheet_id != legend->sheet_id) continue;
        store->legends[i] = *legend;
        store->modified = 1;
        return 1;
    }
    if (!util_array_reserve(store->legend_count + 1, &store->legends, &store->legend_capacity))
        return 0;
    store->legends[store->legend_count++] = *legend;
    store->modified = 1;
    return 1;
}

int meas_modify__delete_legend(vector* v, int sheet_id)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode) return 0;
    for (int i = 0; i < store->legend_count; i++) {
        if (store->legends[i].sheet_id != sheet_id) continue;
        // Stopping at the first match is enough, since meas_modify__set_legend keeps one legend
        // per sheet.
        util_array_remove(i, 1, store->legends, store->legend_count);
        store->legend_count--;
        store->modified = 1;
        return 1;
    }
    return 0;
}

int meas_modify__set_generic(vector* v, const char* item_num, const char* desc)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !item_num) return 0;
    // Looked up and kept as the file can hold it.
    char number[VS_ITEM_NUM_SIZE];
    util_strncpy(number, item_num, (int)sizeof number);
    // Fitted before the search: an overlong number would otherwise miss its own shortened record
    // and be appended again.
    meas_limits__fit_line(number, MEAS_LIMIT_ITEM_NUM);
    item_num = number;
    const bool empty = !desc || desc[0] == '\0';
    for (int i = 0; i < store->generic_desc_count; i++) {
        generic_desc* g = &store->generics[i];
        // Case is ignored, and a match keeps its stored spelling: setting "a-1" changes the text
        // of "A-1" without renaming it.
        if (strcasecmp(g->item_num, item_num) != 0) continue;
        // An empty description means removal. The return below ends the loop, so the shifted array
        // is not walked further.
        if (empty) {
            util_array_remove(i, 1, store->generics, store->generic_desc_count);
            store->generic_desc_count--;
        } else {
            util_strncpy(g->desc, desc, (int)sizeof g->desc);
            meas_limits__fit_generic(g);
            // The text now comes from the caller; an appended record gets the same 0 from memset.
            g->from_library = 0;
        }
        store->modified = 1;
        return 1;
    }
    // Removing what is not there succeeds and leaves `modified` alone.
    if (empty) return 1;
    if (!util_array_reserve(store->generic_desc_count + 1, &store->generics,
                            &store->generic_desc_capacity))
        return 0;
    generic_desc* added = &store->generics[store->generic_desc_count++];
    memset(added, 0, sizeof *added);
    util_strncpy(added->item_num, item_num, (int)sizeof added->item_num);
    util_strncpy(added->desc, desc, (int)sizeof added->desc);
    meas_limits__fit_generic(added);
    store->modified = 1;
    return 1;
}
