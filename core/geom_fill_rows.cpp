// The polygon fill painted over plan rows a band of rows at a time: each
// polygon of the band is visited once and its edges walked once for all
// the band's rows, instead of once a row. Crossings toggle into a set per
// row, which does not depend on the order of the toggles, so each row ends
// with the crossings the row-by-row walk finds.
#include "core/geom_fill.h"

#include "core/geom_fill_crossings.h"
#include "core/geom_fill_plan_run.h"

#include <cassert>
#include <climits>
#include <cstdlib>

namespace {

// The rows y0..y0+count-1, all within one band of the index (or all
// outside it).
struct band_rows {
    const fill_set* set;
    fill_rows* rows;
    int y0;
    int count;
    uint32_t* plan;
    size_t plan_stride;
    int* left;
    int* right;
    int dirty_first; // rows holding crossings of the group being gathered
    int dirty_last;

    fill_crossing_list list(int y) const
    {
        const int r = y - y0;
        return fill_crossing_list{rows->crossings + (size_t)r * rows->width, rows->crossing_counts + r,
                                  rows->width};
    }
};

// Paints the gathered crossings of every row, taken in pairs (an unpaired
// last one pairs with the row width), in the group's paint, and empties
// them.
void flush_rows(band_rows& b, const fill_polygon* polygon)
{
    const int first = b.dirty_first, width = b.rows->width;
    const fill_row_runs rows{b.rows->crossings + (size_t)first * width,
                             (size_t)width,
                             b.rows->crossing_counts + first,
                             b.dirty_last - first + 1,
                             b.plan + first * b.plan_stride,
                             b.plan_stride,
                             b.left + first,
                             b.right + first};
    geom_fill_plan_rows_runs(rows, width, geom_fill_run_paint(polygon->color, polygon->mode));
    for (int r = first; r <= b.dirty_last; r++)
        b.rows->crossing_counts[r] = 0;
    b.dirty_first = b.count;
    b.dirty_last = -1;
}

// A polygon that makes a group of its own with few vertices (a stroke
// piece, a rectangle, a symbol's part) crosses each row a few times: its
// rows' crossings are kept in a few slots on the stack and painted at once,
// without the rows' sorted lists. Polygons with more vertices, or rows that
// need more slots, take the lists.
enum { ALONE_MOST_VERTICES = 6, ALONE_SLOTS = 4, ALONE_MOST_ROWS = 64 };

// The crossings a row is left with, those taken an odd number of times,
// ascending, at the start of `x` (n of them taken); returns their count.
int odd_crossings(int* x, int n)
{
    for (int i = 1; i < n; i++)
        for (int k = i; k > 0 && x[k - 1] > x[k]; k--) {
            const int t = x[k - 1];
            x[k - 1] = x[k];
            x[k] = t;
        }
    int kept = 0;
    for (int i = 0; i < n;) {
        int same = i + 1;
        while (same < n && x[same] == x[i])
            same++;
        if ((same - i) % 2)
            x[kept++] = x[i];
        i = same;
    }
    return kept;
}

// Paints the polygon alone over its rows ya..yb as flush_rows paints a
// group's gathered crossings; false, with nothing painted, when it is not
// a polygon for the slots.
bool paint_alone(band_rows& b, const fill_polygon* polygon, int ya, int yb)
{
    const int n = yb - ya + 1;
    if (polygon->vertex_count > ALONE_MOST_VERTICES || n > ALONE_MOST_ROWS)
        return false;
    int x[ALONE_MOST_ROWS][ALONE_SLOTS];
    int taken[ALONE_MOST_ROWS];
    for (int r = 0; r < n; r++)
        taken[r] = 0;
    bool overflow = false;
    geom_fill_add_edges(b.set, polygon, ya, yb, [&](int y, int at) {
        const int r = y - ya;
        if (taken[r] < ALONE_SLOTS)
            x[r][taken[r]++] = at;
        else
            overflow = true;
    });
    if (overflow)
        return false;
    for (int r = 0; r < n; r++) {
        int& kept = taken[r];
        if (kept == 2) {
            // Most rows: one run between two crossings, none where they meet.
            if (x[r][0] == x[r][1]) {
                kept = 0;
            } else if (x[r][0] > x[r][1]) {
                const int t = x[r][0];
                x[r][0] = x[r][1];
                x[r][1] = t;
            }
        } else if (kept > 2) {
            kept = odd_crossings(x[r], kept);
        }
    }
    const int row = ya - b.y0;
    const fill_row_runs rows{x[0], ALONE_SLOTS, taken, n, b.plan + row * b.plan_stride, b.plan_stride,
                             b.left + row, b.right + row};
    geom_fill_plan_rows_runs(rows, b.rows->width, geom_fill_run_paint(polygon->color, polygon->mode));
    return true;
}

void apply_band(band_rows& b, int first, int last)
{
    const fill_set* set = b.set;
    const int y_last = b.y0 + b.count - 1;
    for (int r = 0; r < b.count; r++)
        b.rows->crossing_counts[r] = 0;
    b.dirty_first = b.count;
    b.dirty_last = -1;
    geom_fill_visit_band(set, first, last, b.y0, [&](int k) {
        const fill_polygon* polygon = &set->polygons[k];
        if (polygon->min_y <= y_last && polygon->max_y >= b.y0 && polygon->max_x >= 0 &&
            polygon->min_x < set->width) {
            const int ya = polygon->min_y > b.y0 ? polygon->min_y : b.y0;
            const int yb = polygon->max_y < y_last ? polygon->max_y : y_last;
            // With no crossings gathered before it, a polygon closing its
            // group paints as a group of its own.
            if (polygon->flush && b.dirty_last < b.dirty_first && paint_alone(b, polygon, ya, yb))
                return;
            geom_fill_add_edges(set, polygon, ya, yb, [&b](int y, int x) { geom_fill_toggle(x, b.list(y)); });
            if (ya - b.y0 < b.dirty_first)
                b.dirty_first = ya - b.y0;
            if (yb - b.y0 > b.dirty_last)
                b.dirty_last = yb - b.y0;
        }
        if (polygon->flush && b.dirty_last >= b.dirty_first)
            flush_rows(b, polygon);
    });
}

// How many rows from y (at most `count`) share y's polygons to visit: the
// rest of y's band, or every row up to the index's start or from its end.
int rows_alike(const fill_set* set, int y, int count)
{
    int n = count;
    if (set->unindexed)
        return n;
    if (y < 0) {
        const long long to_zero = -(long long)y;
        n = to_zero < n ? (int)to_zero : n;
    } else if (y / GEOM_FILL_BAND_ROWS < GEOM_FILL_MAX_BANDS)
        n = GEOM_FILL_BAND_ROWS - y % GEOM_FILL_BAND_ROWS < n ? GEOM_FILL_BAND_ROWS - y % GEOM_FILL_BAND_ROWS : n;
    return n;
}

} // namespace

fill_rows* geom_fill_rows_create(int width, int row_count)
{
    if (width < 1 || row_count < 1)
        return nullptr;
    fill_rows* rows = static_cast<fill_rows*>(calloc(1, sizeof(fill_rows)));
    if (!rows)
        return nullptr;
    rows->width = width;
    rows->row_count = row_count;
    rows->crossing_counts = static_cast<int*>(calloc((size_t)row_count, sizeof(int)));
    rows->crossings = static_cast<int*>(calloc((size_t)width * row_count, sizeof(int)));
    if (!rows->crossing_counts || !rows->crossings) {
        geom_fill_rows_destroy(rows);
        return nullptr;
    }
    return rows;
}

void geom_fill_rows_destroy(fill_rows* rows)
{
    if (!rows)
        return;
    free(rows->crossing_counts);
    free(rows->crossings);
    free(rows);
}

void geom_fill_plan_apply_rows(const fill_set* set, int first, int last, int y0, int count,
                               fill_rows* rows, uint32_t* plan, size_t plan_stride, int* left,
                               int* right)
{
    assert(set && rows && plan && left && right && rows->width >= set->width && count <= rows->row_count);
    for (int at = 0; at < count;) {
        const int n = rows_alike(set, y0 + at, count - at);
        band_rows b{set, rows, y0 + at, n, plan + at * plan_stride, plan_stride, left + at, right + at, 0, -1};
        apply_band(b, first, last);
        at += n;
    }
}
