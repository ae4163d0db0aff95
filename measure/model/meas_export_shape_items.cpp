// Item quantities of one shape of a measurement.
#include "measure/model/meas_export_shape_items.h"

#include "core/geom_measure.h"
#include "measure/model/item_calc_group.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Adds the chosen shape and, for area tools, subtracts every deduction.
// False when the shape lies outside the points or a sum failed.
bool shape_totals(const measure& copy, int start, int length, measure* totals)
{
    geom_measure_reset(totals);
    totals->tool = copy.tool;
    // Only the run-based tools below set a width again, so rectangles and count points carry none.
    totals->line_width = 0;
    const geom_point* pts = copy.points;
    switch (copy.tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        if (start < 0 || start + 1 >= copy.point_count)
            return false;
        // The 100 is the full share in percent; the last argument is false to add and true to
        // subtract, as for the deductions below.
        if (!geom_measure_add_rect(pts[start], pts[start + 1], totals, 100, false))
            return false;
        if (copy.tool == MEASURE_TOOL_RECTANGLE)
            totals->area_shapes++;
        else
            totals->line_shapes++;
        totals->scale = copy.scale;
        break;
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE:
        // The length includes the end marker, so length - 1 real points must lie within the list.
        // Start 5 and length 4 use points 5 to 7 and need at least 8 points.
        if (start < 0 || length < 2 || start + length - 1 > copy.point_count)
            return false;
        if (!geom_measure_add_shape(pts + start, length - 1, totals, 100, false))
            return false;
        if (copy.tool == MEASURE_TOOL_POLYGON)
            totals->area_shapes++;
        else
            totals->line_shapes++;
        totals->scale = copy.scale;
        totals->line_width = copy.line_width;
        break;
    case MEASURE_TOOL_COUNT:
        if (start < 0 || start >= copy.point_count)
            return false;
        totals->count_points++;
        break;
    default:
        return false;
    }
    if (copy.tool != MEASURE_TOOL_RECTANGLE && copy.tool != MEASURE_TOOL_POLYGON)
        return true;
    // Corners come in pairs; a last one without a partner is passed over.
    for (int i = 0; i + 1 < copy.deduct_rect_count; i += 2)
        if (!geom_measure_add_rect(copy.deduct_rects[i], copy.deduct_rects[i + 1], totals, 100,
                                   true))
            return false;
    // Deduction polygons lie one after another, each closed by a (-1, -1) entry, and run is the
    // index where the current one starts. Markers at 4 and 8 give the runs 0 to 3 and 5 to 7.
    int run = 0;
    for (int i = 0; i < copy.deduct_poly_count; i++) {
        const geom_point q = copy.deduct_polys[i];
        // Both coordinates must be -1; a point with only one of them is an ordinary corner.
        if (q.x != -1 || q.y != -1)
            continue;
        // Runs of fewer than three points enclose no area and are skipped without failing.
        if (i - run > 2 &&
            !geom_measure_add_shape(copy.deduct_polys + run, i - run, totals, 100, true))
            return false;
        run = i + 1;
    }
    return true;
}

} // namespace

shape_item* meas_export__shape_items(const vector_saved* store, int m, int shape_start,
                                     int shape_length, int* count)
{
    if (!count)
        return nullptr;
    *count = 0;
    const int g = vector_saved__find_group(store, vector_saved__measure_group_id(store, m));
    int n = 0;
    measure_item* items = item_calc_group_items(store, g, 0, &n);
    if (!items || n <= 0) {
        free(items);
        return nullptr;
    }
    if (!vector_saved__is_scope(store)) {
        // Both start zeroed, and the copy is released below whether or not reading or summing
        // worked.
        measure copy{};
        measure totals{};
        bool ok = vector_saved__get_measure_copy(store, m, &copy) &&
                  shape_totals(copy, shape_start, shape_length, &totals);
        vector_saved__free_measure_copy(&copy);
        if (!ok) {
            free(items);
            return nullptr;
        }
        int dpi = -1;
        vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, g), &dpi, nullptr,
                                nullptr);
        // Overwrites the quantity texts of the item copies with this shape's part; the store's own
        // items keep theirs.
        item_calc_items_share(items, n, &totals, dpi);
    }
    shape_item* out = (shape_item*)calloc(n, sizeof *out);
    if (!out) {
        free(items);
        return nullptr;
    }
    for (int i = 0; i < n; i++) {
        out[i].item = items[i];
        // The index of the shape's first point identifies the shape when its share is looked up.
        const int p = vector_saved__point_item_share(store, items[i].item_id, m, shape_start);
        // A share of 0 or less leaves the zeroed text empty. The 11 bytes hold the largest int,
        // 2147483647, with its end byte.
        if (p > 0)
            snprintf(out[i].share_text, sizeof out[i].share_text, "%d", p);
    }
    free(items);
    *count = n;
    return out;
}
