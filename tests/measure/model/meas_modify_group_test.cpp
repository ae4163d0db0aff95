/*
 * Checks edits of groups and their items, and the checksum used to compare groups. A group starts
 * as new, and becomes kept when asked, when an item is added, or when another group is added while
 * it is current; a new group counts as empty and has no checksum. The checksum follows the content
 * of the group and its items, not their order, ids or place. Deleting an item cleans the shares
 * that name it, and deleting a group takes its items and measurements with it.
 */
#include "measure/model/meas_modify_group.h"

#include "core/util_string.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The location and values are filled so that tests can see which of them an edit stores and which
// it leaves out.
measure_group group_on(int sheet_id)
{
    measure_group g = {};
    g.sheet_id = sheet_id;
    util_strncpy(g.units, "ft", sizeof g.units);
    util_strncpy(g.location, "Level 1", sizeof g.location);
    util_strncpy(g.work_type, "Drywall", sizeof g.work_type);
    util_strncpy(g.values, "H:8", sizeof g.values);
    g.color = rgb_color{10, 20, 30};
    g.line_width = 0.5;
    return g;
}

// Factors and divisors are 1, so a test that changes a single field starts from a neutral item.
measure_item item_named(const char* item_num, const char* description, double labor_unit)
{
    measure_item i = {};
    util_strncpy(i.item_num, item_num, sizeof i.item_num);
    util_strncpy(i.description, description, sizeof i.description);
    util_strncpy(i.raw_what, "Area", sizeof i.raw_what);
    i.raw_kind = 1;
    i.mult_1 = i.mult_2 = i.divisor_1 = i.divisor_2 = 1;
    i.labor_unit = labor_unit;
    return i;
}

// A kept group on `sheet` with the items in the given order; its index.
int kept_group(MeasuringState& s, int sheet, const std::vector<measure_item>& items)
{
    // The cast gives the temporary an address. It lives until the end of this statement, so the
    // callee can read it but must not hold on to the pointer.
    const int g = meas_modify__add_group(s.v(), &(const measure_group&)group_on(sheet));
    EXPECT_GE(g, 0);
    // Without this the group would stay new when no items follow, and a new group counts as empty.
    EXPECT_EQ(1, meas_modify__keep_group(s.v(), g));
    for (const measure_item& i : items)
        EXPECT_EQ(1, meas_modify__add_item(s.v(), s.store()->groups[g].group_id, &i));
    return g;
}

std::string checksum(MeasuringState& s, int g)
{
    return s.store()->groups[g].compare_cksum;
}

} // namespace

// The next id is one above the highest left. Three groups have ids 1, 2, 3: deleting index 2
// removes id 3, which is given out again, while deleting index 1 leaves 3 in place and the next is
// 4.
TEST(GroupEdits, IdsAfterDeletingTheLastOrAnEarlierGroup)
{
    for (int deleted : {2, 1}) {
        SCOPED_TRACE(deleted);
        MeasuringState s;
        for (int i = 0; i < 3; i++) kept_group(s, 1, {});
        ASSERT_EQ(1, meas_modify__delete_group(s.v(), deleted));
        const int g = meas_modify__add_group(s.v(), &(const measure_group&)group_on(1));
        EXPECT_EQ(deleted == 2 ? 3 : 4, s.store()->groups[g].group_id);
    }
}

// Adding a group copies its texts except the values, and does not mark the store modified; setting
// it afterwards stores the values and does.
TEST(GroupEdits, NewGroupStartsWithoutValuesUntilSet)
{
    MeasuringState s;
    s.store()->modified = 0;
    const int g = meas_modify__add_group(s.v(), &(const measure_group&)group_on(4));
    ASSERT_EQ(0, g);
    const measure_group& added = s.store()->groups[0];
    EXPECT_STREQ("", added.values);
    EXPECT_STREQ("Drywall", added.work_type);
    EXPECT_EQ(1, added.is_new);
    EXPECT_EQ(0, s.store()->modified);
    EXPECT_EQ(1, meas_modify__group_is_new(s.v(), 0));

    // A new group is empty even when a measurement names it.
    fixture_add_measure(s.store(), added.group_id, MEASURE_TOOL_COUNT, 1, {{1, 1}});
    EXPECT_EQ(1, meas_modify__group_is_empty(s.v(), 0));

    measure_group changed = group_on(9);
    // The foreign id and sheet 9 must be ignored: an edit cannot move a group to another sheet or
    // give it a new identity.
    changed.group_id = 77;
    ASSERT_EQ(1, meas_modify__set_group(s.v(), 0, &changed));
    EXPECT_STREQ("H:8", s.store()->groups[0].values);
    EXPECT_EQ(1, s.store()->groups[0].group_id);
    EXPECT_EQ(4, s.store()->groups[0].sheet_id);
    EXPECT_EQ(1, s.store()->modified);

    // Adding another group keeps the current new one.
    s.v()->current_group_index = 0;
    meas_modify__add_group(s.v(), &(const measure_group&)group_on(4));
    EXPECT_EQ(0, s.store()->groups[0].is_new);
    // Now that the group is kept, the measurement that names it counts, so it is no longer empty.
    EXPECT_EQ(0, meas_modify__group_is_empty(s.v(), 0));
    // Sheet id 0 is refused, and -1 stands for no index.
    EXPECT_EQ(-1, meas_modify__add_group(s.v(), &(const measure_group&)group_on(0)));
}

// Two groups with the same items in another order, on other sheets and with other ids, must get
// the same sum. Each field is then changed and put back, which shows both that it enters the sum
// and that nothing else does the work.
TEST(GroupEdits, ChecksumIgnoresItemOrderIdsAndPlace)
{
    MeasuringState s;
    const measure_item a = item_named("09-100", "Board", 0.02);
    const measure_item b = item_named("09-200", "Tape", 0.01);
    const measure_item c = item_named("09-200", "Mud", 0.01);
    const int first = kept_group(s, 1, {a, b, c});
    const int second = kept_group(s, 2, {c, a, b});
    int length = 0;
    ASSERT_EQ(1, meas_modify__group_cksum(s.v(), 0, first, &length));
    EXPECT_EQ(64u, checksum(s, first).size());
    EXPECT_EQ(checksum(s, first), checksum(s, second));
    // 24 bytes and the group texts, 56 bytes and the texts of each item.
    const int group_texts = (int)(strlen("Drywall") + strlen(""));
    const int item_texts = (int)(3 * strlen("09-100") + strlen("Board") + strlen("Tape")
                                 + strlen("Mud") + 3 * strlen("Area"));
    // The item texts are 18 for three numbers, 5 + 4 + 3 for the descriptions and 12 for three
    // times Area, 42 in all. With Drywall the length is 24 + 7 + 168 + 42 = 241.
    EXPECT_EQ(24 + group_texts + 3 * 56 + item_texts, length);

    // The location is left out of the sum, so the same work in two places still compares as equal.
    measure_group moved = s.store()->groups[second];
    util_strncpy(moved.location, "Roof", sizeof moved.location);
    ASSERT_EQ(1, meas_modify__set_group(s.v(), second, &moved));
    EXPECT_EQ(checksum(s, first), checksum(s, second));

    // Any field that enters the checksum changes it.
    struct Case {
        const char* label;
        void (*change)(measure_item*);
    } item_cases[] = {
        {"labour unit", [](measure_item* i) { i->labor_unit = 0.5; }},
        {"first factor", [](measure_item* i) { i->mult_1 = 2; }},
        {"addend variable", [](measure_item* i) { util_strncpy(i->addend_var, "X", 112); }},
        {"precision", [](measure_item* i) { i->precision = 3; }},
        {"units", [](measure_item* i) { util_strncpy(i->units, "SF", 84); }},
        {"values", [](measure_item* i) { util_strncpy(i->values, "H:9", 484); }},
    };
    for (const Case& c : item_cases) {
        SCOPED_TRACE(c.label);
        // Items of all groups share one array, so the first one naming the second group has to be
        // searched for.
        int item = -1;
        for (int i = 0; i < s.store()->item_count && item < 0; i++)
            if (s.store()->items[i].group_id == s.store()->groups[second].group_id) item = i;
        measure_item changed = s.store()->items[item];
        // Kept to put the item back after each case; otherwise the changes would pile up and hide
        // a field that has no effect.
        const measure_item kept = changed;
        c.change(&changed);
        ASSERT_EQ(1, vector_saved__update_item(s.store(), second, item, &changed));
        // The item was written straight to the store, so the sum is worked out again by hand here.
        update_compare(s.v(), 0, second, nullptr);
        EXPECT_NE(checksum(s, first), checksum(s, second));
        vector_saved__update_item(s.store(), second, item, &kept);
        update_compare(s.v(), 0, second, nullptr);
        EXPECT_EQ(checksum(s, first), checksum(s, second));
    }
    measure_group restyled = s.store()->groups[second];
    restyled.color.g = 21;
    // Setting the group refreshes its sum without a separate call, and the colour is part of it.
    meas_modify__set_group(s.v(), second, &restyled);
    EXPECT_NE(checksum(s, first), checksum(s, second));
}

// A group without items is not an error: the call returns 1 with length 0 and an empty sum. Adding
// the first item ends the new state and computes the sum in the same step.
TEST(GroupEdits, ChecksumEmptyWithoutItemsOrWhileNew)
{
    MeasuringState s;
    const int g = meas_modify__add_group(s.v(), &(const measure_group&)group_on(1));
    int length = -1;
    ASSERT_EQ(1, update_compare(s.v(), 0, g, &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ("", checksum(s, g));
    const measure_item a = item_named("1", "x", 0);
    ASSERT_EQ(1, meas_modify__add_item(s.v(), s.store()->groups[g].group_id, &a));
    EXPECT_EQ(0, s.store()->groups[g].is_new); // an item keeps the group
    EXPECT_EQ(64u, checksum(s, g).size());
    EXPECT_EQ(0, update_compare(s.v(), 0, 5, &length));
    EXPECT_EQ(0, update_compare(s.v(), 2, 0, &length)); // that phase's store has no groups
}

TEST(GroupEdits, ItemOrder)
{
    struct Case {
        const char* label;
        measure_item a, b;
        // Sign expected from comparing a with b. In the first case ab-1 and AB-1 are equal apart
        // from case, so the descriptions decide, and Z after A gives 1.
        int order;
    } cases[] = {
        {"item numbers ignore case", item_named("ab-1", "Z", 0), item_named("AB-1", "A", 0), 1},
        {"then description", item_named("1", "Board", 0), item_named("1", "Tape", 0), -1},
        {"then labour unit", item_named("1", "x", 0.2), item_named("1", "x", 0.1), 1},
        {"a NaN counts as less", item_named("1", "x", NAN), item_named("1", "x", 0.1), -1},
        {"equal", item_named("1", "x", 0.1), item_named("1", "x", 0.1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int order = meas_modify__compare_items(&c.a, &c.b);
        // Only the sign matters, so the result is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ(c.order, order < 0 ? -1 : order > 0 ? 1 : 0);
    }
}

TEST(GroupEdits, DeletingItemsAndGroups)
{
    MeasuringState s;
    const int g = kept_group(s, 1, {item_named("1", "a", 0), item_named("2", "b", 0)});
    const int group_id = s.store()->groups[g].group_id;
    fixture_add_measure(s.store(), group_id, MEASURE_TOOL_COUNT, 1, {{1, 1}, {2, 2}});
    // Both ids are read before the delete, which moves the second item to index 0.
    const int first_item = s.store()->items[0].item_id;
    const int second_item = s.store()->items[1].item_id;
    // The first point is shared by the first item alone and the second by both, so one delete
    // covers a shape left without shares and one that keeps some.
    fixture_set_shares(s.store(), 0, {{{first_item, 100}}, {{first_item, 50}, {second_item, 20}}});

    ASSERT_EQ(1, meas_modify__delete_item(s.v(), g, 0));
    const saved_measure& m = s.record(0);
    // Losing an item takes away its shares but not the shapes themselves.
    EXPECT_EQ(2, m.shape_count);
    EXPECT_EQ(nullptr, m.shape_shares[0].shares); // left empty: released
    ASSERT_EQ(1, m.shape_shares[1].share_count);
    EXPECT_EQ(second_item, m.shape_shares[1].shares[0].item_id);
    // One item is left, so index 3 is out of range.
    EXPECT_EQ(0, meas_modify__delete_item(s.v(), g, 3));
    EXPECT_EQ(-1, meas_modify__find_item(s.v(), first_item));
    EXPECT_EQ(0, meas_modify__find_item(s.v(), second_item));

    int items = 0, shapes = 0;
    ASSERT_EQ(1, group__counts(s.v(), g, &items, &shapes));
    EXPECT_EQ(1, items);
    EXPECT_EQ(2, shapes);

    // A group cannot be deleted while measuring is on, and the refusal leaves it in place.
    s.v()->measuring = 1;
    EXPECT_EQ(0, meas_modify__delete_group(s.v(), g));
    EXPECT_EQ(1, s.store()->group_count);
    s.v()->measuring = 0;
    ASSERT_EQ(1, meas_modify__delete_group(s.v(), g));
    EXPECT_EQ(0, s.store()->group_count);
    EXPECT_EQ(0, s.store()->measure_count);
    EXPECT_EQ(0, s.store()->item_count);
    // With no group left the last id falls to 0.
    EXPECT_EQ(0, s.store()->last_group_id);
}

// Shapes are counted by tool: four corners make 2 rectangles, and the count has 2 points because
// (-1,5) is a rotation marker. Sheet 1 therefore has 2 shapes and the store 4. The fixture
// measurements rely on the two groups having ids 1 and 2.
TEST(GroupEdits, CountsOfASheetAndTheStore)
{
    MeasuringState s;
    kept_group(s, 1, {item_named("1", "a", 0), item_named("2", "b", 0)});
    kept_group(s, 2, {item_named("3", "c", 0)});
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_RECTANGLE, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    fixture_add_measure(s.store(), 2, MEASURE_TOOL_COUNT, 1, {{0, 0}, {-1, 5}, {1, 1}});
    ASSERT_EQ(1, util_array_reserve(3, &s.store()->annotations, &s.store()->annotation_capacity));
    s.store()->annotation_count = 3;
    for (int i = 0; i < 3; i++) {
        s.store()->annotations[i].annot_id = 1;
        s.store()->annotations[i].rev = i;
        s.store()->annotations[i].sheet_id = i < 2 ? 1 : 2;
    }
    int groups, items, shapes, annotations;
    ASSERT_EQ(1, vector_saved__sheet_counts(s.store(), 1, &groups, &items, &shapes, &annotations));
    EXPECT_EQ(1, groups);
    EXPECT_EQ(2, items);
    EXPECT_EQ(2, shapes);
    EXPECT_EQ(2, annotations); // every revision counts
    ASSERT_EQ(1, vector_saved__counts(s.store(), &groups, &items, &shapes, &annotations));
    EXPECT_EQ(2, groups);
    EXPECT_EQ(3, items);
    EXPECT_EQ(4, shapes);
    EXPECT_EQ(3, annotations);
    EXPECT_EQ(2, vector_saved__group_count(s.store()));
    EXPECT_EQ(-1, meas_modify__group_item_count(nullptr, 1));
    // Room for two letters and the closing zero, the smallest buffer that holds ft.
    char units[3];
    ASSERT_EQ(1, meas_modify__group_units(s.v(), 0, units, sizeof units));
    EXPECT_STREQ("ft", units);
}
