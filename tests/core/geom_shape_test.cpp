/*
 * Checks the point lists of clouds, ellipses, arcs, arrow heads, thick segments and boxes, along
 * with mark sizes. Clouds, ellipses and arcs return a list through a pointer and a count, which
 * the caller releases with free after a true result, while arrow heads, bands and boxes fill an
 * array the caller owns. as_pairs turns either kind into pairs, so that a whole shape is compared
 * at once. Coordinates are whole numbers with y growing downward, so several expected values show
 * a rounding rule.
 */
#include "core/geom_cloud.h"
#include "core/geom_curve.h"
#include "core/geom_mark_size.h"
#include "core/geom_outline.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

namespace {

using points = std::vector<std::pair<int, int>>;

// Pairs compare with == and print in a failure message. The count must stay within the list; a
// slice such as list + 6 works too.
points as_pairs(const geom_point* list, int count)
{
    points out;
    for (int i = 0; i < count; i++)
        out.emplace_back(list[i].x, list[i].y);
    return out;
}

sheet_xform sheet(int w, int h, unsigned dpi)
{
    sheet_xform x{};
    x.image_w = w;
    x.image_h = h;
    x.dpi = dpi;
    return x;
}

} // namespace

// 0, a negative size and a size above the limit all give the limit itself, 60 on the ordinary
// sheet and 75 on the large one; smaller positive sizes are kept.
TEST(MarkSize, DefaultsAndLimitsFollowTheSheetSize)
{
    sheet_xform ordinary = sheet(6000, 4000, 300), large = sheet(7200, 4000, 300);
    struct {
        const sheet_xform* xform;
        int size, expected;
    } clamps[] = {
        {&ordinary, 0, 60}, {&ordinary, 80, 60}, {&ordinary, 30, 30}, {&ordinary, 60, 60},
        {&ordinary, -5, 60}, {&large, 0, 75}, {&large, 74, 74},
    };
    for (const auto& c : clamps) {
        SCOPED_TRACE(testing::Message() << c.xform->image_w << " size " << c.size);
        EXPECT_EQ(c.expected, geom_clamp_mark_size(c.xform, c.size));
    }
    // A dpi of 0 counts as 150, as 1 does below, while 2 is taken as given. At 300 dpi the
    // ordinary sheet gets 300 x 0.13 = 39.
    sheet_xform no_dpi = sheet(3000, 2000, 0);
    EXPECT_EQ(19, geom_default_mark_size(&no_dpi)); // 150 x 0.13 = 19.5
    EXPECT_EQ(39, geom_default_mark_size(&ordinary));
    EXPECT_EQ(57, geom_default_mark_size(&large));
    EXPECT_EQ(150, geom_sheet_dpi(1));
    EXPECT_EQ(2, geom_sheet_dpi(2));
}

// With radius 10 a scallop spans 20, so an edge of 100 takes 5 scallops of 6 points, then the end
// point and a closing (-1, -1) marker: 5 * 6 + 2 = 32.
TEST(Cloud, ScallopsAlongAnEdge)
{
    geom_point* list = nullptr;
    int count = 0;
    ASSERT_TRUE(geom_cloud_points(&list, &count, geom_point{0, 0}, geom_point{100, 0}, 10, false));
    ASSERT_EQ(32, count);
    points first(as_pairs(list, 6));
    EXPECT_EQ((points{{0, 0}, {1, 5}, {4, 8}, {10, 10}, {15, 8}, {18, 5}}), first);
    // Index 6 starts the second scallop, exactly where the first one ends.
    EXPECT_EQ((std::pair<int, int>{20, 0}), as_pairs(list + 6, 1)[0]);
    EXPECT_EQ((points{{100, 0}, {-1, -1}}), as_pairs(list + 30, 2));
    free(list);

    // The flag mirrors the bulge to the other side of the edge: y turns from 5, 8, 10 to -5, -8,
    // -10.
    ASSERT_TRUE(geom_cloud_points(&list, &count, geom_point{0, 0}, geom_point{100, 0}, 10, true));
    EXPECT_EQ((points{{1, -5}, {4, -8}, {10, -10}}), as_pairs(list + 1, 3));
    free(list);

    // Shorter than one scallop still gets one.
    ASSERT_TRUE(geom_cloud_points(&list, &count, geom_point{0, 0}, geom_point{5, 0}, 10, false));
    EXPECT_EQ(8, count);
    EXPECT_EQ((points{{5, 0}, {-1, -1}}), as_pairs(list + 6, 2));
    free(list);

    // A radius of 0 would ask for endless scallops.
    EXPECT_FALSE(geom_cloud_points(&list, &count, geom_point{0, 0}, geom_point{5, 0}, 0, false));
}

// Here the list closes on its first point and has no (-1, -1) marker: 4 scallops of 6 points plus
// 1 make 25.
TEST(Cloud, ScallopsAroundAnEllipseBulgeOutward)
{
    geom_point* list = nullptr;
    int count = 0;
    ASSERT_TRUE(geom_cloud_ellipse_points(&list, &count, geom_point{0, 0}, geom_point{20, 20}, 10));
    ASSERT_EQ(25, count); // 3 scallops computed, raised to 4
    EXPECT_EQ(list[0].x, list[24].x);
    EXPECT_EQ(list[0].y, list[24].y);
    // The middle of every bulge lies farther from the centre than the circle.
    for (int k = 0; k < 4; k++) {
        // A scallop fills 6 entries, so entry 3 is its top, like (10, 10) on the straight edge
        // above. Comparing squares avoids a root.
        geom_point top = list[6 * k + 3];
        double dx = top.x - 10, dy = top.y - 10;
        EXPECT_GT(dx * dx + dy * dy, 10.0 * 10.0) << "scallop " << k;
    }
    free(list);

    // The centred form uses the box of side 20 around (10, 10).
    geom_point* centred = nullptr;
    int centred_count = 0;
    ASSERT_TRUE(geom_cloud_ellipse_points(&list, &count, geom_point{0, 0}, geom_point{20, 20}, 10));
    ASSERT_TRUE(geom_cloud_ellipse_center(&centred, &centred_count, geom_point{10, 10}, 20, 10));
    EXPECT_EQ(as_pairs(list, count), as_pairs(centred, centred_count));
    free(list);
    free(centred);

    // More than 500 scallops is refused.
    EXPECT_FALSE(geom_cloud_ellipse_points(&list, &count, geom_point{0, 0}, geom_point{3000, 3000}, 10));
}

// Four steps give five points, the last repeating the first to close the outline. The corner form
// and the centre form with diameter 10 give the same list.
TEST(Ellipse, PointsRunClockwiseFromTheRightEnd)
{
    geom_point* list = nullptr;
    int count = 0;
    ASSERT_TRUE(geom_ellipse_points(&list, &count, 4, 0, 0, 10, 10));
    // The step is slightly below a quarter turn: the fourth point truncates to 4.
    EXPECT_EQ((points{{10, 5}, {5, 10}, {0, 5}, {4, 0}, {10, 5}}), as_pairs(list, count));
    free(list);

    // Two steps enclose no area, and 501 is above the upper limit.
    EXPECT_FALSE(geom_ellipse_points_box(&list, &count, 2, geom_point{0, 0}, geom_point{10, 10}));
    EXPECT_FALSE(geom_ellipse_points_box(&list, &count, 501, geom_point{0, 0}, geom_point{10, 10}));
    ASSERT_TRUE(geom_ellipse_points_center(&list, &count, 4, geom_point{5, 5}, 10));
    EXPECT_EQ((points{{10, 5}, {5, 10}, {0, 5}, {4, 0}, {10, 5}}), as_pairs(list, count));
    free(list);
}

// The arc is given by a sweep in radians and not by an end point, so the last point is checked
// within 1. The points between must move right and down at each step, which a counterclockwise arc
// would fail.
TEST(Arc, QuarterArcClockwiseAndRangeChecks)
{
    geom_point* list = nullptr;
    int count = 0;
    // From straight above the centre, a quarter turn clockwise ends on the right.
    ASSERT_TRUE(geom_arc_points(&list, &count, 4, geom_point{0, 0}, geom_point{0, -100}, 1.570796325));
    ASSERT_EQ(5, count);
    EXPECT_EQ(0, list[0].x);
    EXPECT_EQ(-100, list[0].y);
    EXPECT_NEAR(100, list[4].x, 1);
    EXPECT_NEAR(0, list[4].y, 1);
    for (int k = 1; k < 4; k++) {
        EXPECT_GT(list[k].x, list[k - 1].x);
        EXPECT_GT(list[k].y, list[k - 1].y);
    }
    free(list);
    EXPECT_FALSE(geom_arc_points(&list, &count, 2, geom_point{0, 0}, geom_point{0, -100}, 1));
    EXPECT_FALSE(geom_arc_points(&list, &count, 501, geom_point{0, 0}, geom_point{0, -100}, 1));
}

// The tip comes first, then the two barb ends. The line arrives from (0, 100), so both barbs lie
// on that side, 9 back and 4 to either side.
TEST(ArrowHead, BarbsOpenBackAlongTheLine)
{
    geom_point head[3];
    ASSERT_TRUE(geom_arrow_head(head, 3, 10, geom_point{0, 100}, geom_point{0, 0}));
    EXPECT_EQ((points{{0, 0}, {-4, 9}, {4, 9}}), as_pairs(head, 3));
    EXPECT_FALSE(geom_arrow_head(head, 4, 10, geom_point{0, 100}, geom_point{0, 0}));
}

// A band is a closed outline: two corners at p, two at q and the first again. Thickness 4 on a
// horizontal line reaches from y -2 to 2, and 0.5 still gets one pixel, y -1 to 0. On a 45 degree
// line, thickness 3 has a normal of 2.12 per axis, which outward widens to 3, from -1 to 2.
TEST(ThickSegment, BandCornersForEveryDirection)
{
    struct {
        const char* name;
        double thickness;
        bool outward;
        geom_point p, q;
        points expected;
    } cases[] = {
        {"horizontal", 4, false, {0, 0}, {10, 0}, {{0, -2}, {0, 2}, {10, 2}, {10, -2}, {0, -2}}},
        {"horizontal outward", 4, true, {0, 0}, {10, 0}, {{0, -2}, {0, 2}, {10, 2}, {10, -2}, {0, -2}}},
        {"thin stays one pixel", 0.5, false, {0, 0}, {10, 0}, {{0, -1}, {0, 0}, {10, 0}, {10, -1}, {0, -1}}},
        {"vertical", 4, false, {5, 0}, {5, 10}, {{3, 0}, {7, 0}, {7, 10}, {3, 10}, {3, 0}}},
        // Diagonal down-right: normal (2.83, -2.83); outward rounds x up and y down.
        {"diagonal", 4, false, {0, 0}, {10, 10}, {{-1, 1}, {2, -2}, {12, 8}, {9, 11}, {-1, 1}}},
        {"diagonal outward", 4, true, {0, 0}, {10, 10}, {{-1, 1}, {2, -2}, {12, 8}, {9, 11}, {-1, 1}}},
        {"diagonal up-right outward", 3, true, {0, 10}, {10, 0}, {{-1, 9}, {2, 12}, {12, 2}, {9, -1}, {-1, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        geom_point band[5];
        ASSERT_TRUE(geom_thick_segment(band, c.thickness, c.outward, c.p, c.q));
        EXPECT_EQ(c.expected, as_pairs(band, 5));
    }
    geom_point band[5];
    // With p equal to q there is no direction to set the corners against.
    EXPECT_FALSE(geom_thick_segment(band, 4, false, geom_point{3, 3}, geom_point{3, 3}));
}

// Half of the odd height 5 is cut to 2, so the box starts at 20 - 2 = 18 and ends at 18 + 5 = 23,
// one more below the centre than above.
TEST(CenteredBox, ClosedBoxAroundTheCentre)
{
    geom_point box[5];
    geom_centered_box(box, 10, 5, geom_point{20, 20});
    EXPECT_EQ((points{{15, 18}, {25, 18}, {25, 23}, {15, 23}, {15, 18}}), as_pairs(box, 5));
}
