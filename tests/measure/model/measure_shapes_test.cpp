/*
 * Checks how a stored measurement's point list splits into shapes, and how the percentage share an
 * item has in a shape weighs its totals. Each test builds its own store, has the fixture add
 * measurements with their totals computed, attaches share lists where it needs them, and then asks
 * the model for counts, shares or sums. Shapes are numbered in point order and share lists follow
 * that numbering, so list 0 belongs to the first run of points that really makes a shape. Expected
 * values can be worked out by hand from the small coordinates.
 */
#include "measure/model/measure_shapes.h"

#include "tests/measure/model/store_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A store with group 1 on sheet 1 at 100 dpi.
Store sheet_store()
{
    // Scale and group go in before any measurement, because fixture_add_measure takes the sheet id
    // from the group it looks up.
    Store store(vector_saved__new(1));
    fixture_add_scale(store.get(), 1, 100, 10);
    fixture_add_group(store.get(), 1, 1);
    return store;
}

// A deep copy of measurement m with the totals counted for item_id.
measure counted_for(const vector_saved* store, int item_id, int m)
{
    // The copy comes first, since the per-item totals are then written over it. Its arrays are
    // released before the return, so callers may read the plain totals but must not follow its
    // pointers.
    measure work;
    EXPECT_EQ(1, vector_saved__get_measure_copy(store, m, &work));
    EXPECT_EQ(1, vector_saved__measure_quantity_for_item(store, item_id, m, &work));
    vector_saved__free_measure_copy(&work);
    return work;
}

} // namespace

TEST(MeasureShapes, ShapeCountByTool)
{
    Store store = sheet_store();
    // Corners pair up: five points make two rectangles and the fifth is left over.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 1,
                        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    // The run of two points is too short for a polygon, so the triangle is the one shape.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_POLYGON, 1,
                        {{0, 0}, {1, 1}, END, {0, 0}, {5, 0}, {0, 5}, END});
    // The point with x of -2 is a marker and not a counted point, which leaves two.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_COUNT, 1, {{1, 1}, {-2, 3}, {2, 2}});
    // Of three runs, one has a single point and one lacks its closing END; the result is one
    // shape.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_LINE, 1,
                        {{0, 0}, END, {0, 0}, {1, 1}, END, {5, 5}, {6, 6}});
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE_LINE, 1, {{0, 0}});
    const int expected[] = {2, 1, 2, 1, 0};
    for (int m = 0; m < 5; m++) EXPECT_EQ(expected[m], mea_read__shape_count(store.get(), m)) << m;
    // Five measurements use indexes 0 to 4. Index 5 is still accepted, while -1, 6 and a null
    // store give -1.
    EXPECT_EQ(-1, mea_read__shape_count(store.get(), -1));
    EXPECT_EQ(-1, mea_read__shape_count(store.get(), 6));
    EXPECT_EQ(-1, mea_read__shape_count(nullptr, 0));
    EXPECT_EQ(0, mea_read__shape_count(store.get(), 5)); // the reserved slot being filled
}

TEST(MeasureShapes, ShareOfShapesAndPoints)
{
    Store store = sheet_store();
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 1,
                        {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {5, 5}});
    // The first list covers corners 0 and 1, the second corners 2 and 3; the stray corner has
    // none.
    fixture_set_shares(store.get(), 0, {{{7, 60}, {8, 40}}, {{7, 100}}});
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_POLYGON, 1,
                        {{0, 0}, {1, 1}, END, {0, 0}, {5, 0}, {0, 5}, END});
    // One list is enough, because the short run takes no shape number and the triangle is shape 0.
    fixture_set_shares(store.get(), 1, {{{7, 30}}});
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_COUNT, 1, {{-1, 45}, {1, 1}, {2, 2}});

    EXPECT_EQ(60, vector_saved__shape_share(store.get(), 0, 0, 7));
    EXPECT_EQ(40, vector_saved__shape_share(store.get(), 0, 0, 8));
    // An item missing from a shape's list and a shape number past the last one both give 0; a
    // negative shape number gives -1.
    EXPECT_EQ(0, vector_saved__shape_share(store.get(), 0, 1, 8));
    EXPECT_EQ(0, vector_saved__shape_share(store.get(), 0, 2, 7));
    EXPECT_EQ(-1, vector_saved__shape_share(store.get(), 0, -1, 7));
    EXPECT_EQ(0, vector_saved__shape_share(store.get(), 2, 0, 7)); // no shares

    // A share of -1 says the point does not answer for a shape, 0 that it does but the item has no
    // part in it. A rectangle answers at its first corner, so points 0 and 2 give 60 and 100 and
    // their opposite corners -1. A polygon answers at its first point and at its END alike.
    struct Case {
        int m, p, share;
    } cases[] = {
        {0, 0, 60}, {0, 1, -1}, {0, 2, 100}, {0, 3, -1}, {0, 4, -1}, // stray last corner
        {1, 0, -1}, {1, 2, -1},                                      // the short run
        {1, 3, 30}, {1, 6, 30},                                      // its end included
        {2, 0, -1}, {2, 1, 0},                                       // marker; no shares
        {3, 0, -1},                                                  // no such measurement
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.share, vector_saved__point_item_share(store.get(), 7, c.m, c.p))
            << "measurement " << c.m << " point " << c.p;
}

TEST(MeasureShapes, PerItemTotalsWeighShapesByShare)
{
    Store store = sheet_store();
    // Two squares of 100 x 100 less a 10 x 10 deduction.
    const int polygon = fixture_add_measure(
        store.get(), 1, MEASURE_TOOL_POLYGON, 1,
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, END, {200, 0}, {300, 0}, {300, 100}, {200, 100}, END},
        {{0, 0}, {10, 10}});
    // Shares of one shape need not add up to 100: items 1 and 2 both take the whole first square.
    fixture_set_shares(store.get(), polygon, {{{1, 100}, {2, 100}}, {{2, 50}, {3, 100}}});
    const int count = fixture_add_measure(store.get(), 1, MEASURE_TOOL_COUNT, 1,
                                          {{1, 1}, {-2, 1}, {2, 2}, {3, 3}});
    // The marker takes no list, so the three lists match the three real points: 1 + 0.25 + 0 =
    // 1.25.
    fixture_set_shares(store.get(), count, {{{1, 100}}, {{1, 25}}, {}});
    const int line = fixture_add_measure(store.get(), 1, MEASURE_TOOL_LINE, 1,
                                         {{0, 0}, {0, 50}, END});
    fixture_set_shares(store.get(), line, {{{1, 40}}});
    const int rect = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE_LINE, 1,
                                         {{0, 0}, {10, 20}});

    // A deduction adds its edge to the perimeter and takes its area away, both weighed by the
    // item's share in the last shape. Item 2 has 50 percent there, so the edge of 40 adds 20 to
    // 400 + 200, and the area of 100 takes 50 from 10000 + 5000.
    struct Case {
        const char* label;
        int item, m;
        double perimeter, area, length, share_count;
        int area_shapes, line_shapes;
    } cases[] = {
        {"last shape not shared: no deduction", 1, polygon, 400, 10000, 0, 0, 1, 0},
        {"deduction at the last shape's share", 2, polygon, 400 + 200 + 20, 15000 - 50, 0, 0, 2, 0},
        {"only the second shape", 3, polygon, 400 + 40, 10000 - 100, 0, 0, 1, 0},
        {"item without shares", 9, polygon, 0, 0, 0, 0, 0, 0},
        {"weighted count", 1, count, 0, 0, 0, 1.25, 0, 0},
        {"line at 40 percent", 1, line, 0, 0, 20, 0, 0, 1},
        {"measurement without shares", 1, rect, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        measure work = counted_for(store.get(), c.item, c.m);
        EXPECT_NEAR(c.perimeter, work.perimeter, 1e-6);
        EXPECT_NEAR(c.area, work.area, 1e-3);
        EXPECT_NEAR(c.length, work.length, 1e-9);
        EXPECT_NEAR(c.share_count, work.share_count, 1e-12);
        EXPECT_EQ(c.area_shapes, work.area_shapes);
        EXPECT_EQ(c.line_shapes, work.line_shapes);
        // The weighted count is kept in share_count, so count_points is 0 even for the count tool.
        EXPECT_EQ(0, work.count_points);
    }
    measure work = {};
    // A measurement index that does not exist and a null store are both refused with 0.
    EXPECT_EQ(0, vector_saved__measure_quantity_for_item(store.get(), 1, 9, &work));
    EXPECT_EQ(0, vector_saved__measure_quantity_for_item(nullptr, 1, 0, &work));
}

TEST(MeasureShapes, SelectedShapeAddsToItemsInTheirUnits)
{
    // 100 dpi, 10 units per inch: 100 x 200 pixels are 10 x 20 units.
    Store store = sheet_store();
    const int rect = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 10,
                                         {{0, 0}, {100, 200}});
    fixture_set_shares(store.get(), rect, {{{1, 50}, {2, 100}}});
    measure_item items[4] = {};
    // The kind selects the amount added: here 1 yields the area, 2 the perimeter and 4 the number
    // of shapes.
    items[0].item_id = 1;
    items[0].raw_kind = 1;
    items[1].item_id = 2;
    items[1].raw_kind = 2;
    items[2].item_id = 3;
    items[2].raw_kind = 4;
    // Repeats item id 2 with another kind, to show that entries are handled one by one: a
    // rectangle adds nothing for kind 3.
    items[3].item_id = 2;
    items[3].raw_kind = 3;
    items[1].selected_raw = 5; // adds to what is there
    measure m;
    ASSERT_EQ(1, vector_saved__get_measure_copy(store.get(), rect, &m));
    ASSERT_EQ(1, vector_saved__add_shape_to_items(store.get(), items, 4, 0, rect, &m, m.points, 0,
                                                  2, false));
    EXPECT_NEAR(100, items[0].selected_raw, 1e-6); // 200 square units at 50 percent
    EXPECT_NEAR(65, items[1].selected_raw, 1e-9);  // 5 + perimeter 60
    EXPECT_EQ(1, items[2].selected_raw);           // counted whatever the share
    EXPECT_EQ(0, items[3].selected_raw);
    EXPECT_EQ(0, vector_saved__add_shape_to_items(store.get(), items, 4, 0, 5, &m, m.points, 0, 2,
                                                  false));
    vector_saved__free_measure_copy(&m);
}

TEST(MeasureShapes, RecalculatesAStoredMeasurement)
{
    Store store = sheet_store();
    const int m = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 1,
                                      {{0, 0}, {10, 10}}, {{2, 2}, {4, 4}});
    // The reference points into a growable array, so it holds only while no measurement is added.
    saved_measure& record = store->measurements[m];
    // Wrong totals are planted to show that they are replaced and not added to: area_shapes must
    // go from 9 to 1, not 10.
    record.area = 0;
    record.perimeter = 0;
    record.area_shapes = 9;
    ASSERT_EQ(1, mea_read__calculate_measure(&record));
    // The area is 100 - 4 = 96; the perimeter is 40 plus the deduction's edge of 8.
    EXPECT_NEAR(96, record.area, 1e-4);
    EXPECT_NEAR(48, record.perimeter, 1e-9);
    EXPECT_EQ(1, record.area_shapes);
    EXPECT_EQ(0, mea_read__calculate_measure(nullptr));
}
