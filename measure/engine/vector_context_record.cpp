// The context record of the sheet's context menu: reset and checks.
#include "measure/engine/vector_context_record.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_store.h"

void vector_context__reset(vector* v)
{
    if (!v) return;
    v->context_measure = -1;
    v->context_shape = -1;
    v->context_hit_value_1 = 0;
    v->context_hit_value_2 = 0;
    v->context_point_flag_1 = 0;
    v->context_point_flag_2 = 0;
    v->context_group = -1;
    v->context_deduct = -1;
    v->context_deduct_value = 0;
    v->context_deduct_is_polygon = 0;
    v->context_annotation = -1;
    // Sheet 0 alone makes context_record refuse the record, whatever the indexes hold.
    v->context_sheet_id = 0;
}

namespace {

// The context measurement's record when the record's sheet is still shown
// and the index is in range; null otherwise.
const saved_measure* context_record(const view* w, const vector* v)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !w || v->context_sheet_id == 0 || v->context_sheet_id != vector__sheet_id(w))
        return nullptr;
    const int n = v->context_measure;
    if (n < 0 || n >= store->measure_count) return nullptr;
    const saved_measure* m = &store->measurements[n];
    // An index can still be in range after the store changed and yet name a measurement on another
    // sheet, so the sheet is compared once more on the measurement itself.
    return m->sheet_id == v->context_sheet_id ? m : nullptr;
}

} // namespace

bool vector_context__measure_ok(const view* w, const vector* v)
{
    const saved_measure* m = context_record(w, v);
    if (!m) return false;
    const int start = v->context_shape, length = v->context_hit_value_1;
    // Subtracting keeps start + length from overflowing. With 10 points and start 7, a length of 3
    // passes and 4 is refused.
    return start >= 0 && length >= 1 && start < m->point_count &&
           length <= m->point_count - start;
}

bool vector_context__deduct_ok(const view* w, const vector* v)
{
    if (!vector_context__measure_ok(w, v)) return false;
    const saved_measure* m = context_record(w, v);
    const int d = v->context_deduct;
    if (d < 0) return false;
    if (v->context_deduct_is_polygon) return d < m->deduct_poly_count;
    // A rectangle takes two entries, so the second corner must exist too: with 4 entries index 2
    // passes and 3 is refused. A polygon needs only its first point in range.
    return d + 1 < m->deduct_rect_count;
}

bool vector_context__group_ok(const vector* v)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    // No view is passed in, so unlike the other checks this one does not compare sheets.
    return store && v->context_group >= 0 && v->context_group < store->group_count;
}

bool vector_context__annotation_ok(const view* w, const vector* v)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !w) return false;
    const int n = v->context_annotation;
    // Compares with the sheet shown now, not with context_sheet_id, so it does not depend on the
    // measurement part of the record.
    return n >= 0 && n < store->annotation_count &&
           store->annotations[n].sheet_id == vector__sheet_id(w);
}
