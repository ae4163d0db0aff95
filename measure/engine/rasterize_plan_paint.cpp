// The measurement layer's shapes painted through paint plan rows.
#include "measure/engine/rasterize_plan_paint.h"

#include <climits>
#include <cstring>

namespace {

// One output row composed from its u plan rows (from `top`, rw words
// apart) where drawing columns left..right-1 were painted, and those plan
// words cleared for the next row.
void compose_and_clear(uint32_t* top, int u, int rw, unsigned char* out, int left, int right)
{
    // Rows where nothing was painted arrive with left = INT_MAX and right = INT_MIN, so they leave
    // here before the divisions below.
    if (right <= left)
        return;
    // The output columns holding drawing pixels left..right-1.
    const int x0 = left / u, x1 = (right + u - 1) / u;
    // With u = 1 the second entry repeats the first, and the composing then reads rows[0] only.
    const uint32_t* rows[2] = {top, top + (u > 1 ? rw : 0)};
    rasterize__compose_plan_row(rows, u, out, x0, x1);
    // Clearing has to follow the composing and covers whole output pixels: with u = 2, left = 3
    // and right = 6, x0 is 1 and x1 is 3, so words 2 to 5 of both plan rows go back to 0.
    for (int k = 0; k < u; k++)
        memset(top + (size_t)k * rw + (size_t)x0 * u, 0, (size_t)(x1 - x0) * u * sizeof(uint32_t));
}

} // namespace

void rasterize__paint_through_plan(const fill_set* set, int u, fill_row* row, uint32_t* plan,
                                   unsigned char* rgb, int w, int h)
{
    rasterize__paint_rows_through_plan(set, u, row, plan, rgb, w, 0, h);
}

void rasterize__paint_rows_through_plan(const fill_set* set, int u, fill_row* row, uint32_t* plan,
                                        unsigned char* rgb, int w, int y0, int y1)
{
    const int rw = w * u;
    // The same u plan rows at the start of `plan` serve each output row in turn, which works
    // because compose_and_clear zeroes them before the next y.
    for (int y = y0; y < y1; y++) {
        int left = INT_MAX, right = INT_MIN;
        // Both drawing rows widen one left/right pair, so the pair spans whatever either of them
        // painted.
        for (int k = 0; k < u; k++)
            geom_fill_plan_apply_reach(set, 0, set->polygon_count, y * u + k, row,
                                       plan + (size_t)k * rw, &left, &right);
        compose_and_clear(plan, u, rw, rgb + (size_t)y * w * 3, left, right);
    }
}

void rasterize__paint_band_plan(fill_sets sets, int u, fill_rows* rows, uint32_t* plan, int w, int y0,
                                int y1, int* left, int* right)
{
    const int rw = w * u;
    const int count = (y1 - y0) * u;
    // Plan row 0 stands for drawing row y0 * u, not for drawing row 0. The reaches are widened
    // from what they hold, so the caller sets them to empty first.
    for (int k = 0; k < sets.count; k++)
        geom_fill_plan_apply_rows(sets.items[k], 0, sets.items[k]->polygon_count, y0 * u, count, rows, plan,
                                  (size_t)rw, left, right);
}

void rasterize__compose_band(uint32_t* plan, int u, int w, unsigned char* rgb, int y0, int y1,
                             const int* left, const int* right)
{
    const int rw = w * u;
    for (int y = y0; y < y1; y++) {
        const int r = (y - y0) * u;
        int reach_left = left[r], reach_right = right[r];
        // The averaging reads both drawing rows, so their reaches are joined: 4..9 and 2..7
        // compose as 2..9.
        if (u > 1) {
            reach_left = left[r + 1] < reach_left ? left[r + 1] : reach_left;
            reach_right = right[r + 1] > reach_right ? right[r + 1] : reach_right;
        }
        compose_and_clear(plan + (size_t)r * rw, u, rw, rgb + (size_t)y * w * 3, reach_left, reach_right);
    }
}

void rasterize__paint_band_through_plan(fill_sets sets, int u, fill_rows* rows, uint32_t* plan,
                                        unsigned char* rgb, int w, int y0, int y1)
{
    // The drawing rows' reaches, a band's worth at a time.
    int left[RASTERIZE_MOST_PASS_ROWS], right[RASTERIZE_MOST_PASS_ROWS];
    // Output rows per pass: 25 with u = 2 and 50 gathered rows. `rows` must hold at least u rows
    // for a pass to advance.
    const int per_pass =
        (RASTERIZE_MOST_PASS_ROWS < rows->row_count ? RASTERIZE_MOST_PASS_ROWS : rows->row_count) / u;
    for (int from = y0; from < y1; from += per_pass) {
        const int to = from + per_pass < y1 ? from + per_pass : y1;
        for (int r = 0; r < (to - from) * u; r++)
            left[r] = INT_MAX, right[r] = INT_MIN;
        rasterize__paint_band_plan(sets, u, rows, plan, w, from, to, left, right);
        // This leaves the plan words at 0, so the next pass can start again at plan row 0.
        rasterize__compose_band(plan, u, w, rgb, from, to, left, right);
    }
}
