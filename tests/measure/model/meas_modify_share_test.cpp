/*
 * Checks how a percentage is given to one item for one shape of a measurement, and how it reaches
 * the item quantities. The caller names a measurement by index and a shape by its first point; the
 * call turns that point into a shape index, under which the shares are kept and read back. Each
 * shape has its own list with an entry per item of the group, made when a share is first set on
 * that shape and extended when the group has gained items.
 */
#include "measure/model/meas_modify_share.h"

#include "measure/model/meas_modify_group.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

namespace {

// Group 1 on sheet 1 (100 dpi, 10 units per inch) with items 11 and 12,
// and group 2 with item 20.
struct Shared : MeasuringState {
    Shared()
    {
        fixture_add_scale(store(), 1, 100, 10);
        fixture_add_group(store(), 1, 1);
        fixture_add_group(store(), 2, 1);
        fixture_add_item(store(), 11, 1, "Count", 3, "C-1");
        fixture_add_item(store(), 20, 2, "Count", 3, "C-2");
        // Added after item 20 of the other group, so the items of group 1 are not neighbours in
        // the store and a share list has to pick them out by group.
        fixture_add_item(store(), 12, 1, "Area", 1, "A-1");
    }
    // Here s is a shape index, while set_shape_share takes a point index: for rectangles, point 4
    // is shape 2.
    int percent(int m, int s, int item) { return vector_saved__shape_share(store(), m, s, item); }
};

} // namespace

TEST(ShapeShares, PointMustStartAShape)
{
    // Rectangles take two points each, so point 2 starts shape 1. Count points are numbered
    // without the negative markers: points 0, 2 and 4 are shapes 0, 1 and 2. Polygon runs end at
    // END, and a run of two points is no shape, so the run starting at point 3 gets number 0.
    struct Case {
        const char* label;
        int tool;
        std::vector<geom_point> points;
        int p, shape; // shape -1: refused
    } cases[] = {
        {"second rectangle", MEASURE_TOOL_RECTANGLE,
         {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}}, 2, 1},
        {"second corner refused", MEASURE_TOOL_RECTANGLE,
         {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}}, 3, -1},
        {"count point after markers", MEASURE_TOOL_COUNT,
         {{1, 1}, {-1, 45}, {2, 2}, {-2, 1}, {3, 3}}, 4, 2},
        {"count marker refused", MEASURE_TOOL_COUNT, {{1, 1}, {-1, 45}, {2, 2}}, 1, -1},
        {"second polygon run", MEASURE_TOOL_POLYGON,
         {{0, 0}, {10, 0}, {10, 10}, END, {20, 0}, {30, 0}, {30, 10}, END}, 4, 1},
        {"second point of a run refused", MEASURE_TOOL_POLYGON,
         {{0, 0}, {10, 0}, {10, 10}, END, {20, 0}, {30, 0}, {30, 10}, END}, 5, -1},
        {"a short run takes no number", MEASURE_TOOL_POLYGON,
         {{0, 0}, {1, 1}, END, {0, 0}, {10, 0}, {10, 10}, END}, 3, 0},
        {"the short run itself refused", MEASURE_TOOL_POLYGON,
         {{0, 0}, {1, 1}, END, {0, 0}, {10, 0}, {10, 10}, END}, 0, -1},
        {"a line without shapes refused", MEASURE_TOOL_LINE, {{0, 0}, END}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Shared s;
        fixture_add_measure(s.store(), 1, c.tool, 10, c.points);
        const int shapes = mea_read__shape_count(s.store(), 0);
        // Cleared so that the flag compared with the result comes from the share call alone.
        s.store()->modified = 0;
        const int ok = meas_modify__set_shape_share(s.v(), 12, 50, 0, c.p);
        EXPECT_EQ(c.shape >= 0, ok == 1);
        EXPECT_EQ(ok, s.store()->modified);
        if (c.shape < 0) {
            // A refused point must not leave a share array behind.
            EXPECT_EQ(nullptr, s.record(0).shape_shares);
            continue;
        }
        ASSERT_EQ(shapes, s.record(0).shape_count);
        EXPECT_EQ(50, s.percent(0, c.shape, 12));
        const shape_shares& list = s.record(0).shape_shares[c.shape];
        ASSERT_EQ(2, list.share_count); // one entry per item of the group, in store order
        EXPECT_EQ(11, list.shares[0].item_id);
        EXPECT_EQ(0, list.shares[0].percent);
        EXPECT_EQ(12, list.shares[1].item_id);
        // The array has a slot for each shape, but the other slots stay without a list.
        for (int other = 0; other < shapes; other++)
            if (other != c.shape) EXPECT_EQ(nullptr, s.record(0).shape_shares[other].shares);
    }
}

TEST(ShapeShares, SharesFeedTheItemQuantities)
{
    Shared s;
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_COUNT, 10, {{1, 1}, {2, 2}, {3, 3}});
    ASSERT_EQ(1, meas_modify__set_shape_share(s.v(), 11, 100, 0, 0));
    // Shapes 0 and 2 give 1.00 + 0.25 = 1.25, and 1.25 / 3 is 41.7 percent. Shape 1 has no share
    // and adds nothing.
    ASSERT_EQ(1, meas_modify__set_shape_share(s.v(), 11, 25, 0, 2));
    // The group's items are recalculated at once: the shared 1.25 of the
    // whole count of 3 is the part done.
    EXPECT_EQ(3, s.store()->items[0].raw_quantity);
    EXPECT_STREQ("41.7", s.store()->items[0].percent_done);

    EXPECT_EQ(0, meas_modify__set_shape_share(s.v(), 20, 50, 0, 0)); // item of group 2
    EXPECT_EQ(0, meas_modify__set_shape_share(s.v(), 99, 50, 0, 0));
    // Measurement 0 is the only one, so index 1 is out of range; the next call has a negative
    // point.
    EXPECT_EQ(0, meas_modify__set_shape_share(s.v(), 11, 50, 1, 0));
    EXPECT_EQ(0, meas_modify__set_shape_share(s.v(), 11, 50, 0, -1));
    s.v()->basic_mode = 1;
    // Point 1 starts a shape and item 11 is in the group, so the refusal comes from basic mode.
    EXPECT_EQ(0, meas_modify__set_shape_share(s.v(), 11, 50, 0, 1));
}

TEST(ShapeShares, ListFollowsNewItemsAndShapes)
{
    Shared s;
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_RECTANGLE, 10, {{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    ASSERT_EQ(1, meas_modify__set_shape_share(s.v(), 12, 40, 0, 0));
    // The list of shape 0 was made for items 11 and 12. The next call must add an entry for 13 and
    // keep the 40 of item 12.
    fixture_add_item(s.store(), 13, 1, "Area", 1, "A-2");
    ASSERT_EQ(1, meas_modify__set_shape_share(s.v(), 13, 70, 0, 0));
    // Taken after the calls that can change the list, and not used once the share array has to
    // grow, since growing may move it.
    const shape_shares& list = s.record(0).shape_shares[0];
    ASSERT_EQ(3, list.share_count);
    EXPECT_EQ(40, s.percent(0, 0, 12));
    EXPECT_EQ(70, s.percent(0, 0, 13));
    EXPECT_EQ(0, s.percent(0, 0, 11));

    // A shape added since: the share array grows and keeps its lists.
    saved_measure& m = s.record(0);
    m.points = static_cast<geom_point*>(realloc(m.points, sizeof(geom_point) * 6));
    m.points[4] = {40, 0};
    m.points[5] = {50, 10};
    // The three counts must agree with the enlarged block; the new rectangle starts at point 4 and
    // is shape 2.
    m.point_count = m.points_saved = m.point_capacity = 6;
    ASSERT_EQ(1, meas_modify__set_shape_share(s.v(), 12, 100, 0, 4));
    EXPECT_EQ(3, m.shape_count);
    EXPECT_EQ(40, s.percent(0, 0, 12));
    EXPECT_EQ(100, s.percent(0, 2, 12));
}
