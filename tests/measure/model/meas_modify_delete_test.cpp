/*
 * Checks removal and rearrangement of saved measurements: deleting or isolating one shape,
 * deleting a deduction, reordering a group's measurements and copying a style. A shape is named by
 * the index of a point in it, and how points form shapes depends on the tool: corner pairs for
 * rectangles, runs closed by END for polygons and lines, single points between markers for counts.
 * Points, share entries, area and saved count have to change together, so the tests compare them
 * after the same call. Removing the last shape can also remove the measurement and its group,
 * which shifts the indexes used afterwards.
 */
#include "measure/model/meas_modify_delete.h"

#include "measure/model/meas_modify_group.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

namespace {

using Points = std::vector<geom_point>;
using Shares = std::vector<std::vector<item_share>>;

// Gives the item of the first share for each shape, and 0 for a shape without shares, so the list
// shows which entries survived and in what order.
std::vector<int> share_items(const saved_measure& m)
{
    std::vector<int> items;
    for (int s = 0; s < m.shape_count; s++)
        items.push_back(m.shape_shares[s].share_count ? m.shape_shares[s].shares[0].item_id : 0);
    return items;
}

} // namespace

TEST(DeleteSingle, RemovesTheShapeAndItsShareEntry)
{
    // In the short run case, p 4 lies in the triangle that owns share entry 1, since the run of
    // two points has no entry; the short run vanishes along with the triangle. Between merged
    // markers, deleting (1,1) brings two equal rotation markers together, so one is dropped, and
    // the final flag marker goes because no point follows it.
    struct Case {
        const char* label;
        int tool;
        Points points;
        Shares shares;
        // Index of a point in the shape to delete. For rectangles, 2 and 3 both give pair 1. A
        // polygon's END belongs to its run, whereas a line's END selects nothing: the points stay,
        // yet the call returns 1.
        int p;
        Points expected;
        std::vector<int> shares_left;
        // Two 10 x 10 rectangles leave 200, the triangle (20,0), (30,0), (30,10) leaves 10 * 10 /
        // 2 = 50, and lines and counts have no area.
        double area;
    } cases[] = {
        {"second of three rectangles, by its second corner", MEASURE_TOOL_RECTANGLE,
         {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}},
         {{{1, 100}}, {{2, 100}}, {{3, 100}}}, 3,
         {{0, 0}, {10, 10}, {40, 0}, {50, 10}}, {1, 3}, 200},
        {"rectangle by its first corner", MEASURE_TOOL_RECTANGLE,
         {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}},
         {{{1, 100}}, {{2, 100}}, {{3, 100}}}, 2,
         {{0, 0}, {10, 10}, {40, 0}, {50, 10}}, {1, 3}, 200},
        // A short run takes no number: the share entries follow the shapes.
        {"polygon after a short run", MEASURE_TOOL_POLYGON,
         {{0, 0}, {1, 1}, END, {0, 0}, {10, 0}, {10, 10}, END, {20, 0}, {30, 0}, {30, 10}, END},
         {{{1, 100}}, {{2, 100}}}, 4,
         {{20, 0}, {30, 0}, {30, 10}, END}, {2}, 50},
        {"polygon by its run end", MEASURE_TOOL_POLYGON,
         {{0, 0}, {10, 0}, {10, 10}, END, {20, 0}, {30, 0}, {30, 10}, END},
         {{{1, 100}}, {{2, 100}}}, 3,
         {{20, 0}, {30, 0}, {30, 10}, END}, {2}, 50},
        {"line C D dropped", MEASURE_TOOL_LINE,
         {{0, 0}, {0, 5}, END, {9, 9}, {9, 19}, END},
         {}, 3,
         {{0, 0}, {0, 5}, END}, {}, 0},
        {"line end marker names no run", MEASURE_TOOL_LINE,
         {{0, 0}, {0, 5}, END, {9, 9}, {9, 19}, END},
         {}, 2,
         {{0, 0}, {0, 5}, END, {9, 9}, {9, 19}, END}, {}, 0},
        {"count point with its markers", MEASURE_TOOL_COUNT,
         {{1, 1}, {-2, 1}, {-1, 30}, {2, 2}, {3, 3}},
         {{{1, 100}}, {{2, 100}}, {{3, 100}}}, 3,
         {{1, 1}, {-2, 1}, {-1, 30}, {3, 3}}, {1, 3}, 0},
        {"count point between merged markers", MEASURE_TOOL_COUNT,
         {{-2, 1}, {-1, 30}, {1, 1}, {-1, 30}, {2, 2}, {-2, 0}},
         {}, 2,
         {{-2, 1}, {-1, 30}, {2, 2}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MeasuringState s;
        fixture_add_group(s.store(), 1, 1);
        fixture_add_measure(s.store(), 1, c.tool, 1, c.points);
        if (!c.shares.empty()) fixture_set_shares(s.store(), 0, c.shares);
        // Cleared after the fixture calls, so that a 1 below can come only from the delete.
        s.store()->modified = 0;
        int g = 0;
        // The group index is passed by address because a delete that also removes the group has to
        // change it.
        ASSERT_EQ(1, meas_modify__delete_single(nullptr, s.v(), &g, 0, c.p));
        EXPECT_EQ(0, g);
        EXPECT_EQ(c.expected, points_of(s.record(0)));
        EXPECT_EQ((int)c.expected.size(), s.record(0).points_saved);
        EXPECT_EQ(c.shares_left, share_items(s.record(0)));
        EXPECT_NEAR(c.area, s.record(0).area, 1e-3);
        EXPECT_EQ(1, s.store()->modified);
    }
}

// A group goes with its last measurement only if it holds no items either. Measurement 0 belongs
// to group 2, and 1 and 2 belong to group 1.
TEST(DeleteSingle, LastShapeTakesTheMeasurementAndAnEmptyGroup)
{
    MeasuringState s;
    fixture_add_group(s.store(), 1, 1);
    fixture_add_group(s.store(), 2, 1);
    fixture_add_measure(s.store(), 2, MEASURE_TOOL_RECTANGLE, 1, {{0, 0}, {10, 10}});
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_RECTANGLE, 1, {{0, 0}, {10, 10}});
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_RECTANGLE, 1, {{5, 5}, {10, 10}});
    fixture_add_item(s.store(), 1, 1, "Area", 1, "A-1");
    // Group 2, at index 1, is made current so that its removal has a current index to reset.
    s.v()->current_group_index = 1;
    s.v()->undo_count = 0;

    // Group 1 keeps its item, so only the measurement goes.
    int g = 0;
    ASSERT_EQ(1, meas_modify__delete_single(nullptr, s.v(), &g, 1, 0));
    EXPECT_EQ(0, g);
    // Group 1 also keeps its second rectangle, which has moved from index 2 to index 1.
    EXPECT_EQ(2, s.store()->measure_count);
    EXPECT_EQ(2, s.store()->group_count);

    // Group 2 has nothing else: it goes too, and no group is current.
    g = 1;
    // The group index and the measurement must agree: g names group 2, but measurement 1 belongs
    // to group 1.
    EXPECT_EQ(0, meas_modify__delete_single(nullptr, s.v(), &g, 1, 0)); // not of group 2
    ASSERT_EQ(1, meas_modify__delete_single(nullptr, s.v(), &g, 0, 1));
    EXPECT_EQ(-1, g);
    EXPECT_EQ(1, s.store()->measure_count);
    ASSERT_EQ(1, s.store()->group_count);
    EXPECT_EQ(1, s.store()->groups[0].group_id);
    EXPECT_EQ(-1, s.v()->current_group_index);
    // The last id falls back to the highest one left once group 2 is gone.
    EXPECT_EQ(1, s.store()->last_group_id);
}

// The chosen shape leaves its measurement and becomes a new one at the end of the array, taking
// along its shares, style and scale. The result is the new index, or -1 when nothing was isolated.
TEST(IsolateSingle, MovesOneShapeIntoANewMeasurement)
{
    MeasuringState s;
    fixture_add_group(s.store(), 1, 1);
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_RECTANGLE, 2,
                        {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}});
    fixture_set_shares(s.store(), 0, {{{1, 100}}, {{2, 60}}, {{3, 100}}});
    s.record(0).line_thickness = 6;
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_POLYGON, 2, {{0, 0}, {10, 0}, {10, 10}, END});
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_LINE, 2, {{0, 0}, {5, 5}, END, {1, 1}, {2, 2}, END});

    EXPECT_EQ(-1, meas_modify__isolate_single(nullptr, s.v(), 1, 0)); // one shape only
    EXPECT_EQ(-1, meas_modify__isolate_single(nullptr, s.v(), 2, 0)); // lines are not isolated
    EXPECT_EQ(3, s.store()->measure_count);

    // Point 3 is the second corner of the middle rectangle, and 3 is also the index of the
    // appended measurement.
    ASSERT_EQ(3, meas_modify__isolate_single(nullptr, s.v(), 0, 3));
    EXPECT_EQ((Points{{0, 0}, {10, 10}, {40, 0}, {50, 10}}), points_of(s.record(0)));
    EXPECT_EQ((std::vector<int>{1, 3}), share_items(s.record(0)));
    // Two squares of 100 each remain. The scale of 2 does not enter the stored area.
    EXPECT_NEAR(200, s.record(0).area, 1e-3);
    const saved_measure& alone = s.record(3);
    EXPECT_EQ((Points{{20, 0}, {30, 10}}), points_of(alone));
    ASSERT_EQ(1, alone.shape_count);
    EXPECT_EQ(60, alone.shape_shares[0].shares[0].percent);
    EXPECT_EQ(6, alone.line_thickness);
    EXPECT_EQ(2, alone.scale);
    EXPECT_NEAR(100, alone.area, 1e-3);
    // The new measurement must not be left as the one in progress, or later points would be added
    // to it.
    EXPECT_EQ(-1, s.store()->in_progress);
}

// The flag chooses between rectangle and polygon deductions, and the number after it is a point
// index in that array. The area is worked out again after each removal.
TEST(DeleteDeduct, RemovesTheDeductionHoldingThePoint)
{
    MeasuringState s;
    fixture_add_group(s.store(), 1, 1);
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_RECTANGLE, 1, {{0, 0}, {100, 100}},
                        {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {50, 50}, {60, 60}},
                        {{0, 0}, {10, 0}, {10, 10}, END});
    ASSERT_EQ(1, meas_modify__delete_deduct(nullptr, s.v(), 0, false, 3));
    EXPECT_EQ(4, s.record(0).deduct_rect_count);
    // Point 3 lies in the second pair, so the third pair moves down to indexes 2 and 3.
    EXPECT_EQ((geom_point{50, 50}), s.record(0).deduct_rects[2]);
    // Two squares of 100 and a triangle of 50 are still deducted from 100 x 100, giving 9750.
    EXPECT_NEAR(10000 - 200 - 50, s.record(0).area, 1e-3);

    ASSERT_EQ(1, meas_modify__delete_deduct(nullptr, s.v(), 0, true, 3)); // its run end
    EXPECT_EQ(0, s.record(0).deduct_poly_count);
    // Removing the last polygon releases the array instead of keeping an empty one.
    EXPECT_EQ(nullptr, s.record(0).deduct_polys);
    EXPECT_NEAR(10000 - 200, s.record(0).area, 1e-3);
    EXPECT_EQ(0, meas_modify__delete_deduct(nullptr, s.v(), 1, true, 0));
}

// Group 7's measurements move to the start of the array, and both groups keep their inner order.
// The x of each point is its old index, so x values 1, 3, 0, 2 show where each record came from.
TEST(MoveToBack, GroupMeasurementsFirstInTheirOrder)
{
    MeasuringState s;
    fixture_add_group(s.store(), 3, 1);
    fixture_add_group(s.store(), 7, 1);
    const int groups[] = {3, 7, 3, 7};
    for (int i = 0; i < 4; i++)
        fixture_add_measure(s.store(), groups[i], MEASURE_TOOL_COUNT, 1, {{i, i}});
    ASSERT_EQ(1, meas_modify__move_to_back(nullptr, s.v(), 7));
    const int expected_groups[] = {7, 7, 3, 3};
    const int expected_x[] = {1, 3, 0, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(expected_groups[i], s.record(i).group_id);
        EXPECT_EQ(expected_x[i], s.record(i).points[0].x);
    }
    MeasuringState empty;
    EXPECT_EQ(0, meas_modify__move_to_back(nullptr, empty.v(), 7));
}

TEST(MeasureStyle, CopiedOnlyWithinItsGroup)
{
    MeasuringState s;
    fixture_add_group(s.store(), 1, 1);
    fixture_add_group(s.store(), 2, 1);
    fixture_add_measure(s.store(), 2, MEASURE_TOOL_LINE, 1, {{0, 0}, {5, 5}, END});
    measure style = {};
    style.scale = 48;
    style.line_width = 2.5;
    style.symbol_id = 4;
    // Group index 0 is group 1, while the measurement belongs to group 2, so the style is refused.
    EXPECT_EQ(0, meas_modify__set_measure_style(s.v(), 0, 0, &style));
    ASSERT_EQ(1, meas_modify__set_measure_style(s.v(), 1, 0, &style));
    EXPECT_EQ(48, s.record(0).scale);
    EXPECT_EQ(4, s.record(0).symbol_id);
    // Basic mode blocks edits: the style call that just succeeded now fails, and so do both
    // deletes.
    s.v()->basic_mode = 1;
    EXPECT_EQ(0, meas_modify__set_measure_style(s.v(), 1, 0, &style));
    int g = 1;
    EXPECT_EQ(0, meas_modify__delete_single(nullptr, s.v(), &g, 0, 0));
    EXPECT_EQ(0, meas_modify__delete_measure(s.v(), 1, 0));
}
