/*
 * Checks the item quantities listed for one shape of a measurement, where a shape is a run of
 * points given by its start and length. The tests build a store with four items in one group, add
 * measurements and read the list through a helper that copies it into strings and frees the array.
 * At 10 pixels a unit, lengths divide by 10 and areas by 100.
 */
#include "measure/model/meas_export_shape_items.h"

#include "measure/model/item_calc_group.h"
#include "tests/measure/model/hit_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Sheet 1 at 100 dpi, scale 10 units per inch (10 pixels a unit), group 1
// with an Area, a Count, an Area Count and a Length item.
Store item_store()
{
    Store store(vector_saved__new(1));
    fixture_add_scale(store.get(), 1, 100, 10);
    fixture_add_group(store.get(), 1, 1);
    fixture_add_item(store.get(), 1, 1, "Area", 1, "A-1");
    fixture_add_item(store.get(), 2, 1, "Count", 3, "C-1");
    fixture_add_item(store.get(), 3, 1, "Area Count", 4, "AC-1");
    fixture_add_item(store.get(), 4, 1, "Length", 2, "L-1");
    return store;
}

// Slot i holds the item with id i + 1: 0 is Area, 1 Count, 2 Area Count and 3 Length.
struct Listed {
    std::string quantity[4];
    std::string share[4];
};

Listed list_of(const vector_saved* store, int m, int start, int length)
{
    int count = -1;
    shape_item* items = meas_export__shape_items(store, m, start, length, &count);
    Listed out;
    // ASSERT macros return without a value and cannot be used in a function that returns one. The
    // test goes on after a failure here, so the loop itself guards against null and against more
    // than four items.
    EXPECT_NE(nullptr, items);
    EXPECT_EQ(4, count);
    for (int i = 0; items && i < count && i < 4; i++) {
        EXPECT_EQ(i + 1, items[i].item.item_id);
        out.quantity[i] = items[i].item.quantity;
        out.share[i] = items[i].share_text;
    }
    free(items);
    return out;
}

} // namespace

TEST(ShapeItems, RectangleLessEveryDeductionWithShares)
{
    Store store = item_store();
    // Two rectangles; the deduction (100 square pixels) lies in the second.
    const int m = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 10,
                                      {{0, 0}, {100, 50}, {200, 0}, {300, 100}},
                                      {{210, 10}, {220, 20}});
    fixture_set_shares(store.get(), m, {{{1, 100}, {3, 40}}, {{1, 50}}});
    ASSERT_EQ(0, item_calc_group_recalculate(store.get(), 0));
    const Listed first = list_of(store.get(), m, 0, 2);
    EXPECT_EQ("49.000", first.quantity[0]); // (5000 - 100) / 100
    EXPECT_EQ("0.000", first.quantity[1]);
    EXPECT_EQ("1.000", first.quantity[2]);
    EXPECT_EQ("34.000", first.quantity[3]);  // 300 px of outline and the deduction's 40
    EXPECT_EQ("100", first.share[0]);
    // Item 2 has no share in this shape, which gives an empty text and not "0".
    EXPECT_EQ("", first.share[1]);
    EXPECT_EQ("40", first.share[2]);
    const Listed second = list_of(store.get(), m, 2, 2);
    // The deduction comes off this shape as well as the first: (10000 - 100) / 100 = 99.
    EXPECT_EQ("99.000", second.quantity[0]);
    EXPECT_EQ("50", second.share[0]);
}

TEST(ShapeItems, CountPointAndLineWidths)
{
    Store store = item_store();
    const int count = fixture_add_measure(store.get(), 1, MEASURE_TOOL_COUNT, 10,
                                          {{5, 5}, {-1, 90}, {50, 50}});
    const int line = fixture_add_measure(store.get(), 1, MEASURE_TOOL_LINE, 10,
                                         {{0, 0}, {100, 0}, END}, {}, {}, 2);
    const int outline = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE_LINE, 10,
                                            {{0, 0}, {100, 100}}, {}, {}, 2);
    ASSERT_EQ(0, item_calc_group_recalculate(store.get(), 0));
    // Start 2 with length 1 picks (50, 50) alone, so the count is 1 although (5, 5) belongs to the
    // same measurement.
    Listed point = list_of(store.get(), count, 2, 1);
    EXPECT_EQ("1.000", point.quantity[1]);
    EXPECT_EQ("0.000", point.quantity[0]);
    EXPECT_EQ("0.000", point.quantity[3]);
    // The line's width counts into the area: 10 units long, 2 wide.
    Listed run = list_of(store.get(), line, 0, 3);
    EXPECT_EQ("20.000", run.quantity[0]);
    EXPECT_EQ("10.000", run.quantity[3]);
    // An outline rectangle is computed without the width.
    Listed box = list_of(store.get(), outline, 0, 2);
    // Four sides of 100 pixels give 400 / 10 = 40 units of length, while the area stays 0 despite
    // the width of 2.
    EXPECT_EQ("0.000", box.quantity[0]);
    EXPECT_EQ("40.000", box.quantity[3]);
}

TEST(ShapeItems, ScopeStoreKeepsGroupQuantities)
{
    Store store = item_store();
    const int m = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 10, {{0, 0}, {100, 50}});
    fixture_set_shares(store.get(), m, {{{2, 25}}});
    // The rectangle itself would give 5000 / 100 = 50, so reading 123.45 back shows that the
    // stored text was kept.
    util_strncpy(store->items[0].quantity, "123.45", VS_QUANTITY_SIZE);
    store->is_scope = 1;
    const Listed listed = list_of(store.get(), m, 0, 2);
    EXPECT_EQ("123.45", listed.quantity[0]);
    EXPECT_EQ("25", listed.share[1]);
}

TEST(ShapeItems, RefusesMissingItemsAndShapesOutsideThePoints)
{
    Store store = item_store();
    const int m = fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 10, {{0, 0}, {100, 50}});
    int count = -1;
    // The measurement has two points, so length 2 from start 1 would run one past the end.
    EXPECT_EQ(nullptr, meas_export__shape_items(store.get(), m, 1, 2, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, meas_export__shape_items(store.get(), 9, 0, 2, &count));
    fixture_add_group(store.get(), 2, 1);
    // Group 2 has no items, so even a shape within its points yields null.
    const int bare = fixture_add_measure(store.get(), 2, MEASURE_TOOL_RECTANGLE, 10, {{0, 0}, {10, 10}});
    EXPECT_EQ(nullptr, meas_export__shape_items(store.get(), bare, 0, 2, &count));
}
