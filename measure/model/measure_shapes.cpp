// Shape numbering, item shares and share-weighted quantities of stored
// measurements.
#include "measure/model/measure_shapes.h"

#include "measure/model/meas_hit.h"

#include "core/geom_measure.h"
#include "core/item_formula.h"
#include "measure/model/vector_saved_access.h"

#include <cassert>

// Cuts a measurement's flat point list into numbered shapes and turns their geometry into
// quantities weighted by an item's percentage. One walker, mea_read__next_shape, advances a cursor
// held by the caller, and the loops that look up or add up shapes number them by counting its
// successful calls. That number indexes the record's shape_shares, so the share lists must stay in
// walking order. Item quantities gather in a measure through the geom_measure functions, or
// directly for count points, while recalculating a stored record ignores shares.
static bool is_marker(geom_point p)
{
    return p.x == -1 || p.x == -2;
}

// Fewest points a run ended by (-1,-1) needs to be a shape, less one.
static int run_minimum(int tool)
{
    return tool == MEASURE_TOOL_LINE ? 1 : 2;
}

int mea_read__next_shape(int tool, const geom_point* points, int count, int* cursor, int* start,
                         int* n, int* last)
{
    if (!points) return 0;
    switch (tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        // Both corners must be present, so an odd point left at the end forms no shape.
        if (*cursor + 1 >= count) return 0;
        *start = *cursor;
        *n = 2;
        *last = *cursor + 1;
        *cursor += 2;
        return 1;
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE: {
        int run_start = *cursor;
        for (int i = *cursor; i < count; i++) {
            if (!geom_is_no_point(points[i])) continue;
            // For a Polygon with its end marker at index 3, 3 - 0 > 2 holds: start 0, n 3, last 3,
            // and the cursor goes to 4. With the marker at index 2 the run is too short and is
            // passed over without using up a number.
            if (i - run_start > run_minimum(tool)) {
                *start = run_start;
                *n = i - run_start;
                *last = i;
                *cursor = i + 1;
                return 1;
            }
            run_start = i + 1;
        }
        return 0;
    }
    case MEASURE_TOOL_COUNT:
        for (int i = *cursor; i < count; i++) {
            if (is_marker(points[i])) continue;
            *start = i;
            *n = 1;
            *last = i;
            *cursor = i + 1;
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

int mea_read__shape_count(const vector_saved* store, int n)
{
    if (!store || n < 0 || n > store->measure_count) return -1;
    // The slot one past the last measurement is readable only inside the allocated array: with
    // count and capacity both 8, index 8 would lie beyond it.
    if (n == store->measure_count && n >= store->measure_capacity) return -1;
    return mea_read__record_shape_count(&store->measurements[n]);
}

int mea_read__record_shape_count(const saved_measure* record)
{
    int cursor = 0, start = 0, points = 0, last = 0, shapes = 0;
    while (mea_read__next_shape(record->tool, record->points, record->point_count, &cursor, &start,
                                &points, &last))
        shapes++;
    return shapes;
}

int mea_read__shape_of_point(int tool, const geom_point* points, int count, int p, int* start,
                             int* last)
{
    int cursor = 0, first = 0, n = 0, end = 0;
    for (int s = 0; mea_read__next_shape(tool, points, count, &cursor, &first, &n, &end); s++) {
        // The end index includes the run's marker, so a marker belongs to the run before it.
        // Points of a run too short to be a shape fall between two ranges and end up at -1.
        if (p < first || p > end) continue;
        if (start) *start = first;
        if (last) *last = end;
        return s;
    }
    return -1;
}

int vector_saved__shape_share(const vector_saved* store, int m, int s, int item_id)
{
    // Tested before the store, so a failed shape look-up passes through as -1 rather than as a
    // share of 0.
    if (s == -1) return -1;
    if (!store || m < 0 || m >= store->measure_count) return 0;
    const saved_measure& record = store->measurements[m];
    if (!record.shape_shares || s < 0 || s >= record.shape_count) return 0;
    const shape_shares& list = record.shape_shares[s];
    for (int i = 0; i < list.share_count; i++)
        if (list.shares[i].item_id == item_id) return list.shares[i].percent;
    return 0;
}

int vector_saved__point_item_share(const vector_saved* store, int item_id, int m, int p)
{
    if (!store || m < 0 || m >= store->measure_count) return -1;
    const saved_measure& record = store->measurements[m];
    int cursor = 0, start = 0, n = 0, last = 0;
    for (int s = 0; mea_read__next_shape(record.tool, record.points, record.point_count, &cursor,
                                         &start, &n, &last);
         s++) {
        const bool rectangle = record.tool == MEASURE_TOOL_RECTANGLE
            || record.tool == MEASURE_TOOL_RECTANGLE_LINE;
        // With corner pairs at 0-1 and 2-3, p = 2 finds shape 1 while p = 1 matches no start and
        // gives -1. A caller visiting all point indexes thus meets each rectangle once.
        const bool holds = rectangle ? p == start : (p >= start && p <= last);
        if (!holds) continue;
        if (!record.shape_shares) return 0;
        return vector_saved__shape_share(store, m, s, item_id);
    }
    return -1;
}

// The amount a count point adds at a share of `percent`.
static double count_weight(int percent)
{
    // Percentages are clamped: 150 adds 1.0, 25 adds 0.25, and 0 or -1 adds nothing.
    if (percent >= 100) return 1.0;
    return percent > 0 ? percent / 100.0 : 0.0;
}

static bool is_area_tool(int tool)
{
    return tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_POLYGON;
}

// Adds one shape of `n` points at `percent`; rectangles by their corners.
static bool add_one_shape(measure* work, const geom_point* points, int n, int percent, bool deduct)
{
    if (work->tool == MEASURE_TOOL_RECTANGLE || work->tool == MEASURE_TOOL_RECTANGLE_LINE)
        return n >= 2 && geom_measure_add_rect(points[0], points[1], work, percent, deduct);
    return geom_measure_add_shape(points, n, work, percent, deduct);
}

int vector_saved__measure_quantity_for_item(const vector_saved* store, int item_id, int m,
                                            measure* work)
{
    if (!store || !work || m < 0 || m >= store->measure_count) return 0;
    // Cleared before the early returns below, so that their success leaves no totals of the full
    // measurement behind.
    geom_measure_reset(work);
    const saved_measure& record = store->measurements[m];
    if (!record.shape_shares) return 1;
    bool any = false;
    for (int s = 0; s < record.shape_count && !any; s++)
        any = vector_saved__shape_share(store, m, s, item_id) > 0;
    if (!any) return 1;

    int cursor = 0, start = 0, n = 0, last = 0;
    int last_share = 0;
    // The shapes come from `work` but the shares from the stored record. Both must hold the same
    // tool and points, or shape s would be weighted with another shape's share.
    for (int s = 0; mea_read__next_shape(work->tool, work->points, work->point_count, &cursor,
                                         &start, &n, &last);
         s++) {
        const int share = vector_saved__shape_share(store, m, s, item_id);
        // Remembered before the skip below, so a last shape without a share also switches the
        // deductions off: shares 50 then 25 deduct at 25 percent, 50 then 0 deduct nothing.
        last_share = share;
        if (share <= 0) continue;
        if (work->tool == MEASURE_TOOL_COUNT) {
            work->share_count += count_weight(share);
            continue;
        }
        if (!add_one_shape(work, work->points + start, n, share, false)) return 0;
        // The shape counters grow by a whole shape whatever the share; only the geometry is
        // weighted.
        if (is_area_tool(work->tool))
            work->area_shapes++;
        else
            work->line_shapes++;
    }
    if (is_area_tool(work->tool) && last_share > 0 && !geom_measure_add_deductions(work, last_share))
        return 0;
    return 1;
}

int vector_saved__add_shape_to_items(const vector_saved* store, measure_item* items, int n_items,
                                     int s, int m, const measure* meas, const geom_point* points,
                                     int start, int n_points, bool deduct)
{
    if (!store || m < 0 || m >= store->measure_count) return 0;
    if (!items || !meas) return 1;
    int dpi = -1;
    vector_saved__scale_dpi(store, store->measurements[m].sheet_id, &dpi, nullptr, nullptr);
    const bool has_points = points && start >= 0 && n_points > 0;
    for (int i = 0; i < n_items; i++) {
        // Each item starts from zeroed totals, so one item's share never leaks into the next. The
        // points stay with the caller and are passed separately.
        measure work = {};
        work.tool = meas->tool;
        work.scale = meas->scale;
        int share = vector_saved__shape_share(store, m, s, items[i].item_id);
        // Shape number -1 yields a share of -1, which counts as no share here.
        if (share < 0) share = 0;
        if (work.tool == MEASURE_TOOL_COUNT) {
            work.share_count += count_weight(share);
        } else if (work.tool >= MEASURE_TOOL_RECTANGLE && work.tool <= MEASURE_TOOL_LINE) {
            // A failure here returns at once, and items earlier in the list keep what was already
            // added to them.
            if (share > 0 && has_points && !add_one_shape(&work, points + start, n_points, share, deduct))
                return 0;
            if (is_area_tool(work.tool))
                work.area_shapes++;
            else
                work.line_shapes++;
        }
        // Converts pixels to sheet units: 96 dpi at scale 2 gives 48 pixels per unit, so an area
        // of 4608 is divided by 48 * 48 and adds 2. A length of 480 adds 480 / 96 * 2 = 10.
        const double pixels_per_unit = dpi / work.scale;
        switch (items[i].raw_kind) {
        case UNIT_KIND_AREA: items[i].selected_raw += work.area / (pixels_per_unit * pixels_per_unit); break;
        case UNIT_KIND_LENGTH: items[i].selected_raw += (work.length + work.perimeter) / dpi * work.scale; break;
        case UNIT_KIND_COUNT: items[i].selected_raw += work.share_count; break;
        case UNIT_KIND_AREA_COUNT: items[i].selected_raw += work.area_shapes; break;
        case UNIT_KIND_LENGTH_COUNT: items[i].selected_raw += work.line_shapes; break;
        default: break;
        }
    }
    return 1;
}

int mea_read__calculate_measure(saved_measure* record)
{
    if (!record) return 0;
    // Done before the sums, so the pick box is refreshed even when the calculation below fails.
    meas_hit__measure_box_update(record);
    // The totals read nothing but the tool and the point lists: the copy
    // takes only those, borrowing the record's arrays.
    measure copy = {};
    // The arrays still belong to the record, so this copy must not go to
    // vector_saved__free_measure_copy, which would free them.
    copy.tool = record->tool;
    copy.points = record->points;
    copy.point_count = record->point_count;
    copy.deduct_rects = record->deduct_rects;
    copy.deduct_rect_count = record->deduct_rect_count;
    copy.deduct_polys = record->deduct_polys;
    copy.deduct_poly_count = record->deduct_poly_count;
    if (!geom_measure_calculate(&copy)) return 0;
    record->length = copy.length;
    record->perimeter = copy.perimeter;
    record->area = copy.area;
    record->count_points = copy.count_points;
    record->area_shapes = copy.area_shapes;
    record->line_shapes = copy.line_shapes;
    return 1;
}
