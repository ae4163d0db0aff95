/*
 * Checks the length, perimeter, area and shape counts of measurements, first through a full
 * calculation over stored points and then by adding single shapes to a running total. Hand-worked
 * totals are compared within a small tolerance. The last test instead demands bit-exact agreement
 * between a polygon's area and the sum of its fan triangles over 2000 repeatable pseudo-random
 * outlines.
 */
#include "core/geom_angle.h"
#include "core/geom_measure.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Closes one run of points, so a single array can hold several polygons or lines.
const geom_point END = {-1, -1};

// Areas come from sines of bearings taken with the program's own decimal
// pi, so they agree with the exact value to about nine digits.
double close_to(double expected)
{
    // The result is the permitted error, not a value. The relative part scales with the area,
    // 0.000941 for 9400, and the fixed part leaves some slack when zero is expected.
    return 1e-7 * (expected < 0 ? -expected : expected) + 1e-6;
}

struct ShapeCase {
    const char* label;
    int tool;
    std::vector<geom_point> points;
    std::vector<geom_point> deduct_rects;
    std::vector<geom_point> deduct_polys;
    double length, perimeter, area;
    int count_points, area_shapes, line_shapes;
};

} // namespace

// Totals in sheet pixels, worked by hand.
TEST(MeasureGeometry, TotalsOfShapes)
{
    // Deductions reduce the area but add their outline to the perimeter: 100 - 4 = 96 and 40 + 8 =
    // 48 for the first rectangle. Incomplete input adds nothing: a stray corner, a polygon run
    // below three points or without its end mark, a line of one point. The 30-40-50 triangle gives
    // 120 and 600. For counts, points with a negative x are markers and are not counted.
    const ShapeCase cases[] = {
        {"square polygon", 2, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, END}, {}, {},
         0, 40, 100, 0, 1, 0},
        {"square polygon counter-clockwise", 2, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, END}, {}, {},
         0, 40, 100, 0, 1, 0},
        {"rectangle less a deduction rectangle", 1, {{0, 0}, {10, 10}}, {{2, 2}, {4, 4}}, {},
         0, 48, 96, 0, 1, 0},
        {"two rectangles and a stray corner", 1, {{0, 0}, {10, 10}, {20, 0}, {23, 4}, {5, 5}}, {}, {},
         0, 54, 112, 0, 2, 0},
        {"short and unfinished polygon runs", 2,
         {{0, 0}, {5, 5}, END, {0, 0}, {30, 0}, {0, 40}, END, {1, 1}, {2, 2}, {3, 3}}, {}, {},
         0, 120, 600, 0, 1, 0},
        {"polygon less a deduction polygon", 2,
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}, END}, {},
         {{10, 10}, {40, 10}, {10, 50}, END, {1, 1}, {2, 2}, END}, 0, 520, 9400, 0, 1, 0},
        {"rectangle line ignores deductions", 3, {{0, 0}, {3, 4}}, {{0, 0}, {1, 1}}, {},
         0, 14, 0, 0, 0, 1},
        {"polygon line", 4, {{0, 0}, {30, 0}, {0, 40}, END}, {}, {}, 0, 120, 0, 0, 0, 1},
        {"lines, one run of a single point", 5,
         {{0, 0}, {3, 4}, {3, 10}, END, {0, 0}, END, {0, 0}, {0, 7}, END}, {}, {},
         18, 0, 0, 0, 0, 2},
        {"counts with rotation and flag markers", 6, {{-1, 90}, {5, 5}, {-2, 1}, {7, 7}}, {}, {},
         0, 0, 0, 2, 0, 0},
        {"deductions of an empty rectangle measurement", 1, {}, {{0, 0}, {5, 5}}, {},
         0, 0, 0, 0, 0, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.label);
        measure m = {};
        m.tool = c.tool;
        // The measure gets bare pointers into these copies, so they must outlive the calculation
        // and must not be resized after data() is taken.
        std::vector<geom_point> points = c.points, rects = c.deduct_rects, polys = c.deduct_polys;
        m.points = points.data();
        m.point_count = (int)points.size();
        m.deduct_rects = rects.data();
        m.deduct_rect_count = (int)rects.size();
        m.deduct_polys = polys.data();
        m.deduct_poly_count = (int)polys.size();
        m.length = m.perimeter = m.area = m.share_count = 99; // stale totals are replaced
        ASSERT_TRUE(geom_measure_calculate(&m));
        EXPECT_NEAR(c.length, m.length, 1e-6);
        EXPECT_NEAR(c.perimeter, m.perimeter, 1e-6);
        EXPECT_NEAR(c.area, m.area, close_to(c.area));
        EXPECT_EQ(0, m.share_count);
        EXPECT_EQ(c.count_points, m.count_points);
        EXPECT_EQ(c.area_shapes, m.area_shapes);
        EXPECT_EQ(c.line_shapes, m.line_shapes);
    }
}

TEST(MeasureGeometry, PercentScalesAndDeductSubtracts)
{
    const geom_point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    measure m = {};
    m.tool = MEASURE_TOOL_POLYGON;
    // Each call adds to the totals already in m, scaled by the percentage: half of 40 and 100
    // here. The 5 by 2 deduction then adds 14 to the perimeter and takes 10 from the area.
    ASSERT_TRUE(geom_measure_add_shape(square, 4, &m, 50, false));
    EXPECT_NEAR(20, m.perimeter, 1e-9);
    EXPECT_NEAR(50, m.area, 1e-6);
    ASSERT_TRUE(geom_measure_add_rect({0, 0}, {5, 2}, &m, 100, true));
    EXPECT_NEAR(34, m.perimeter, 1e-9); // a deduction's outline still counts
    EXPECT_NEAR(40, m.area, 1e-6);

    measure line = {};
    line.tool = MEASURE_TOOL_LINE;
    const geom_point run[] = {{0, 0}, {0, 8}};
    ASSERT_TRUE(geom_measure_add_shape(run, 2, &line, 25, false));
    EXPECT_EQ(2, line.length);
    EXPECT_EQ(0, line.perimeter);

    measure count = {};
    count.tool = MEASURE_TOOL_COUNT;
    // A shape given to a count measurement is accepted but adds no perimeter.
    EXPECT_TRUE(geom_measure_add_shape(square, 4, &count, 100, false));
    EXPECT_EQ(0, count.perimeter);
}

// The written quantities come from these areas, so a polygon's area must
// stay the very sum of its fan triangles, to the last bit, for any shape:
// random outlines with repeated, collinear, negative and far-apart points.
TEST(MeasureGeometry, PolygonAreaIsTheSumOfItsFanTrianglesToTheBit)
{
    // The fixed seed repeats the same outlines on each run, so a failing shape number can be
    // reproduced. Unsigned arithmetic wraps by definition, and the shift drops the low bits, which
    // vary least in such a generator.
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 8) % (unsigned)range);
    };
    for (int shape = 0; shape < 2000; shape++) {
        const int n = 3 + next(40);
        // The small range, -5 to 14, makes collinear and coinciding points likely; the largest
        // puts big rounding errors into the sums.
        const int range = shape % 3 == 0 ? 20 : shape % 3 == 1 ? 6000 : 2000000;
        std::vector<geom_point> outline;
        for (int k = 0; k < n; k++) {
            if (k > 0 && next(8) == 0)
                outline.push_back(outline.back()); // a repeated point
            else
                outline.push_back({next(range) - range / 4, next(range) - range / 4});
        }
        // The triangles share the first point and carry signs, so the absolute value is taken once
        // at the end. Floating-point addition depends on order, so reordering this loop or the
        // measured code could change the last bit. Writing i + 2 < size() also avoids an unsigned
        // subtraction.
        double fan = 0;
        for (size_t i = 0; i + 2 < outline.size(); i++)
            fan += geom_triangle_area(outline[0], outline[i + 1], outline[i + 2]);
        measure m = {};
        m.tool = MEASURE_TOOL_POLYGON;
        ASSERT_TRUE(geom_measure_add_shape(outline.data(), (int)outline.size(), &m, 100, false));
        ASSERT_EQ(std::fabs(fan), m.area) << "shape " << shape; // exact, not near
    }
}
