// What the user does with a selection: compares its scales, reads the
// quantities of its items, deletes its shapes.
#include "measure/engine/vector_select.h"

#include "core/geom_measure.h"
#include "measure/model/item_calc_group.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool has_selection(const vector* v)
{
    return v && v->select_group_index >= 0 && v->select_count > 0 && v->select_pairs;
}

// A shape is known by its measurement and the index of its first point, so both must match.
bool is_selected(const vector* v, int m, int shape_start)
{
    for (int i = 0; i < v->select_count; i++)
        if (v->select_pairs[i].measure_index == m && v->select_pairs[i].shape_start == shape_start)
            return true;
    return false;
}

bool is_area_tool(int tool)
{
    return tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_POLYGON;
}

// Adds the deductions of copy `m` (measurement n, `shapes` shapes) to the
// totals and the items as deductions. False when a sum failed.
bool add_deductions(const vector_saved* store, measure_item* items, int count, int n,
                    const measure& m, int shapes, measure* totals)
{
    // Corners are stored in pairs; an odd one at the end is left out.
    for (int i = 0; i + 1 < m.deduct_rect_count; i += 2) {
        // `shapes` is passed where the selected shapes pass their ordinal, so a deduction carries
        // a number one past the last shape.
        if (!geom_measure_add_rect(m.deduct_rects[i], m.deduct_rects[i + 1], totals, 100, true) ||
            !vector_saved__add_shape_to_items(store, items, count, shapes, n, &m, m.deduct_rects,
                                              i, 2, true))
            return false;
    }
    int start = 0;
    for (int i = 0; i < m.deduct_poly_count; i++) {
        // The polygons lie in one array, each closed by a no-point entry. With points at 0 to 3
        // and the mark at 4, k is 4 and the next polygon starts at 5. Points with no mark after
        // them are not added.
        if (!geom_is_no_point(m.deduct_polys[i])) continue;
        const int k = i - start;
        // Fewer than three points enclose no area, so such a polygon is skipped, but the start
        // still moves past it.
        if (k > 2 && (!geom_measure_add_shape(m.deduct_polys + start, k, totals, 100, true) ||
                      !vector_saved__add_shape_to_items(store, items, count, shapes, n, &m,
                                                        m.deduct_polys, start, k, true)))
            return false;
        start = i + 1;
    }
    return true;
}

// Adds the selected shapes of copy `m` (measurement n) to the totals and
// the items. False when a sum failed.
bool add_selected_shapes(const vector* v, const vector_saved* store, measure_item* items,
                         int count, int n, const measure& m, measure* totals)
{
    int cursor = 0, start = 0, points = 0, last = 0, ordinal = 0;
    bool counted = false;
    // The ordinal advances in the loop header, so unselected shapes count too: if only the third
    // shape is selected, it is passed as 2.
    for (; mea_read__next_shape(m.tool, m.points, m.point_count, &cursor, &start, &points, &last);
         ordinal++) {
        if (!is_selected(v, n, start)) continue;
        // Only a measurement with a counted shape gives the totals its
        // scale and line width: one with none must not rescale the others.
        if (!counted) {
            totals->tool = m.tool;
            totals->scale = m.scale;
            if (vector__is_run_tool(m.tool)) totals->line_width = m.line_width;
        }
        counted = true;
        bool ok = true;
        if (m.tool == MEASURE_TOOL_COUNT)
            totals->count_points++;
        else if (vector__is_rect_tool(m.tool))
            ok = geom_measure_add_rect(m.points[start], m.points[start + 1], totals, 100, false);
        else
            ok = geom_measure_add_shape(m.points + start, points, totals, 100, false);
        // The tally decides between area and line by tool; whatever is neither an area tool nor
        // the count tool counts as a line.
        if (is_area_tool(m.tool)) totals->area_shapes++;
        else if (m.tool != MEASURE_TOOL_COUNT) totals->line_shapes++;
        if (!ok || !vector_saved__add_shape_to_items(store, items, count, ordinal, n, &m, m.points,
                                                     start, points, false))
            return false;
    }
    // Deductions belong to the whole measurement, so one selected shape brings in all of them, and
    // a measurement with none selected brings in none.
    if (!counted || m.tool == MEASURE_TOOL_LINE || m.tool == MEASURE_TOOL_COUNT) return true;
    return add_deductions(store, items, count, n, m, ordinal, totals);
}

void set_share_texts(measure_item* items, int count)
{
    for (int i = 0; i < count; i++) {
        measure_item& it = items[i];
        it.share_text[0] = 0;
        // Quantities at or near zero, and negative ones, leave the text empty; this also keeps the
        // division below away from zero.
        if (it.selected_raw > 0.00001 && it.raw_quantity > 0.00001) {
            const double r = it.selected_raw / it.raw_quantity;
            // Shares that would round up to 100.0 are written as a plain 100: 0.9996 gives "100",
            // while one third gives "33.3".
            if (r > 0.9994)
                snprintf(it.share_text, sizeof it.share_text, "100");
            else
                snprintf(it.share_text, sizeof it.share_text, "%.1f", r * 100);
        }
    }
}

} // namespace

bool vector_select__scales_differ(const vector* v)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !has_selection(v)) return false;
    int previous = -1;
    double reference = 0;
    for (int i = 0; i < v->select_count; i++) {
        const int n = v->select_pairs[i].measure_index;
        // Neighbouring pairs of one measurement share its scale, so it is read once for the run.
        if (n == previous) continue;
        measure plain{};
        // A failed read ends the comparison with false, the same answer as for equal scales.
        if (!vector_saved__get_measure(store, n, &plain)) return false;
        if (previous < 0)
            reference = plain.scale;
        else if (plain.scale != reference)
            return true;
        previous = n;
    }
    return false;
}

// The count is zeroed first and again on each failure, so a null result comes with a count of 0
// whenever `count` is given.
measure_item* vector_select__selected_items(const vector* v, int* count)
{
    if (count) *count = 0;
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !count || !has_selection(v)) return nullptr;
    const int g = v->select_group_index;
    measure_item* items = item_calc_group_items(store, g, 0, count);
    if (!items || *count <= 0) {
        free(items);
        *count = 0;
        return nullptr;
    }
    // The items arrive with quantities for the whole group; selected_raw starts from zero to
    // gather the selected part alone.
    for (int i = 0; i < *count; i++) items[i].selected_raw = 0;
    measure totals{};
    geom_measure_reset(&totals);
    // The width stays 0 unless a measurement of a run tool has a selected shape.
    totals.line_width = 0;
    const int group_id = vector_saved__group_id(store, g);
    // The first pair stands for the selection's kind, as the list holds one kind only.
    const int kind = vector_saved__measure_kind(store, v->select_pairs[0].measure_index);
    const int total = vector_saved__measure_count(store);
    // Walks the measurements of the store rather than the pairs, so a measurement with several
    // selected shapes is copied once and its deductions are added once.
    for (int n = 0; n < total; n++) {
        if (vector_saved__measure_group_id(store, n) != group_id ||
            vector_saved__measure_kind(store, n) != kind)
            continue;
        measure m{};
        const bool ok = vector_saved__get_measure_copy(store, n, &m) &&
                        add_selected_shapes(v, store, items, *count, n, m, &totals);
        // Runs whether the copy and the sums worked or not, so an early return leaves no copy
        // behind.
        vector_saved__free_measure_copy(&m);
        // One failure discards the whole result, because partial sums would give shares that are
        // too low.
        if (!ok) {
            free(items);
            *count = 0;
            return nullptr;
        }
    }
    int dpi = 0;
    vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, g), &dpi, nullptr, nullptr);
    // Runs once all shapes and deductions are in the totals. The share texts follow last, as they
    // read the finished selected_raw.
    item_calc_items_share(items, *count, &totals, dpi);
    set_share_texts(items, *count);
    return items;
}

bool vector_select__delete_selected(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!has_selection(v)) return false;
    // A local copy is handed to the deletions by address, so they may change it without touching
    // the selection's own group index.
    int g = v->select_group_index;
    while (v->select_count > 0) {
        // The highest pair first: deleting it moves no index of the others.
        int top = 0;
        // With pairs (2, 0), (5, 0) and (5, 4) the order is (5, 4), (5, 0), (2, 0).
        for (int i = 1; i < v->select_count; i++) {
            const select_pair& a = v->select_pairs[i];
            const select_pair& b = v->select_pairs[top];
            if (a.measure_index > b.measure_index ||
                (a.measure_index == b.measure_index && a.shape_start > b.shape_start))
                top = i;
        }
        // Taken by value, since the deletion and the report both use it while the list is still to
        // be changed.
        const select_pair pair = v->select_pairs[top];
        if (!meas_modify__delete_single(s, v, &g, pair.measure_index, pair.shape_start)) {
            char text[120];
            snprintf(text, sizeof text, "meas_modify__delete_single failed (%d, %d)",
                     pair.measure_index, pair.shape_start);
            report__issue(s, text, 0, 0);
        }
        // The pair leaves the list even when its deletion failed; otherwise the loop would pick it
        // again without end. The old count is passed and lowered afterwards.
        util_array_remove(top, 1, v->select_pairs, (int)sizeof(select_pair), v->select_count);
        v->select_count--;
    }
    // Recalculating once after the last deletion covers them all; it is skipped when the deletions
    // leave g at -1.
    if (g != -1) group__recalc_items(vector__sheet_id(w), v, g);
    v->select_group_index = -1;
    vector_select__finish(s, f, w, v);
    // True means that there was a selection to work on, not that each deletion succeeded.
    return true;
}
