// The Item Summary rows: the visiting order, combining like items and
// summing their quantities, the sort keys and zero filters, generic
// descriptions, temporary items, and stores that hold less than expected.
#include "tests/ui/items/summary_test_state.h"

#include "core/records/summary_row.h"
#include "core/util_array.h"
#include "ui/items/items_rows.h"

#include <gtest/gtest.h>

#include <cmath>

using names = std::vector<std::string>;

TEST(ItemSummaryRows, VisitSheetByPhaseByGroupByItem)
{
    summary_state t(2, 2);
    // Stored out of sheet order, in two phases.
    int g2 = t.group(0, 2, "Lobby");
    t.item(0, g2, "S2-P0", "", "1");
    int g1 = t.group(0, 1, "Hall");
    t.item(0, g1, "S1-P0-a", "", "1");
    int h1 = t.group(1, 1, "Hall");
    t.item(1, h1, "S1-P1", "", "1");
    t.item(0, g1, "S1-P0-b", "", "1");
    t.group(1, 2, "Empty");

    bool unnumbered = true;
    ASSERT_EQ(1, t.build(ITEMS_FULL_LIST, ITEMS_SORT_VISIT, false, false, &unnumbered));
    EXPECT_FALSE(unnumbered);
    EXPECT_EQ((names{"S1-P0-a", "S1-P0-b", "S1-P1", "S2-P0", "(group)"}), row_names(t));
    EXPECT_STREQ("Base", t.row(0).phase_name);
    EXPECT_STREQ("Alt 1", t.row(2).phase_name);
    EXPECT_EQ(1, t.row(2).phase_index);
    EXPECT_EQ(1, t.row(3).sheet_index);
    // The group without items keeps its phase, so the way back to it finds
    // that phase's group.
    EXPECT_EQ(-1, t.row(4).item_index);
    EXPECT_EQ(1, t.row(4).phase_index);
    EXPECT_STREQ("", t.row(4).quantity);
    EXPECT_STREQ("", t.row(4).phase_name);
}

TEST(ItemSummaryRows, CombiningSumsLikeItems)
{
    struct {
        const char* name;
        int combine_by;
        double labor_b;
        const char* location_b;
        names expected;
        std::vector<const char*> quantities;
    } cases[] = {
        {"equal item numbers, labour and units", ITEMS_COMBINE_ITEM_NUM, 0.05, "Hall", {"A-1"},
         {"13.50"}},
        {"labour 0.05 and 0.06 stay apart", ITEMS_COMBINE_ITEM_NUM, 0.06, "Hall", {"A-1", "a-1"},
         {"10.50", "3"}},
        {"by location: another location stays apart", ITEMS_COMBINE_LOC, 0.05, "Lobby",
         {"A-1", "a-1"}, {"10.50", "3"}},
        {"by location: locations equal but for case", ITEMS_COMBINE_LOC, 0.05, "HALL", {"A-1"},
         {"13.50"}},
        {"the full list never combines", ITEMS_FULL_LIST, 0.05, "Hall", {"A-1", "a-1"},
         {"10.50", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        summary_state t(1, 1);
        int a = t.group(0, 1, "Hall");
        int b = t.group(0, 1, c.location_b);
        // 10.50 with two decimals; 3 rounded up (no decimals).
        t.item(0, a, "A-1", "Slab", "10.50", "Sq. Feet", 0.05, 2, 0);
        t.item(0, b, "a-1", "Slab", "3", "Sq. Feet", c.labor_b, 3, 1);
        ASSERT_EQ(1, t.build(c.combine_by));
        EXPECT_EQ(c.expected, row_names(t));
        ASSERT_EQ((int)c.quantities.size(), t.rows());
        for (int k = 0; k < t.rows(); k++)
            EXPECT_STREQ(c.quantities[(size_t)k], t.row(k).quantity) << "row " << k;
    }
}

TEST(ItemSummaryRows, ItemsWithoutNumberCombineOnlyByDescriptionAndLocation)
{
    struct {
        int combine_by;
        const char* description_b;
        int rows;
    } cases[] = {
        {ITEMS_COMBINE_LOC, "Wall", 2},       // equal descriptions are not enough
        {ITEMS_COMBINE_ITEM_NUM, "Wall", 2},
        {ITEMS_COMBINE_DESC_LOC, "WALL", 1},  // case ignored
        {ITEMS_COMBINE_DESC_LOC, "Walls", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.combine_by) + " " + c.description_b);
        summary_state t(1, 1);
        int g = t.group(0, 1, "Hall");
        t.item(0, g, "", "Wall", "2");
        t.item(0, g, "", c.description_b, "5");
        ASSERT_EQ(1, t.build(c.combine_by));
        EXPECT_EQ(c.rows, t.rows());
        if (c.rows == 1) {
            EXPECT_STREQ("7.00", t.row(0).quantity);
        }
    }
}

TEST(ItemSummaryRows, QuantityTextsReadAsTheirLeadingNumber)
{
    summary_state t(1, 1);
    int g = t.group(0, 1);
    t.item(0, g, "B-2", "", "12.25");
    t.item(0, g, "B-2", "", "-1");   // a zero factor
    t.item(0, g, "B-2", "", "abc");  // no number: 0
    t.item(0, g, "B-2", "", "");
    ASSERT_EQ(1, t.build(ITEMS_COMBINE_ITEM_NUM));
    ASSERT_EQ(1, t.rows());
    EXPECT_STREQ("11.25", t.row(0).quantity);
    EXPECT_DOUBLE_EQ(0, items__quantity_value("abc"));
    EXPECT_DOUBLE_EQ(-1, items__quantity_value("-1"));
    EXPECT_DOUBLE_EQ(0, items__quantity_value(nullptr));
}

TEST(ItemSummaryRows, SortKeysAndZeroFilters)
{
    // Item, location, work type, quantity, labour; all on sheet 1 in the
    // first phase, except "P2" in the second.
    struct spec {
        const char* num;
        const char* location;
        const char* work_type;
        const char* quantity;
        double labor;
        int phase;
    };
    const spec items[] = {
        {"C", "Hall", "Paint", "5", 0.1, 1}, {"A", "lobby", "Carpet", "0.00", 0.2, 0},
        {"B", "Hall", "Carpet", "3", 0, 0},  {"D", "Attic", "Paint", "0", 0, 0},
    };
    struct {
        const char* name;
        int combine_by;
        int sort_by;
        bool zeros_first;
        bool zero_prod_first;
        names expected;
    } cases[] = {
        {"visiting order", 0, ITEMS_SORT_VISIT, false, false, {"A", "B", "D", "C"}},
        {"phase", 0, ITEMS_SORT_PHASE, false, false, {"A", "B", "D", "C"}},
        {"location, work type, item", 0, ITEMS_SORT_LOCATION, false, false, {"D", "B", "C", "A"}},
        {"work type, location, item", 0, ITEMS_SORT_WORK_TYPE, false, false, {"B", "A", "D", "C"}},
        {"item number", 0, ITEMS_SORT_ITEM_NUM, false, false, {"A", "B", "C", "D"}},
        {"zero quantities first", 0, ITEMS_SORT_ITEM_NUM, true, false, {"A", "D", "B", "C"}},
        {"zero production first", 0, ITEMS_SORT_ITEM_NUM, false, true, {"B", "D", "A", "C"}},
        {"both filters", 0, ITEMS_SORT_ITEM_NUM, true, true, {"D", "A", "B", "C"}},
        {"combined: filters ignored", ITEMS_COMBINE_ITEM_NUM, ITEMS_SORT_ITEM_NUM, true, true,
         {"A", "B", "C", "D"}},
        {"combined: phase ties everywhere", ITEMS_COMBINE_ITEM_NUM, ITEMS_SORT_PHASE, false, false,
         {"A", "B", "D", "C"}},
        {"combined by location: location, item", ITEMS_COMBINE_LOC, ITEMS_SORT_LOCATION, false,
         false, {"D", "B", "C", "A"}},
        {"combined by item #: work type sorts nothing", ITEMS_COMBINE_ITEM_NUM,
         ITEMS_SORT_WORK_TYPE, false, false, {"A", "B", "D", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        summary_state t(2, 1);
        for (const spec& i : items) {
            int g = t.group(i.phase, 1, i.location, i.work_type);
            t.item(i.phase, g, i.num, "", i.quantity, "Each", i.labor);
        }
        ASSERT_EQ(1, t.build(c.combine_by, c.sort_by, c.zeros_first, c.zero_prod_first));
        EXPECT_EQ(c.expected, row_names(t));
    }
}

// Rows that tie on every key compare equal both ways, and the sort keeps
// them in the order they were built (a comparison that never says "equal"
// breaks the sort's ordering and may run it past the array).
TEST(ItemSummaryRows, TiesCompareEqualAndKeepTheirOrder)
{
    summary_state t(3, 1);
    for (int p = 0; p < 3; p++) {
        int g = t.group(p, 1, "Hall");
        for (int i = 0; i < 40; i++)
            t.item(p, g, ("N" + std::to_string(i % 4)).c_str(), "",
                   std::to_string(p * 100 + i).c_str(), "Each", 0.5);
    }
    // Full list sorted by phase: within a phase the rows tie on the
    // phase and keep sheet, group and item order, which repeat in every
    // phase.
    ASSERT_EQ(1, t.build(ITEMS_FULL_LIST, ITEMS_SORT_PHASE));
    ASSERT_EQ(120, t.rows());
    for (int k = 1; k < t.rows(); k++) {
        EXPECT_LE(t.row(k - 1).phase_index, t.row(k).phase_index);
        if (t.row(k - 1).phase_index == t.row(k).phase_index) {
            EXPECT_LT(t.row(k - 1).item_index, t.row(k).item_index);
        }
    }
    summary_row a = t.row(0), b = t.row(0);
    b.phase_index = 1;  // another phase's row at the same indices
    b.sort_by = a.sort_by = ITEMS_SORT_ITEM_NUM;
    EXPECT_EQ(0, items_compare(&a, &b));
    EXPECT_EQ(0, items_compare(&b, &a));

    // Combined rows sorted by phase all tie: they stay in building order.
    ASSERT_EQ(1, t.build(ITEMS_COMBINE_ITEM_NUM, ITEMS_SORT_PHASE));
    EXPECT_EQ((names{"N0", "N1", "N2", "N3"}), row_names(t));
    // N0: 0 + 4 + ... + 36 in each phase, plus 100 and 200 for each of the
    // ten items of the second and third.
    EXPECT_STREQ("3540.00", t.row(0).quantity);
}

TEST(ItemSummaryRows, GenericDescriptions)
{
    summary_state t(1, 1);
    int g = t.group(0, 1);
    t.item(0, g, "G-1", "Gypsum board 5/8", "4");
    t.item(0, g, "G-1", "gyp bd", "6");
    t.item(0, g, "G-2", "Stud", "1");
    vector_saved* store = t.stores[0];
    ASSERT_EQ(1, util_array_reserve(1, &store->generics, &store->generic_desc_capacity));
    store->generic_desc_count = 1;
    util_strncpy(store->generics[0].item_num, "g-1", sizeof store->generics[0].item_num);
    util_strncpy(store->generics[0].desc, "Gypsum wallboard", sizeof store->generics[0].desc);

    t.s->summary_use_generic = 1;
    ASSERT_EQ(1, t.build());
    EXPECT_STREQ("Gypsum wallboard", t.row(0).description);
    EXPECT_STREQ("Gypsum wallboard", t.row(1).description);
    EXPECT_STREQ("Stud", t.row(2).description);

    // Off: a combined row whose items' descriptions differ takes the
    // generic one.
    t.s->summary_use_generic = 0;
    ASSERT_EQ(1, t.build(ITEMS_COMBINE_ITEM_NUM));
    EXPECT_STREQ("Gypsum wallboard", t.row(0).description);
    EXPECT_STREQ("10.00", t.row(0).quantity);
}

TEST(ItemSummaryRows, TemporaryItemsOnly)
{
    summary_state t(1, 1);
    t.item(0, t.group(0, 1), "S-1", "Stored", "9");
    t.v->tmp_measure_mode = 1;
    measure_item kept{}, queued{};
    util_strncpy(kept.item_num, "T-1", sizeof kept.item_num);
    util_strncpy(kept.description, "Kept", sizeof kept.description);
    util_strncpy(kept.quantity, "2.00", sizeof kept.quantity);
    util_strncpy(queued.item_num, "T-0", sizeof queued.item_num);
    util_strncpy(queued.quantity, "1", sizeof queued.quantity);
    ASSERT_EQ(1, util_array_reserve(1, &t.v->tmp_items_kept, &t.v->tmp_item_kept_capacity));
    ASSERT_EQ(1, util_array_reserve(1, &t.v->tmp_items, &t.v->tmp_item_capacity));
    t.v->tmp_items_kept[0] = kept;
    t.v->tmp_item_kept_count = 1;
    t.v->tmp_items[0] = queued;
    t.v->tmp_item_count = 1;
    ASSERT_EQ(1, t.build(ITEMS_FULL_LIST, ITEMS_SORT_ITEM_NUM));
    EXPECT_EQ((names{"T-1", "T-0"}), row_names(t));  // not sorted
    EXPECT_STREQ("Kept", t.row(0).description);
    EXPECT_EQ(-1, t.row(0).symbol_index);
}

TEST(ItemSummaryRows, StoresHoldingLessThanExpected)
{
    struct {
        const char* name;
        int phase_count;
        bool drop_second_store;
        names expected;
    } cases[] = {
        {"no phase list counts as one phase", 0, false, {"P0"}},
        {"a phase without a store gives nothing", 2, true, {"P0"}},
        {"two phases", 2, false, {"P0", "P1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        summary_state t(2, 1);
        t.item(0, t.group(0, 1), "P0", "", "1");
        t.item(1, t.group(1, 1), "P1", "", "1");
        // An item of no group and a group of a sheet not in the volume.
        measure_item& stray = t.item(0, t.group(0, 1), "stray", "", "1");
        stray.group_id = 999;
        t.item(0, t.group(0, 77), "elsewhere", "", "1");
        t.s->phase_count = c.phase_count;
        vector_saved* second = t.stores[1];
        if (c.drop_second_store)
            t.stores[1] = nullptr;
        ASSERT_EQ(1, t.build(ITEMS_COMBINE_ITEM_NUM, ITEMS_SORT_ITEM_NUM));
        EXPECT_EQ(c.expected, row_names(t));
        t.stores[1] = second;
    }

    // No stores at all, no sheets: no rows and nothing unnumbered.
    summary_state empty(1, 0);
    bool unnumbered = true;
    ASSERT_EQ(1, empty.build(ITEMS_FULL_LIST, ITEMS_SORT_ITEM_NUM, true, false, &unnumbered));
    EXPECT_EQ(0, empty.rows());
    EXPECT_FALSE(unnumbered);
}

TEST(ItemSummaryRows, UnnumberedItemsAreTold)
{
    struct {
        const char* num;
        const char* description;
        bool unnumbered;
    } cases[] = {{"", "Door", true}, {"D-1", "Door", false}, {"D-1", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + "/" + c.description);
        summary_state t(1, 1);
        t.item(0, t.group(0, 1), c.num, c.description, "1");
        bool unnumbered = !c.unnumbered;
        t.build(ITEMS_COMBINE_ITEM_NUM, 0, false, false, &unnumbered);
        EXPECT_EQ(c.unnumbered, unnumbered);
    }
}
