// The rules of the Variables, Review, Item Status and Item Creator Options
// windows without a window: values shown so that they read back unchanged,
// the values offered for a name, the rows that refuse their text, a
// group's place among a sheet's groups, typed percents, the label choice,
// the wheel direction and unit substitutes.
#include "ui/items/group_dialog_rules.h"

#include "tests/ui/items/items_test_state.h"

#include "measure/model/group_variables.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(GroupVarsRules, ShownValuesReadBackUnchanged)
{
    // "%g" would show 1234567 as 1.23457e+06 and 0.33333333 as 0.333333:
    // saving those back changes what was stored.
    const double values[] = {9.3, 12, 1234567, 0.33333333, 1.0 / 3, -2.5, 1e-7, 123456789012.5};
    for (double value : values) {
        const std::string text = group_vars__value_text(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(value, strtod(text.c_str(), nullptr));
        EXPECT_EQ(value, group__parse_number(text.c_str()));
    }
    EXPECT_EQ("9.3", group_vars__value_text(9.3));
    EXPECT_EQ("1234567", group_vars__value_text(1234567));
    EXPECT_EQ("0.33333333", group_vars__value_text(0.33333333));
    EXPECT_EQ("Wall Height", group_vars__display_name("Wall_Height"));
}

TEST(GroupVarsRules, UsedValuesComeFromEveryGroupOnceSortedAsText)
{
    items_state t;
    fixture_add_group(t.store, 1, 1);
    fixture_add_group(t.store, 2, 2); // another sheet
    util_strncpy(t.item(1, 1, "1").values, "Wall_Height:9.5,Openings:2", VS_VALUES_SIZE);
    util_strncpy(t.item(2, 2, "1").values, "wall_height:10", VS_VALUES_SIZE);
    util_strncpy(t.item(3, 2, "1").values, "Wall_Height:9.5", VS_VALUES_SIZE);
    util_strncpy(t.item(4, 1, "1").values, "Wall_Height:0.33333333", VS_VALUES_SIZE);
    EXPECT_EQ((std::vector<std::string>{"0.33333333", "10", "9.5"}),
              group_vars__used_values(t.v.get(), "WALL_HEIGHT"));
    EXPECT_TRUE(group_vars__used_values(t.v.get(), "Depth").empty());
    t.v->current_phase = -1;
    EXPECT_TRUE(group_vars__used_values(t.v.get(), "Wall_Height").empty());
}

TEST(GroupVarsRules, RowsThatRefuseTheirText)
{
    struct row {
        std::vector<std::string> texts;
        int refused;
    } rows[] = {
        {{"9.3", "", "2"}, 0},                 // a blank row is accepted
        {{"9.3", "2", "0"}, 3},                // zero
        {{"9.3", "2", "abc"}, 3},              // not a number
        {{"  4", "2 "}, 2},                    // leading blanks pass, a trailing one not
        {{"12345678901234567890", "1"}, 1},    // twenty characters or more
        {{"5", "-1", "0.5"}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.texts));
        EXPECT_EQ(r.refused, group_vars__first_refused_row(r.texts));
    }
    EXPECT_TRUE(group_vars__all_value_usable("4"));
    EXPECT_FALSE(group_vars__all_value_usable("0"));
    EXPECT_FALSE(group_vars__all_value_usable("wall"));
    EXPECT_FALSE(group_vars__all_value_usable(""));
}

TEST(ReviewRules, PlaceAmongTheSheetsGroupsAndLabelChoices)
{
    items_state t;
    // Store groups 0..7; groups 2, 5 and 7 lie on sheet 9.
    for (int n = 0; n < 8; n++)
        fixture_add_group(t.store, n + 1, n == 2 || n == 5 || n == 7 ? 9 : 4);
    struct row {
        int current;
        review_position expected;
    } rows[] = {{2, {2, 7, 3, 1}}, {5, {2, 7, 3, 2}}, {7, {2, 7, 3, 3}}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.current);
        const review_position at = group_review__position(t.store, 9, r.current);
        EXPECT_EQ(r.expected.first, at.first);
        EXPECT_EQ(r.expected.last, at.last);
        EXPECT_EQ(r.expected.total, at.total);
        EXPECT_EQ(r.expected.position, at.position);
    }
    EXPECT_EQ(0, group_review__position(t.store, 3, 0).total);
    EXPECT_EQ(-1, group_review__position(nullptr, 9, 2).first);

    struct choice {
        int selection;
        review_label_fields fields;
    } choices[] = {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {1, 1, 0}}, {3, {1, 0, 1}}, {9, {0, 0, 0}}};
    for (const choice& c : choices) {
        SCOPED_TRACE(c.selection);
        const review_label_fields f = group_review__label_fields(c.selection);
        EXPECT_EQ(c.fields.labels, f.labels);
        EXPECT_EQ(c.fields.label_items, f.label_items);
        EXPECT_EQ(c.fields.number_counts, f.number_counts);
    }
}

TEST(ItemStatusRules, TypedPercents)
{
    struct row {
        const char* text;
        int percent;
    } rows[] = {{"007", 7}, {"0", 0}, {"100", 100}, {"50", 50}, {"5.5", -1}, {"-5", -1},
                {"101", -1}, {"abc", -1}, {"", -1}, {" 5", -1}, {"0000100", 100}, {"99999", -1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.percent, item_status__parse_percent(r.text));
    }
}

TEST(ItemCreatorOptionsRules, WheelDirectionAndUnitSubstitutes)
{
    struct row {
        bool reverse;
        double startup;
        double expected;
    } rows[] = {{false, 1, 1}, {true, 1, -1}, {false, -1, -1}, {true, -1, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.reverse) + " " + std::to_string(r.startup));
        EXPECT_EQ(r.expected, options_wheel_factor(r.reverse, r.startup, 1));
    }
    EXPECT_EQ("", options_unit_substitute("Sq. Feet", "Sq. Feet"));
    EXPECT_EQ("SF", options_unit_substitute("SF", "Sq. Feet"));
    EXPECT_EQ("", options_unit_substitute("", "Sq. Feet"));
    // Cut to 83 bytes without splitting a character.
    std::string accented = "a";
    for (int k = 0; k < 50; k++)
        accented += "\xC3\xA9";
    const std::string cut = options_unit_substitute(accented, "Feet");
    EXPECT_EQ(83u, cut.size());
    EXPECT_NE('\xC3', cut.back());
}
