#include "measure/model/item_calc_group.h"

#include "core/item_formula.h"
#include "tests/measure/model/store_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Raw totals in the units of the scale, worked by hand: s units per inch
// of a sheet of dpi pixels per inch.
TEST(GroupTotals, ShapesAtTheirDpiAndScale)
{
    struct Case {
        const char* label;
        int dpi;
        double scale;
        int tool;
        std::vector<geom_point> points;
        std::vector<geom_point> deduct_rects;
        double line_width;
        double length, area;
        int count_points, area_shapes, line_shapes;
    } cases[] = {
        // 1 x 0.5 inches = 8 x 4 ft; perimeter 3 inches = 24 ft.
        {"rectangle", 100, 8, 1, {{0, 0}, {100, 50}}, {}, 0, 24, 32, 0, 1, 0},
        // Sides of 3, 4 and 5 inches = 24, 32 and 40 ft.
        {"triangle", 100, 8, 2, {{0, 0}, {300, 0}, {0, 400}, END}, {}, 0, 96, 384, 0, 1, 0},
        // 2 x 1 inches less 1 x 0.5: 128 - 32 sq ft; both outlines, 9 inches.
        {"rectangle less a deduction", 100, 8, 1, {{0, 0}, {200, 100}}, {{0, 0}, {100, 50}}, 0,
         72, 96, 0, 1, 0},
        // 96 px at 96 dpi is 1 inch = 8 ft; width 0.5 ft adds 4 sq ft.
        {"line with a width", 96, 8, 5, {{0, 0}, {0, 96}, END}, {}, 0.5, 8, 4, 0, 0, 1},
        {"line without a width", 96, 8, 5, {{0, 0}, {0, 96}, END}, {}, 0, 8, 0, 0, 0, 1},
        // Metric: 150 dpi, 2.54 m per inch; 4 x 2 inches outline = 30.48 m.
        {"rectangle line", 150, 2.54, 3, {{0, 0}, {600, 300}}, {}, 0, 30.48, 0, 0, 0, 1},
        {"counts with markers", 100, 8, 6, {{-1, 90}, {5, 5}, {-2, 3}, {6, 6}, {7, 7}}, {}, 0,
         0, 0, 3, 0, 0},
        // A damaged file's scale of 0 dpi: shapes are counted, their amounts
        // are nothing rather than infinite.
        {"rectangle at 0 dpi", 0, 8, 1, {{0, 0}, {100, 50}}, {}, 0, 0, 0, 0, 1, 0},
        {"line with a width at 0 dpi", 0, 8, 5, {{0, 0}, {0, 96}, END}, {}, 0.5, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Store store(vector_saved__new(1));
        fixture_add_scale(store.get(), 4, c.dpi, c.scale);
        fixture_add_group(store.get(), 2, 4, "SF");
        fixture_add_measure(store.get(), 2, c.tool, c.scale, c.points, c.deduct_rects, {},
                            c.line_width);
        group_totals totals;
        ASSERT_EQ(1, item_calc_group_totals(store.get(), 0, &totals));
        EXPECT_EQ(1, totals.measure_count);
        EXPECT_NEAR(c.length, totals.length, 1e-9);
        EXPECT_NEAR(c.area, totals.area, 1e-6);
        EXPECT_EQ(c.count_points, totals.count_points);
        EXPECT_EQ(c.area_shapes, totals.area_shapes);
        EXPECT_EQ(c.line_shapes, totals.line_shapes);
        EXPECT_EQ(0, totals.weighted_count);
        EXPECT_STREQ("SF", totals.units);
    }
}

TEST(GroupTotals, EmptyGroupAndBadIndex)
{
    Store store(vector_saved__new(1));
    fixture_add_scale(store.get(), 1, 100, 8);
    fixture_add_group(store.get(), 1, 1, "LF");
    fixture_add_group(store.get(), 2, 1);
    fixture_add_measure(store.get(), 2, MEASURE_TOOL_LINE, 8, {{0, 0}, {0, 100}, END});
    group_totals totals;
    memset(&totals, 0x7f, sizeof totals);
    EXPECT_EQ(0, item_calc_group_totals(store.get(), 0, &totals));
    EXPECT_EQ(0, totals.length);
    EXPECT_EQ(0, totals.measure_count);
    EXPECT_STREQ("LF", totals.units);
    EXPECT_EQ(1, item_calc_group_totals(store.get(), 1, nullptr)); // counting only
    EXPECT_EQ(0, item_calc_group_totals(store.get(), 2, &totals));
    EXPECT_EQ(0, item_calc_item_totals(store.get(), 1, 5, nullptr));
}

namespace {

// Group 1 on sheet 1 (100 dpi, 8 ft per inch): a triangle of 384 sq ft and
// 96 ft, half of it shared to item 11; a square outline of 32 ft; four
// counts shared 100, 100, 20 and 0 percent to item 13. Group 2 holds one
// item of its own.
Store recalculation_store()
{
    Store store(vector_saved__new(1));
    vector_saved* s = store.get();
    fixture_add_scale(s, 1, 100, 8);
    fixture_add_group(s, 1, 1);
    fixture_add_group(s, 2, 1);
    const int triangle = fixture_add_measure(s, 1, MEASURE_TOOL_POLYGON, 8,
                                             {{0, 0}, {300, 0}, {0, 400}, END});
    fixture_set_shares(s, triangle, {{{11, 50}}});
    fixture_add_measure(s, 1, MEASURE_TOOL_RECTANGLE_LINE, 8, {{0, 0}, {100, 100}});
    const int counts = fixture_add_measure(s, 1, MEASURE_TOOL_COUNT, 8,
                                           {{1, 1}, {2, 2}, {-1, 90}, {3, 3}, {4, 4}});
    fixture_set_shares(s, counts, {{{13, 100}}, {{13, 100}}, {{13, 20}}, {}});

    measure_item& area = fixture_add_item(s, 11, 1, "Area", UNIT_KIND_AREA, "SY");
    area.divisor_1 = 9;
    measure_item& length = fixture_add_item(s, 12, 1, "Length", UNIT_KIND_LENGTH, "Wall");
    util_strncpy(length.mult_var_1, "?Height?", sizeof length.mult_var_1);
    util_strncpy(length.values, "Height:10", sizeof length.values);
    length.precision = 0;
    measure_item& refused = fixture_add_item(s, 14, 1, "Area", UNIT_KIND_AREA, "");
    util_strncpy(refused.quantity, "stale", sizeof refused.quantity);
    measure_item& count = fixture_add_item(s, 13, 1, "Count", UNIT_KIND_COUNT, "Outlets");
    count.precision = 0;
    fixture_add_item(s, 16, 1, "Area Count", UNIT_KIND_AREA_COUNT, "Rooms");
    fixture_add_item(s, 17, 1, "Length Count", UNIT_KIND_LENGTH_COUNT, "Runs");
    measure_item& other = fixture_add_item(s, 15, 2, "Area", UNIT_KIND_AREA, "Other");
    util_strncpy(other.quantity, "untouched", sizeof other.quantity);
    for (int i = 0; i < s->item_count; i++)
        if (s->items[i].item_id != 14 && s->items[i].item_id != 15)
            util_strncpy(s->items[i].quantity, "stale", sizeof s->items[i].quantity);
    return store;
}

const measure_item* item_by_id(const vector_saved* store, int item_id)
{
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].item_id == item_id) return &store->items[i];
    return nullptr;
}

} // namespace

TEST(GroupRecalculation, SmallStoreEndToEnd)
{
    Store store = recalculation_store();
    // Item 14 has neither item number nor description: the store refuses
    // it, and the items after it are recalculated all the same.
    EXPECT_EQ(1, item_calc_group_recalculate(store.get(), 0));
    EXPECT_EQ(1, store->modified);

    struct Expected {
        int item_id;
        double raw;
        const char* quantity;
        const char* percent_done;
    } expected[] = {
        {11, 384, "42.67", "50.0"},    // 384 / 9; half the triangle shared
        {12, 128, "1280", ""},         // (96 + 32) x Height 10; nothing shared
        {13, 4, "4", "55.0"},          // 2.2 of 4 counts
        {16, 1, "1.00", ""},
        {17, 1, "1.00", ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.item_id);
        const measure_item* item = item_by_id(store.get(), e.item_id);
        ASSERT_NE(nullptr, item);
        EXPECT_NEAR(e.raw, item->raw_quantity, 1e-6);
        EXPECT_STREQ(e.quantity, item->quantity);
        EXPECT_STREQ(e.percent_done, item->percent_done);
    }
    EXPECT_EQ(10, item_by_id(store.get(), 12)->mult_1); // the resolved factor is kept
    EXPECT_STREQ("stale", item_by_id(store.get(), 14)->quantity);
    EXPECT_STREQ("untouched", item_by_id(store.get(), 15)->quantity);
    EXPECT_EQ(-1, item_calc_group_recalculate(store.get(), 5));
}

// A measurement whose share cannot be worked out (its points cannot be
// copied: memory runs out) fails the item totals: nothing of that group is
// written and every item of it counts as skipped. Run in a child whose
// address space is capped just above what it holds.
TEST(GroupRecalculation, AFailedTotalWritesNothingOfItsGroup)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the address and thread sanitizers cannot run under a capped address space";
#else
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store store = recalculation_store();
        saved_measure& triangle = store->measurements[0];
        // 200 MB of points: the whole-group total reads the stored sums, the
        // item's share needs a copy of them.
        const int points = 25000000;
        geom_point* many = static_cast<geom_point*>(calloc(points, sizeof(geom_point)));
        if (!many) _exit(3);
        free(triangle.points);
        triangle.points = many;
        triangle.point_count = triangle.point_capacity = triangle.points_saved = points;
        long pages = 0;
        FILE* statm = fopen("/proc/self/statm", "r");
        if (!statm || fscanf(statm, "%ld", &pages) != 1) _exit(3);
        fclose(statm);
        struct rlimit cap;
        cap.rlim_cur = cap.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (64u << 20);
        if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
        int group_items = 0;
        for (int i = 0; i < store->item_count; i++) group_items += store->items[i].group_id == 1;
        if (item_calc_group_recalculate(store.get(), 0) != group_items) _exit(1);
        for (int i = 0; i < store->item_count; i++)
            if (store->items[i].group_id == 1 && strcmp(store->items[i].quantity, "stale") != 0)
                _exit(2);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: not every item skipped, 2: partial totals written";
#endif
}

// Groups that share an id (the second one counts the same measurements
// and items), measurements and items of several groups interleaved, of a
// group no record has, and a group of id -1, which is left alone.
Store tangled_store()
{
    Store store(vector_saved__new(1));
    vector_saved* s = store.get();
    fixture_add_scale(s, 1, 100, 8);
    fixture_add_scale(s, 2, 150, 3);
    fixture_add_group(s, 3, 1);
    fixture_add_group(s, 1, 2);
    fixture_add_group(s, 3, 2);
    fixture_add_group(s, -1, 1);
    fixture_add_group(s, 7, 1);
    const std::vector<geom_point> shapes[] = {
        {{0, 0}, {333, 7}, {21, 407}, END},
        {{5, 5}, {170, 13}, {-1, -1}, {9, 9}, {88, 311}, END},
        {{17, 3}, {91, 77}, {250, 41}, END},
        {{0, 0}, {101, 97}},
    };
    const int groups_of_measures[] = {3, 1, 9, 3, -1, 1, 3, 3};
    const int tools[] = {MEASURE_TOOL_POLYGON, MEASURE_TOOL_LINE, MEASURE_TOOL_POLYGON,
                         MEASURE_TOOL_RECTANGLE};
    int k = 0;
    for (int group_id : groups_of_measures) {
        const int m = fixture_add_measure(s, group_id, tools[k % 4], 7.3 + 1.7 * k, shapes[k % 4]);
        if (k % 3 == 0) fixture_set_shares(s, m, {{{21 + k % 2, 30 + k}}});
        k++;
    }
    fixture_add_item(s, 21, 3, "Area", UNIT_KIND_AREA, "A");
    fixture_add_item(s, 22, 1, "Length", UNIT_KIND_LENGTH, "L");
    fixture_add_item(s, 23, 9, "Area", UNIT_KIND_AREA, "Lost");
    fixture_add_item(s, 24, 3, "Length", UNIT_KIND_LENGTH, "");
    fixture_add_item(s, 25, -1, "Area", UNIT_KIND_AREA, "None");
    fixture_add_item(s, 26, 3, "Length", UNIT_KIND_LENGTH, "L3");
    fixture_add_item(s, 27, 7, "Area Count", UNIT_KIND_AREA_COUNT, "Empty");
    for (int i = 0; i < s->item_count; i++)
        util_strncpy(s->items[i].quantity, "stale", sizeof s->items[i].quantity);
    return store;
}

// The tangled store's groups and items over tens of thousands of
// measurements, enough for the groups of their records to be looked up in
// several parts at once.
Store many_measures_store()
{
    Store store = tangled_store();
    vector_saved* s = store.get();
    const int groups_of_measures[] = {1, 9, 3, -1, 7};
    for (int k = 0; k < 20000; k++) {
        const int x = k % 997, y = k % 613;
        const int m = fixture_add_measure(s, groups_of_measures[k % 5], MEASURE_TOOL_POLYGON,
                                          7.3 + k % 5, {{x, y}, {x + 40, y}, {x, y + 30}, END});
        if (k % 3 == 0) fixture_set_shares(s, m, {{{21 + k % 7, 30 + k % 60}}});
    }
    return store;
}

// The stores both recalculation tests work out two ways.
struct store_case {
    const char* name;
    Store (*make)();
};
const store_case k_recalculation_stores[] = {{"items of every kind", recalculation_store},
                                             {"shared ids, interleaved records", tangled_store},
                                             {"many measurements", many_measures_store}};

TEST(GroupRecalculation, WholeStoreInOnePassEqualsGroupByGroup)
{
    for (const store_case& c : k_recalculation_stores) {
        SCOPED_TRACE(c.name);
        Store by_group = c.make();
        Store whole = c.make();
        int skipped = 0;
        for (int g = 0; g < by_group->group_count; g++)
            if (by_group->groups[g].group_id != -1)
                skipped += item_calc_group_recalculate(by_group.get(), g);
        EXPECT_EQ(skipped, item_calc_store_recalculate(whole.get()));
        ASSERT_EQ(by_group->item_count, whole->item_count);
        for (int i = 0; i < whole->item_count; i++) {
            SCOPED_TRACE(whole->items[i].item_id);
            EXPECT_EQ(by_group->items[i].raw_quantity, whole->items[i].raw_quantity);
            EXPECT_EQ(by_group->items[i].selected_raw, whole->items[i].selected_raw);
            EXPECT_STREQ(by_group->items[i].quantity, whole->items[i].quantity);
            EXPECT_STREQ(by_group->items[i].percent_done, whole->items[i].percent_done);
        }
    }
}

// A store as the reader leaves it (texts with zero bytes after their
// ends) has its items worked out in place: every byte of every item, the
// refused ones and the selected raw quantities the writing keeps, as the
// recalculation through a copy leaves them.
TEST(GroupRecalculation, InPlaceAsReadEqualsThroughACopy)
{
    for (const store_case& c : k_recalculation_stores) {
        SCOPED_TRACE(c.name);
        Store copied = c.make();
        Store in_place = c.make();
        for (vector_saved* s : {copied.get(), in_place.get()})
            for (int i = 0; i < s->item_count; i++) s->items[i].selected_raw = 0.25 * i;
        EXPECT_EQ(item_calc_store_recalculate(copied.get()),
                  item_calc_store_recalculate_as_read(in_place.get()));
        ASSERT_EQ(copied->item_count, in_place->item_count);
        for (int i = 0; i < copied->item_count; i++) {
            SCOPED_TRACE(copied->items[i].item_id);
            EXPECT_STREQ(copied->items[i].quantity, in_place->items[i].quantity);
            EXPECT_EQ(0, memcmp(&copied->items[i], &in_place->items[i], sizeof(measure_item)));
        }
        EXPECT_EQ(copied->modified, in_place->modified);
    }
}

TEST(GroupRecalculation, ItemTotalsCountSharedShapesOnly)
{
    Store store = recalculation_store();
    group_totals totals;
    EXPECT_EQ(3, item_calc_item_totals(store.get(), 0, 11, &totals));
    EXPECT_NEAR(192, totals.area, 1e-3);
    EXPECT_NEAR(48, totals.length, 1e-9);
    EXPECT_EQ(1, totals.area_shapes);
    EXPECT_EQ(0, totals.count_points);
    EXPECT_EQ(3, item_calc_item_totals(store.get(), 0, 13, &totals));
    EXPECT_NEAR(2.2, totals.weighted_count, 1e-12);
    EXPECT_EQ(0, totals.area);
}

TEST(GroupItems, CopiesOfAGroupsItems)
{
    Store store = recalculation_store();
    item_calc_group_recalculate(store.get(), 0);
    int count = -1;
    measure_item* items = item_calc_group_items(store.get(), 0, 0, &count);
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(6, count);
    free(items);

    items = item_calc_group_items(store.get(), 0, 1, &count);
    ASSERT_NE(nullptr, items);
    ASSERT_EQ(3, count); // items 11, 12 and the refused 14
    EXPECT_EQ(11, items[0].item_id);
    EXPECT_EQ(0, items[0].group_id); // only the listed fields are copied
    EXPECT_STREQ("42.67", items[0].quantity);
    EXPECT_STREQ("?Height?", items[1].mult_var_1);

    // Shares of the triangle: all of item 11's area, 96 of item 12's 128 ft.
    measure triangle;
    ASSERT_EQ(1, vector_saved__get_measure(store.get(), 0, &triangle));
    item_calc_items_share(items, count, &triangle, 100);
    EXPECT_STREQ("42.667", items[0].quantity);
    EXPECT_STREQ("960.0", items[1].quantity);
    free(items);

    const int empty_group = fixture_add_group(store.get(), 3, 1);
    EXPECT_EQ(nullptr, item_calc_group_items(store.get(), empty_group, 0, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, item_calc_group_items(store.get(), 9, 0, &count));
    EXPECT_EQ(0, count);
}

TEST(GroupItems, CopyItemKeepsTheDestinationsIdentity)
{
    measure_item source = {};
    source.item_id = 1;
    source.entry_id = 2;
    source.group_id = 3;
    source.mult_1 = 4;
    source.line_width = 0.5;
    source.symbol_id = 6;
    source.has_color = 1;
    source.g = 200;
    util_strncpy(source.description, "Paint", sizeof source.description);
    util_strncpy(source.tag_1, "source tag", sizeof source.tag_1);
    util_strncpy(source.percent_done, "10.0", sizeof source.percent_done);

    measure_item destination = {};
    destination.item_id = 21;
    destination.entry_id = 22;
    destination.global = 1;
    destination.selected_raw = 7;
    util_strncpy(destination.tag_1, "mine", sizeof destination.tag_1);
    util_strncpy(destination.percent_done, "99.0", sizeof destination.percent_done);
    util_strncpy(destination.cmp_cksum2, "abc", sizeof destination.cmp_cksum2);
    util_strncpy(destination.alias_cmp_cksum2, "def", sizeof destination.alias_cmp_cksum2);

    item_calc_copy_item(&destination, &source);
    EXPECT_EQ(21, destination.item_id);
    EXPECT_EQ(22, destination.entry_id);
    EXPECT_EQ(1, destination.global);
    EXPECT_EQ(7, destination.selected_raw);
    EXPECT_STREQ("mine", destination.tag_1);
    EXPECT_STREQ("99.0", destination.percent_done);
    EXPECT_EQ(3, destination.group_id);
    EXPECT_EQ(4, destination.mult_1);
    EXPECT_EQ(0.5, destination.line_width);
    EXPECT_EQ(6, destination.symbol_id);
    EXPECT_EQ(200, destination.g);
    EXPECT_STREQ("Paint", destination.description);
    EXPECT_STREQ("", destination.cmp_cksum2);
    EXPECT_STREQ("", destination.alias_cmp_cksum2);
}
