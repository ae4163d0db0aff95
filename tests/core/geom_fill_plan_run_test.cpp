// Plan runs painted a vector at a time paint exactly what the word-by-word
// rule does, at every length and offset, and touch nothing outside the run.
#include "core/geom_fill_plan_run.h"
#include "core/geom_fill_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The rule, one word at a time.
uint32_t expected_word(uint32_t old, rgb_color color, int mode)
{
    const uint32_t word = geom_fill_plan_word(mode, color);
    if (mode != GEOM_PAINT_TRANSLUCENT)
        return word;
    if ((old >> 24) == GEOM_PAINT_NONE)
        return word;
    uint32_t out = old & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = (old >> shift) & 0xFF, b = (word >> shift) & 0xFF;
        out |= ((a + b) / 2) << shift;
    }
    return out;
}

TEST(PlanRun, EveryLengthAndOffsetPaintsAsWordByWord)
{
    std::mt19937 rng(11);
    const int width = 96;
    for (int mode : {GEOM_PAINT_TRANSLUCENT, GEOM_PAINT_OPAQUE}) {
        for (int g = 0; g < 9; g++) {
            for (int h = g; h <= width - 3; h++) {
                // Empty, translucent and opaque words mixed, colour bytes
                // with odd and even values.
                std::vector<uint32_t> plan(width);
                for (uint32_t& w : plan) {
                    const uint32_t kind = rng() % 3;
                    w = kind == 0 ? 0 : (kind << 24) | (rng() & 0xFFFFFF);
                }
                const rgb_color color{(int)(rng() % 256), (int)(rng() % 256), (int)(rng() % 256)};
                std::vector<uint32_t> expected = plan;
                for (int x = g; x < h; x++)
                    expected[x] = expected_word(plan[x], color, mode);
                const int run[2] = {g, h};
                geom_fill_plan_row_runs(plan.data(), run, 2, width, geom_fill_run_paint(color, mode));
                ASSERT_EQ(plan, expected) << "mode " << mode << ", run [" << g << ", " << h << ")";
            }
        }
    }
}

// A row's runs painted in one call paint each run word by word: short and
// long runs, runs that meet, and an unpaired last crossing that runs to
// the row's end; nothing past the row's end is touched.
TEST(PlanRun, ARowsRunsInOneCallPaintEachRunAsWordByWord)
{
    std::mt19937 rng(5);
    const int width = 120;
    for (int round = 0; round < 400; round++) {
        std::vector<uint32_t> plan(width + 8);
        for (uint32_t& w : plan) {
            const uint32_t kind = rng() % 3;
            w = kind == 0 ? 0 : (kind << 24) | (rng() & 0xFFFFFF);
        }
        const int count = 1 + (int)(rng() % 7);
        std::vector<int> x(count);
        for (int& at : x)
            at = (int)(rng() % (width + 1));
        std::sort(x.begin(), x.end());
        const rgb_color color{(int)(rng() % 256), (int)(rng() % 256), (int)(rng() % 256)};
        const int mode = round % 2 ? GEOM_PAINT_OPAQUE : GEOM_PAINT_TRANSLUCENT;
        std::vector<uint32_t> expected = plan;
        for (int k = 0; k < count; k += 2)
            for (int at = x[k]; at < (k + 1 < count ? x[k + 1] : width); at++)
                expected[at] = expected_word(plan[at], color, mode);
        geom_fill_plan_row_runs(plan.data(), x.data(), count, width, geom_fill_run_paint(color, mode));
        ASSERT_EQ(plan, expected) << "round " << round;
    }
}

// A polygon's rows painted in one call: each row as the row painter paints
// it, from its own crossings and into its own plan row (strides apart), its
// reach widened to its runs; a row without crossings keeps its plan and
// its reach. Rows: none, one unpaired, a single run, two runs, and a run
// inside the reach held already.
TEST(PlanRun, APolygonsRowsInOneCallPaintAndReachEachRowAsItsOwn)
{
    const int width = 40, stride = 48, slots = 4, rows = 5;
    const int counts[rows] = {0, 1, 2, 4, 2};
    const int x[rows][slots] = {{7, 9}, {33}, {3, 30}, {0, 5, 12, 13}, {10, 12}};
    int left[rows] = {width, width, 20, width, 8};
    int right[rows] = {0, 0, 21, 0, 16};
    std::vector<uint32_t> plan((size_t)stride * rows);
    for (size_t i = 0; i < plan.size(); i++)
        plan[i] = i % 3 == 0 ? 0 : (uint32_t)(1 + i % 2) << 24 | (uint32_t)(i * 2654435761u & 0xFFFFFF);
    const rgb_color color{200, 31, 90};
    for (int mode : {GEOM_PAINT_TRANSLUCENT, GEOM_PAINT_OPAQUE}) {
        const fill_run_paint paint = geom_fill_run_paint(color, mode);
        std::vector<uint32_t> expected = plan;
        for (int r = 0; r < rows; r++)
            geom_fill_plan_row_runs(expected.data() + (size_t)r * stride, x[r], counts[r], width, paint);
        std::vector<uint32_t> painted = plan;
        int l[rows], rt[rows];
        std::copy(left, left + rows, l);
        std::copy(right, right + rows, rt);
        const fill_row_runs polygon_rows{x[0], slots, counts, rows, painted.data(), stride, l, rt};
        geom_fill_plan_rows_runs(polygon_rows, width, paint);
        EXPECT_EQ(expected, painted) << "mode " << mode;
        const int want_left[rows] = {width, 33, 3, 0, 8};
        const int want_right[rows] = {0, width, 30, 13, 16};
        for (int r = 0; r < rows; r++) {
            EXPECT_EQ(want_left[r], l[r]) << "row " << r;
            EXPECT_EQ(want_right[r], rt[r]) << "row " << r;
        }
    }
}

} // namespace
