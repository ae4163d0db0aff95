// The Item Creator's rules on stores the tests build: the enable table of
// the five situations, the summed quantities and their colours, the rows
// of both lists, the sheet issues and the loose-ends check, the delete
// question, the title and the location menu.
#include "ui/items/group_dlg.h"
#include "ui/items/group_rules.h"

#include "tests/ui/items/items_test_state.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Compares channel by channel, so the tests need no equality operator on rgb_color. It yields only
// true or false, so a failed check does not print the two colours.
bool same(rgb_color a, rgb_color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// In the cases below grey goes with an unused total of zero, green with a total some item uses,
// red with a nonzero total no item uses, and black with that same total while viewing.
const rgb_color grey = {170, 170, 170}, green = {0, 110, 0}, red = {170, 0, 0},
                black = {0, 0, 0};

} // namespace

// Each row runs in two steps: group_dlg__state reduces three flags to one situation, and
// group_dlg__enables turns that situation and the reference flag into the switches. D is listed
// twice because the reference flag matters there: it turns measure off and leaves create_main on.
TEST(ItemCreatorRules, EnableStatesOfTheFiveColumns)
{
    // C and E both lack a group. C still allows copy_counts, while viewing in E leaves nothing
    // enabled; adding temporary measuring in D brings back create_main and measure.
    struct row {
        const char* column;
        bool group, view_only, temporary, reference;
        // The braces below fill this struct by position, so a field added or moved in
        // group_dlg_enables shifts what each row expects.
        group_dlg_enables expected; // create, counts, fields, measure, review, copy counts, rates
    } rows[] = {
        {"A", true, false, false, false, {true, true, true, true, true, true, true}},
        {"B", true, true, false, false, {false, false, false, false, true, true, false}},
        {"C", false, false, false, false, {false, false, false, false, false, true, false}},
        {"D", false, true, true, false, {true, false, false, true, false, false, false}},
        {"D, reference shapes kept", false, true, true, true,
         {true, false, false, false, false, false, false}},
        {"E", false, true, false, false, {false, false, false, false, false, false, false}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.column);
        group_dlg_enables e =
            group_dlg__enables(group_dlg__state(r.group, r.view_only, r.temporary), r.reference);
        EXPECT_EQ(r.expected.create_main, e.create_main);
        EXPECT_EQ(r.expected.create_counts, e.create_counts);
        EXPECT_EQ(r.expected.group_fields, e.group_fields);
        EXPECT_EQ(r.expected.measure, e.measure);
        EXPECT_EQ(r.expected.review, e.review);
        EXPECT_EQ(r.expected.copy_counts, e.copy_counts);
        EXPECT_EQ(r.expected.prod_rates, e.prod_rates);
    }
}

// The five texts are found by kind: 0 area, 1 length, 2 count, 3 area shapes, 4 line shapes. The
// colour depends on the total, on whether an item uses it and on view_only.
TEST(ItemCreatorRules, SummedQuantitiesAndTheirColours)
{
    // Starting from zero leaves every mark of use off, so only length_used is on here. The area of
    // 12.5 is therefore unused and turns red, or black while viewing, whereas the length of 0 is
    // green because being used counts for more than being zero.
    raw_used areas = {};
    areas.area = 12.5;
    areas.length = 0;
    util_strncpy(areas.units, "Feet", sizeof areas.units);
    areas.length_used = 1;
    // The count of 3 is marked as used and the two area shapes are not, which gives "3 Each" in
    // green and "2 Each" in red. Counts read "Each" although the units are set to Feet.
    raw_used counts = {};
    counts.count_points = 3;
    counts.count_used = 1;
    counts.area_shapes = 2;
    util_strncpy(counts.units, "Feet", sizeof counts.units);
    struct row {
        const char* name;
        const raw_used* totals;
        bool view_only;
        int kind;
        const char* text;
        rgb_color color;
    } rows[] = {
        {"an area no item uses", &areas, false, 0, "12.50 Sq. Feet", red},
        {"the same while viewing", &areas, true, 0, "12.50 Sq. Feet", black},
        {"a used length of 0", &areas, false, 1, "0.00 Feet", green},
        {"an unused count of 0", &areas, false, 2, "0 Each", grey},
        {"a used count", &counts, false, 2, "3 Each", green},
        {"areas measured, unused", &counts, false, 3, "2 Each", red},
        {"lines measured, none", &counts, false, 4, "0 Each", grey},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        group_dlg_raw_text texts[5];
        group_dlg__raw_texts(r.totals, r.view_only, texts);
        EXPECT_EQ(r.text, texts[r.kind].text);
        EXPECT_TRUE(same(r.color, texts[r.kind].color));
    }
}

// The rows come from the stored items of the current group first, and from the view's temporary
// items once both mode flags are set at the end.
TEST(ItemCreatorRules, ItemRowsShowQuantityLabourAndCompletion)
{
    items_state t;
    fixture_add_group(t.store, 1, 1);
    fixture_add_group(t.store, 2, 1);
    // This is a store index, while the items below name their group by id: index 0 is the group
    // with id 1.
    t.v->current_group_index = 0;
    // The reference is filled in before the next item is added, so it does not matter whether
    // adding one moves the array.
    measure_item& a = t.item(1, 1, "12.50", 0.125);
    util_strncpy(a.units, "Sq. Feet", sizeof a.units);
    util_strncpy(a.expanded_description, "Carpet 8' high", sizeof a.expanded_description);
    util_strncpy(a.percent_done, "100", sizeof a.percent_done);
    t.item(2, 2, "7.00", 0.5);        // of another group
    t.item(3, 1, "4.00", 0.3);
    measure_item& c = t.item(4, 1, "-1");
    util_strncpy(c.units, "Each", sizeof c.units);

    std::vector<group_dlg_item_row> rows = group_dlg__item_rows(t.s.get(), t.v.get());
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(0, rows[0].data);
    EXPECT_EQ("12.50 Sq. Feet", rows[0].quantity);
    EXPECT_EQ("Carpet 8' high", rows[0].description);
    EXPECT_EQ("8", rows[0].labor);           // production rate of 0.125 hours per unit
    EXPECT_EQ("100%", rows[0].completion);
    EXPECT_EQ(2, rows[1].data);              // the store index, past the other group's item
    // 1 / 0.3 is written with six significant digits, and trailing zeros are dropped, as the plain
    // "8" above shows.
    EXPECT_EQ("3.33333", rows[1].labor);
    EXPECT_EQ("", rows[1].completion);
    // The -1 is printed like any other quantity. No labour was passed for this item, and its
    // labour cell stays empty.
    EXPECT_EQ("-1 Each", rows[2].quantity);
    EXPECT_EQ("", rows[2].labor);

    // With this flag the column shows hours per unit instead of units per hour, so 0.125 appears
    // as it is and not as 8.
    t.s->labor_unit_first = 1;
    rows = group_dlg__item_rows(t.s.get(), t.v.get());
    EXPECT_EQ("0.125", rows[0].labor);

    // Temporary items while viewing: descriptions as typed, no labour.
    t.v->basic_mode = 1;
    t.v->tmp_measure_mode = 1;
    // Room must be reserved before slot 0 is written. Clearing the slot makes the fields not set
    // below read as zero or empty, and the row builder sees the item once tmp_item_count is
    // raised.
    ASSERT_EQ(1, util_array_reserve(1, &t.v->tmp_items, &t.v->tmp_item_capacity));
    memset(t.v->tmp_items, 0, sizeof *t.v->tmp_items);
    util_strncpy(t.v->tmp_items[0].description, "Wall ?H?", sizeof t.v->tmp_items[0].description);
    util_strncpy(t.v->tmp_items[0].quantity, "3", sizeof t.v->tmp_items[0].quantity);
    t.v->tmp_items[0].labor_unit = 0.5;
    t.v->tmp_item_count = 1;
    rows = group_dlg__item_rows(t.s.get(), t.v.get());
    // The three stored items no longer give rows; only the temporary one does.
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("Wall ?H?", rows[0].description);
    EXPECT_EQ("", rows[0].labor);
}

// A row's place in the list and its group's place in the store differ: row 1 is store index 2.
// Code that acts on a row has to go through its data field, and current is matched against the
// store index too.
TEST(ItemCreatorRules, GroupRowsAreTheSheetsGroupsWithTheirStoreIndexes)
{
    items_state t;
    fixture_add_group(t.store, 1, 1);   // index 0, sheet 1
    fixture_add_group(t.store, 2, 2);   // index 1, another sheet
    fixture_add_group(t.store, 3, 1);   // index 2
    fixture_add_group(t.store, 4, 2);   // index 3
    fixture_add_group(t.store, 5, 1);   // index 4
    util_strncpy(t.store->groups[0].work_type, "Drywall", sizeof t.store->groups[0].work_type);
    measure_item& only = t.item(1, 3, "1.00");
    util_strncpy(only.expanded_description,
                 "A description of more than thirty characters in all",
                 sizeof only.expanded_description);
    t.item(2, 5, "1.00");
    t.item(3, 5, "2.00");
    // The only measurement goes to group 1, which then reads "1 Area". Group 3 has an item but no
    // shapes, hence "Empty, 1 Item".
    t.area(1);
    // Group 5 has two items and no shapes, yet the new mark replaces the "Empty" text with "New".
    t.store->groups[4].is_new = 1;
    t.v->current_group_index = 2;

    std::vector<group_dlg_group_row> rows;
    ASSERT_TRUE(group_dlg__group_rows(t.v.get(), 1, &rows));
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ((std::vector<long>{0, 2, 4}),
              (std::vector<long>{rows[0].data, rows[1].data, rows[2].data}));
    EXPECT_EQ("1", rows[0].number);
    // The number counts the rows of this sheet from 1. For the last group it is neither the id, 5,
    // nor the store index, 4.
    EXPECT_EQ("3", rows[2].number);
    EXPECT_EQ("Drywall", rows[0].name);
    EXPECT_EQ("A description of more than thi", rows[1].name);  // 30 characters
    EXPECT_EQ("", rows[2].name);                                 // two items
    EXPECT_EQ("1 Area", rows[0].summary);
    EXPECT_EQ("Empty, 1 Item", rows[1].summary);
    EXPECT_EQ("New", rows[2].summary);
    EXPECT_FALSE(rows[0].current);
    EXPECT_TRUE(rows[1].current);
}

// group_dlg__sheet_issues counts the issues on the sheet, while group__loose_end picks a single
// group to report. The kind of issue decides first and the store order second.
TEST(ItemCreatorRules, SheetIssuesAndTheLooseEndsInPriorityOrder)
{
    struct row {
        const char* name;
        std::function<void(items_state&)> build;
        int issues;
        int reported;   // store index, -1 none
        // The kind of issue reported, where a lower number takes priority, and 0 when there is
        // none. In the first case the quantity "0" and the absent measurements count as 2 issues,
        // and pass 3 is reported.
        int pass;
    } rows[] = {
        {"one group, an item of quantity 0, no measurements",
         [](items_state& t) { fixture_add_group(t.store, 1, 1); t.item(1, 1, "0"); }, 2, 0, 3},
        {"nothing to report",
         [](items_state& t) { fixture_add_group(t.store, 1, 1); t.item(1, 1, "2.00"); t.area(1); },
         0, -1, 0},
        {"a zero shown with decimals is no issue",
         [](items_state& t) { fixture_add_group(t.store, 1, 1); t.item(1, 1, "0.00"); t.area(1); },
         0, -1, 0},
        {"an undefined variable comes before an earlier group without items",
         [](items_state& t) {
             // Group 1 at index 0 has an area but no items, and group 2 at index 1 has an item of
             // quantity -1. Both count, which gives 2 issues, but the undefined variable is pass
             // 1, so index 1 is reported although it is stored later.
             fixture_add_group(t.store, 1, 1);
             t.area(1);
             fixture_add_group(t.store, 2, 1);
             t.item(1, 2, "-1");
             t.area(2);
         },
         2, 1, 1},
        {"groups of other sheets do not count",
         [](items_state& t) { fixture_add_group(t.store, 1, 2); }, 0, -1, 0},
    };
    for (row& r : rows) {
        SCOPED_TRACE(r.name);
        items_state t;
        r.build(t);
        EXPECT_EQ(r.issues, group_dlg__sheet_issues(t.v.get(), 1));
        int pass = 0;
        EXPECT_EQ(r.reported, group__loose_end(t.v.get(), 1, &pass));
        EXPECT_EQ(r.pass, pass);
    }
    // Nothing is checked while measuring temporarily or without a sheet.
    items_state t;
    fixture_add_group(t.store, 1, 1);
    EXPECT_EQ(-1, group__loose_end(t.v.get(), 0, nullptr));
    t.v->tmp_measure_mode = 1;
    // Sheet 1 holds a group without items or measurements, so the -1 comes from the temporary mode
    // and not from a sheet in order. A null pass is accepted when the caller needs only the index.
    EXPECT_EQ(-1, group__loose_end(t.v.get(), 1, nullptr));
    // Only this part of the text is checked, so wording around it may change without failing the
    // test.
    EXPECT_NE(std::string::npos, group__loose_end_message(1).find(
                                     "Press OK, the group with the first issue will be selected."
                                     "\n\nThis group has a Quantity Item with an undefined "
                                     "Variable."));
}

// Each count picks its own singular or plural, and a count of 0 drops its part together with the
// "and".
TEST(ItemCreatorRules, DeleteQuestionCountsShapesAndItems)
{
    EXPECT_EQ("Are you sure you want to delete\n3 measurements and 1 item in this group?",
              group_dlg__delete_question(3, 1));
    EXPECT_EQ("Are you sure you want to delete\n1 measurement in this group?",
              group_dlg__delete_question(1, 0));
    EXPECT_EQ("Are you sure you want to delete\n2 items in this group?",
              group_dlg__delete_question(0, 2));
}

// The steps build on one another, as each keeps the flags set before it. The view's basic_mode
// turns "Editing" into "Viewing"; the session's own basic_mode replaces the phase part altogether.
TEST(ItemCreatorRules, TitleByModeAndPhase)
{
    items_state t;
    EXPECT_EQ("Item Creator", group_dlg__title(t.s.get(), t.v.get()));
    t.s->phase_count = 2;
    util_strncpy(t.s->phases[0].name, "Base", sizeof t.s->phases[0].name);
    util_strncpy(t.s->phases[1].name, "Alt 1", sizeof t.s->phases[1].name);
    t.v->current_phase = 0;
    EXPECT_EQ("Item Creator - Editing: Base", group_dlg__title(t.s.get(), t.v.get()));
    t.v->basic_mode = 1;
    EXPECT_EQ("Item Creator - Viewing: Base", group_dlg__title(t.s.get(), t.v.get()));
    // The view's flag and the phases are still set here, so this shows that the session's flag
    // wins over both.
    t.s->basic_mode = 1;
    EXPECT_EQ("Item Creator - Basic Mode", group_dlg__title(t.s.get(), t.v.get()));
}

TEST(ItemCreatorRules, LocationMenuListsEachLocationOnce)
{
    items_state t;
    const char* locations[] = {"Level 1", "", "Level 2", "Level 1", "level 1"};
    for (int k = 0; k < 5; k++) {
        // k % 2 alternates between sheets 1 and 2. "Level 1" is on sheet 1 for k = 0 and on sheet
        // 2 for k = 3, so the repeat has to be dropped across sheets.
        int n = fixture_add_group(t.store, k + 1, 1 + k % 2);  // on two sheets
        util_strncpy(t.store->groups[n].location, locations[k],
                     sizeof t.store->groups[n].location);
    }
    // Entries keep the order of first appearance after "<blank>", and letter case tells them
    // apart, so "level 1" stays. The empty location adds no entry of its own.
    EXPECT_EQ((std::vector<std::string>{"<blank>", "Level 1", "Level 2", "level 1"}),
              group_dlg_menu_entries(t.v.get(), true));
    EXPECT_EQ((std::vector<std::string>{"<blank>"}), group_dlg_menu_entries(t.v.get(), false));
}

// The value is shown only when the flag is true and the value is not 0; otherwise the label falls
// back to the bare units.
TEST(ItemCreatorRules, LineWidthLabelShowsTheVariablesValue)
{
    items_state t;
    EXPECT_EQ(" Value: 2.5 Feet", group_dlg__line_width_units(t.s.get(), "Feet", true, 2.5));
    EXPECT_EQ("Feet", group_dlg__line_width_units(t.s.get(), "Feet", true, 0));
    EXPECT_EQ("Feet", group_dlg__line_width_units(t.s.get(), "Feet", false, 2.5));
}
