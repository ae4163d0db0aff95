// Sheet scales: setting, clearing and defaulting them, and their queries.
#include "measure/model/meas_modify_scale.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_store.h"

#include <cmath>
#include <cstring>

// Keeps per-sheet scale records in a store's growable array, found by a linear search on sheet_id.
// The setters create missing records through find_or_add_scale, while the queries by phase go
// through phase_scale and turn a missing record into 0, 0.0 or a dpi of 1. The valid flag is
// separate from the values: clearing it leaves factor, units, dpi and size in place, but the next
// ensure_scale then overwrites factor and units with the defaults.
sheet_scale* meas_modify__sheet_scale(const vector_saved* store, int sheet_id)
{
    if (!store) return nullptr;
    for (int i = 0; i < store->scale_count; i++)
        if (store->scales[i].sheet_id == sheet_id) return &store->scales[i];
    return nullptr;
}

// The sheet's record, appended zeroed when it has none; null when memory
// ran out.
static sheet_scale* find_or_add_scale(vector_saved* store, int sheet_id)
{
    sheet_scale* found = meas_modify__sheet_scale(store, sheet_id);
    if (found) return found;
    // Room is reserved before scale_count goes up, so a failure leaves the count as it was.
    // Growing may move the array, so record pointers obtained earlier must not be used after an
    // add.
    if (!util_array_reserve(store->scale_count + 1, &store->scales, &store->scale_capacity))
        return nullptr;
    sheet_scale* added = &store->scales[store->scale_count++];
    // Zeroing leaves valid at 0, so ensure_scale fills in the default scale, and w and h at 0,
    // which check_dpi takes as a size still to be filled in.
    memset(added, 0, sizeof *added);
    added->sheet_id = sheet_id;
    return added;
}

int meas_modify__set_scale(vector* v, int sheet_id, double factor, const char* units, int w,
                           int h, bool valid)
{
    vector_saved* store = meas_modify__current_store(v);
    // Input is checked before the lookup, so a rejected call never adds an empty record.
    if (!store || !units || units[0] == '\0' || factor == 0 || !std::isfinite(factor)) return 0;
    sheet_scale* scale = find_or_add_scale(store, sheet_id);
    if (!scale) return 0;
    scale->w = w;
    scale->h = h;
    util_strncpy(scale->units, units, (int)sizeof scale->units);
    scale->factor = factor;
    if (valid) {
        scale->valid = 1;
        if (!v->basic_mode) store->modified = 1;
    }
    return 1;
}

int meas_modify__clear_scale(vector* v, int sheet_id)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode) return 0;
    sheet_scale* scale = meas_modify__sheet_scale(store, sheet_id);
    if (!scale) return 0;
    scale->valid = 0;
    store->modified = 1;
    return 1;
}

int meas_modify__ensure_scale(vector* v, int sheet_id, int dpi)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store) return 0;
    if (dpi <= 0) dpi = 1;
    sheet_scale* scale = find_or_add_scale(store, sheet_id);
    if (!scale) return 0;
    scale->dpi = dpi;
    // A valid scale keeps its factor and units and only takes the new dpi. Otherwise a dpi of 0
    // has become 1 above and gives factor 1.0, while 150 gives 0.083333.
    if (!scale->valid) {
        scale->factor = dpi == 1 ? 1.0 : 0.083333;
        util_strncpy(scale->units, "Feet", (int)sizeof scale->units);
    }
    return 1;
}

// The sheet's record in the store of `phase`, with a current phase.
static const sheet_scale* phase_scale(const vector* v, int phase, int sheet_id)
{
    if (!meas_modify__current_store(v)) return nullptr;
    const vector_saved* store = meas_modify__phase_store(v, phase);
    return meas_modify__sheet_scale(store, sheet_id);
}

int meas_modify__scale_units(const vector* v, int phase, int sheet_id, char* dst, int dst_size)
{
    const sheet_scale* scale = phase_scale(v, phase, sheet_id);
    if (!scale || !dst || dst_size <= 0) return 0;
    util_strncpy(dst, scale->units, dst_size);
    return 1;
}

double meas_modify__scale_factor(const vector* v, int phase, int sheet_id)
{
    const sheet_scale* scale = phase_scale(v, phase, sheet_id);
    return scale ? scale->factor : 0.0;
}

int meas_modify__factor_dpi(const vector* v, int phase, int sheet_id)
{
    const sheet_scale* scale = phase_scale(v, phase, sheet_id);
    // A record made by set_scale alone still has dpi 0, so 0 and 1 both yield 1, while 150 yields
    // 150.
    return scale && scale->dpi >= 2 ? scale->dpi : 1;
}

int meas_modify__scale_is_set(const vector* v, int phase, int sheet_id)
{
    const sheet_scale* scale = phase_scale(v, phase, sheet_id);
    return scale ? scale->valid : 0;
}

int meas_modify__scale_size(const vector* v, int sheet_id, int* w, int* h)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w || !h) return 0;
    const sheet_scale* scale = meas_modify__sheet_scale(store, sheet_id);
    if (!scale || scale->w <= 0 || scale->h <= 0) return 0;
    *w = scale->w;
    *h = scale->h;
    return 1;
}
