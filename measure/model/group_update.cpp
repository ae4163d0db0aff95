// Group style, new flag, item recalculation and raw totals.
#include "measure/model/group_update.h"

#include "core/records/session_info.h"
#include "measure/model/item_calc_group.h"
#include "core/item_formula.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps a group's measurements and items in step with the group record. An update copies the
// group's style to its measurements, then decides whether the group still counts as new, and
// finally recalculates its items. Recalculation works on the store for a real group, and on the
// temporary items when the index is negative in temporary mode, using totals summed from the
// temporary measurements. A separate query reports which kinds of raw quantity a group's items
// draw on.
bool same_color(const rgb_color& a, const rgb_color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

bool group__apply_style_to_measure(vector* v, int n, int m)
{
    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    measure meas;
    if (!store || !vector_saved__get_group(store, n, &group) ||
        !vector_saved__get_measure(store, m, &meas))
        return false;
    bool changed = false;
    if (!same_color(meas.color, group.color)) {
        meas.color = group.color;
        changed = true;
    }
    if (meas.line_width != group.line_width) {
        meas.line_width = group.line_width;
        changed = true;
    }
    // The id decides whether the symbol differs; the index is copied with it so that both come
    // from the same group.
    if (meas.symbol_id != group.symbol_id) {
        meas.symbol_id = group.symbol_id;
        meas.symbol_index = group.symbol_index;
        changed = true;
    }
    // The store is written only after a difference was found, so pushing an unchanged style to
    // many measurements causes no writes.
    return changed && meas_modify__set_measure_style(v, n, m, &meas);
}

void group__update(session_info*, int sheet_id, vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->group_count)
        return;
    // Measurements refer to their group by id, while callers pass its index, so the index is
    // translated once before the loop.
    const int group_id = store->groups[n].group_id;
    for (int m = 0; m < store->measure_count; m++)
        if (store->measurements[m].group_id == group_id)
            group__apply_style_to_measure(v, n, m);
    const measure_group& group = store->groups[n];
    if (group.is_new) {
        // All five marks must still have their starting values. A group that only received a
        // symbol already fails the test and is kept.
        const bool fresh = group.line_width == 0 && !group.work_type[0] &&
                           !group.line_width_var[0] && same_color(group.color, v->tmp_color) &&
                           group.symbol_id == 0;
        if (!fresh)
            meas_modify__keep_group(v, n);
    }
    group__recalc_items(sheet_id, v, n);
}

void group__recalc_items(int sheet_id, vector* v, int n)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    // A real index goes to the store even in temporary mode; the temporary items are touched only
    // for a negative one.
    if (n >= 0) {
        item_calc_group_recalculate(store, n);
        return;
    }
    if (!v->tmp_measure_mode)
        return;
    raw_used totals;
    group__temp_raw_totals(sheet_id, v, &totals);
    for (int i = 0; i < v->tmp_item_count; i++) {
        measure_item& item = v->tmp_items[i];
        switch (item.raw_kind) {
        case UNIT_KIND_AREA: item.raw_quantity = totals.area; break;
        case UNIT_KIND_LENGTH: item.raw_quantity = totals.length; break;
        case UNIT_KIND_COUNT: item.raw_quantity = totals.count_points; break;
        case UNIT_KIND_AREA_COUNT: item.raw_quantity = totals.area_shapes; break;
        case UNIT_KIND_LENGTH_COUNT: item.raw_quantity = totals.line_shapes; break;
        // An item of another kind keeps its raw quantity, but its item quantity is still worked
        // out below.
        default: break;
        }
        item_calc_item_quantity(&item);
    }
}

int group__temp_raw_totals(int sheet_id, vector* v, raw_used* out)
{
    const vector_saved* store = meas_modify__current_store(v);
    raw_used totals;
    // Zeroed first, so the path without a store hands out zeros and the loop can simply add.
    memset(&totals, 0, sizeof totals);
    if (!store) {
        if (out)
            *out = totals;
        return 0;
    }
    // The start value of -1 fails the test in the loop, so if the call leaves it alone only the
    // counts are summed.
    int dpi = -1;
    vector_saved__scale_dpi(store, sheet_id, &dpi, nullptr, nullptr);
    meas_modify__scale_units(v, v->current_phase, sheet_id, totals.units, sizeof totals.units);
    if (v->tmp_measure_mode) {
        for (int i = 0; i < v->tmp_count; i++) {
            const measure& m = v->tmp_measures[i];
            totals.count_points += m.count_points;
            totals.area_shapes += m.area_shapes;
            totals.line_shapes += m.line_shapes;
            // Without a scale or DPI the amounts would not be numbers.
            if (dpi <= 0 || m.scale <= 0)
                continue;
            // The factor is dots per scale unit, applied twice to an area and once to a length.
            // With 200 DPI and a scale of 4 it is 50: an area of 10000 gives 4, and a length plus
            // perimeter of 400 gives 8.
            const double f = dpi / m.scale;
            totals.area += m.area / (f * f);
            totals.length += (m.length + m.perimeter) / dpi * m.scale;
        }
        totals.measure_count = v->tmp_count;
    }
    if (out)
        *out = totals;
    return totals.measure_count;
}

void get_raw_used(session_info* s, vector* v, int n, raw_used* out)
{
    const char* log = s ? s->log_path : nullptr;
    char line[64];
    snprintf(line, sizeof line, "top of get_raw_used, group_index = %d", n);
    report__log(log, "group_aux", __LINE__, REPORT_DETAIL, line, nullptr);
    if (!out)
        return;
    // Cleared before the tests that may return early, so the caller never sees flags from a
    // previous group. Other fields of the record are left alone.
    out->area_used = out->length_used = out->count_used = 0;
    out->area_count_used = out->length_count_used = 0;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || v->tmp_measure_mode || n == -1)
        return;
    measure_group group;
    if (!vector_saved__get_group(store, n, &group))
        return;
    snprintf(line, sizeof line, "group_id = %d", group.group_id);
    report__log(log, "group_aux", __LINE__, REPORT_DETAIL, line, nullptr);
    for (int i = 0; i < store->item_count; i++) {
        if (vector_saved__item_group_id(store, i) != group.group_id)
            continue;
        report__log(log, "group_aux", __LINE__, REPORT_DETAIL, "item:", nullptr);
        const char* used = nullptr;
        // Several items of one kind set the same flag again, so a flag tells whether a kind is
        // used, not how often.
        switch (store->items[i].raw_kind) {
        case UNIT_KIND_AREA: out->area_used = 1; used = "area used"; break;
        case UNIT_KIND_LENGTH: out->length_used = 1; used = "length used"; break;
        case UNIT_KIND_COUNT: out->count_used = 1; used = "symbol used"; break;
        case UNIT_KIND_AREA_COUNT: out->area_count_used = 1; used = "area count used"; break;
        case UNIT_KIND_LENGTH_COUNT: out->length_count_used = 1; used = "length count used"; break;
        default: break;
        }
        if (used)
            report__log(log, "group_aux", __LINE__, REPORT_DETAIL, used, nullptr);
    }
}
