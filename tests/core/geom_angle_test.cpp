/*
 * Checks plane geometry helpers on a y-down screen, where a bearing is in radians, 0 points
 * straight up and angles grow clockwise. Each test calls the helpers directly with literal inputs
 * and shares no state with the others, so order does not matter. Results on the axes are compared
 * exactly, while values that pass through trigonometry mostly get a tolerance. Table-driven tests
 * put the current case in a scoped trace, so a failure names its row.
 */
#include "core/geom_angle.h"
#include "core/geom_angle_constants.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(Bearing, AxesAreTheExactConstantsAndDiagonalsFollowAtan)
{
    struct {
        geom_point to;
        double expected;
    } cases[] = {
        {{0, -5}, 0},
        {{5, 0}, GEOM_PI_HALF},
        {{0, 5}, GEOM_PI},
        {{-5, 0}, GEOM_PI_THREE_HALVES},
        {{0, 0}, GEOM_PI_HALF}, // a point to itself
        {{5, -5}, std::atan(1.0)},
        {{5, 5}, std::atan(1.0) + GEOM_PI_HALF},
        {{-5, 5}, std::atan(1.0) + GEOM_PI},
        {{-5, -5}, std::atan(1.0) + GEOM_PI_THREE_HALVES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.x << ", " << c.to.y << ")");
        // EXPECT_EQ on doubles allows no rounding slack, so even the diagonals must come out bit
        // for bit as atan(1.0) plus the quadrant's constant; an equivalent formula that differs in
        // the last bit fails.
        EXPECT_EQ(c.expected, geom_direction(geom_point{0, 0}, c.to));
    }
}

TEST(Bearing, PolarOffsetsAlongTheAxesAreExact)
{
    struct {
        double bearing;
        double dx, dy;
    } cases[] = {
        {0, 0, -10}, {GEOM_PI_HALF, 10, 0}, {GEOM_PI, 0, 10}, {GEOM_PI_THREE_HALVES, -10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bearing);
        double dx, dy;
        // A plain -10 * cos(pi/2) in doubles leaves about -6e-16 instead of 0, which the exact
        // comparisons below would reject.
        geom_polar_offset(10, c.bearing, &dx, &dy);
        EXPECT_EQ(c.dx, dx);
        EXPECT_EQ(c.dy, dy);
    }
    // Off the axes it is (r sin t, -r cos t); the wrapped form reduces a
    // bearing above 7 pi/4 first, with the same result.
    for (double t : {0.3, 1.2, 2.9, 4.0, 5.6, 6.1}) {
        double dx, dy, wx, wy;
        geom_polar_offset(7, t, &dx, &dy);
        // 7 pi/4 is about 5.498, so of these bearings just 5.6 and 6.1 reach the reduction.
        geom_polar_offset_wrapped(7, t, &wx, &wy);
        EXPECT_NEAR(7 * std::sin(t), dx, 1e-6) << t;
        EXPECT_NEAR(-7 * std::cos(t), dy, 1e-6) << t;
        EXPECT_NEAR(dx, wx, 1e-6) << t;
        EXPECT_NEAR(dy, wy, 1e-6) << t;
    }
}

TEST(Bearing, NormaliseTakesOneStep)
{
    EXPECT_DOUBLE_EQ(1.0, geom_angle_normalise(1.0 + GEOM_TWO_PI));
    EXPECT_DOUBLE_EQ(GEOM_TWO_PI - 1.0, geom_angle_normalise(-1.0));
    // A full turn maps to 0, so the upper end of the range is exclusive.
    EXPECT_DOUBLE_EQ(0, geom_angle_normalise(GEOM_TWO_PI));
    EXPECT_DOUBLE_EQ(3.0, geom_angle_normalise(3.0));
}

TEST(Distance, LengthsAndTheNullChecks)
{
    geom_point a{0, 0}, b{3, 4};
    EXPECT_EQ(5.0, geom_distance(a, b));
    // Far points: the differences must not overflow int.
    EXPECT_DOUBLE_EQ(4e9, geom_distance(geom_point{-2000000000, 0}, geom_point{2000000000, 0}));
    // The limit is inclusive: the distance is exactly 5.
    EXPECT_TRUE(geom_within_distance(&a, &b, 5));
    EXPECT_FALSE(geom_within_distance(&a, &b, 4.99));
    // A null point gives false however generous the limit.
    EXPECT_FALSE(geom_within_distance(nullptr, &b, 100));
    EXPECT_FALSE(geom_within_distance(&a, nullptr, 100));
}

TEST(Distance, PointTowardStopsBeforeTheEnd)
{
    // The length is measured back from the second point: 10 - 3 = 7.
    geom_point p = geom_point_toward(geom_point{0, 0}, geom_point{10, 0}, 3);
    EXPECT_EQ(7, p.x);
    EXPECT_EQ(0, p.y);
    // 12 exceeds the distance of 10, so the result stops at the first point instead of
    // overshooting to -2.
    p = geom_point_toward(geom_point{0, 0}, geom_point{10, 0}, 12);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    p = geom_point_toward(geom_point{0, 0}, geom_point{0, -10}, 4);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(-6, p.y);
}

TEST(Area, TriangleSignFollowsTheWinding)
{
    geom_point p{0, 0}, q{10, 0}, r{0, 10};
    // (0,0) -> (10,0) -> (0,10) runs clockwise on a y-down screen.
    EXPECT_NEAR(50, geom_triangle_area(p, q, r), 1e-6);
    EXPECT_NEAR(-50, geom_triangle_area(p, r, q), 1e-6);
    // All three points lie on y = 0, so the triangle is degenerate.
    EXPECT_NEAR(0, geom_triangle_area(p, q, geom_point{20, 0}), 1e-6);
}

TEST(TurnedRectangle, UnturnedCornersAndAQuarterTurn)
{
    geom_point c1, c2;
    // Unturned, every diagonal gives the axis corners exactly (the
    // projection lands a hair below whole pixels for many of them).
    for (geom_point q : {geom_point{10, 10}, geom_point{10, 5}, geom_point{-7, 3}, geom_point{13, -29},
                         geom_point{-250, -31}}) {
        SCOPED_TRACE(testing::Message() << "to (" << q.x << ", " << q.y << ")");
        geom_turned_rect_corners(geom_point{0, 0}, q, 0, &c1, &c2);
        // The first corner takes x from q and y from the origin, the second the reverse;
        // truncating a projection just below a whole pixel would lose one.
        EXPECT_EQ(q.x, c1.x);
        EXPECT_EQ(0, c1.y);
        EXPECT_EQ(0, c2.x);
        EXPECT_EQ(q.y, c2.y);
    }
    // Sides at 45 degrees: the diagonal (0,0)-(0,20) has corners (10,10) and (-10,10).
    geom_turned_rect_corners(geom_point{0, 0}, geom_point{0, 20}, GEOM_PI_QUARTER, &c1, &c2);
    // Corners are whole pixels, so one pixel of rounding is tolerated.
    EXPECT_NEAR(10, c1.x, 1);
    EXPECT_NEAR(10, c1.y, 1);
    EXPECT_NEAR(-10, c2.x, 1);
    EXPECT_NEAR(10, c2.y, 1);
    // Both outputs may be null; the call just has to return.
    geom_turned_rect_corners(geom_point{0, 0}, geom_point{10, 10}, 0, nullptr, nullptr);
}

TEST(SnapToAxis, KeepsTheComponentAlongTheNearerAxis)
{
    struct {
        geom_point b;
        bool snapped;
        geom_point expected;
    } cases[] = {
        {{10, 1}, true, {10, 0}},   // right
        {{1, 10}, true, {0, 10}},   // down
        {{-10, 3}, true, {-10, 0}}, // left
        {{2, -9}, true, {0, -9}},   // up
        {{-2, -9}, true, {0, -9}},  // up, from the left of straight up
        {{1, 1}, false, {0, 0}},    // shorter than 2
        {{10, 0}, false, {0, 0}},   // already on an axis
        {{-1, 5}, false, {0, 0}},   // a coordinate of -1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.b.x << ", " << c.b.y << ")");
        // Sentinel values show that a refused snap leaves the output alone.
        geom_point out{123, 456};
        EXPECT_EQ(c.snapped, geom_snap_to_axis(geom_point{0, 0}, c.b, &out));
        if (c.snapped) {
            EXPECT_EQ(c.expected.x, out.x);
            EXPECT_EQ(c.expected.y, out.y);
        } else {
            EXPECT_EQ(123, out.x);
        }
    }
    // The same target snaps in the table, so the null output alone causes the refusal.
    EXPECT_FALSE(geom_snap_to_axis(geom_point{0, 0}, geom_point{10, 1}, nullptr));
}

TEST(NearAxis, AcrossTheScreenForEachRotation)
{
    struct {
        double bearing;
        int rotation;
        bool near;
    } cases[] = {
        {1.6, 0, true},
        {1.6, 1, false},
        {4.8, 2, true},
        {0.1, 1, true},
        {3.2, 3, true},
        {GEOM_TWO_PI - 0.1, 1, true}, // just left of straight up is as near as just right
        {GEOM_TWO_PI - 0.3, 1, false},
        {GEOM_PI_HALF + 0.28, 0, false}, // the bounds are strict
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bearing << " rotation " << c.rotation);
        // Even rotations measure against the horizontal axis and odd ones against the vertical.
        // With tolerance 0.28, a bearing 0.1 short of a full turn is near straight up, but 0.3
        // short is not.
        EXPECT_EQ(c.near, geom_angle_near_axis(c.bearing, 0.28, c.rotation));
    }
}

TEST(RotateVector, QuarterTurnClockwiseOnTheScreen)
{
    double x, y;
    // Pointing right, (1, 0) turns to (0, 1), which is down on this screen.
    geom_rotate_vector(1, 0, GEOM_PI_HALF, &x, &y);
    EXPECT_NEAR(0, x, 1e-8);
    EXPECT_NEAR(1, y, 1e-8);
}

TEST(Rounding, HalvesGoAwayFromZero)
{
    struct {
        double value;
        int expected;
    } cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {2.4999, 2}, {-2.4999, -2},
        {0, 0},   {7.0, 7},   {-7.0, -7}, {1e9 + 0.5, 1000000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // floor(value + 0.5) would turn -2.5 into -2, not -3.
        EXPECT_EQ(c.expected, geom_round_half_away(c.value));
    }
}
