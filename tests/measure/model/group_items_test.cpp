/*
 * Exercises the item layer of a group: adding items up to the limit, parsing factor texts,
 * formatting reciprocals, and filling or resetting an item's raw quantity and formula. Refusals
 * are observed through the message-box recorder, which keeps its entries until it is reset, so
 * expected counts depend on when that last happened.
 */
#include "measure/model/group_item_formula.h"
#include "measure/model/group_items.h"
#include "tests/measure/model/group_fixture.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

TEST(GroupItems, TheHundredAndFirstItemIsRefused)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    g.v->current_group_index = 0;
    measure_item item{};
    item.raw_kind = 1;
    util_strncpy(item.raw_what, "Area", VS_RAW_WHAT_SIZE);
    util_strncpy(item.item_num, "A-1", VS_ITEM_NUM_SIZE);
    util_strncpy(item.description, "Paint ?Coats? coats", VS_DESC_SIZE);
    util_strncpy(item.values, "Coats:2", VS_VALUES_SIZE);
    for (int i = 0; i < 100; i++)
        ASSERT_TRUE(group__add_item(g.s.get(), g.v.get(), 0, &item, nullptr)) << i;
    // The description is expanded from the item's own values when it is added: ?Coats? is looked
    // up in "Coats:2" and becomes 2.
    EXPECT_STREQ("Paint 2 coats", g.store->items[99].expanded_description);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    EXPECT_FALSE(group__check_item_limit(g.s.get(), g.v.get(), nullptr));
    EXPECT_FALSE(group__add_item(g.s.get(), g.v.get(), 0, &item, nullptr));
    // The limit check and the refused add each raise a box of their own, even with a null window,
    // so the add's message is at index 1.
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("The maximum Items already exists.", bridge_recorder_message_boxes()[1].message);
    EXPECT_EQ("Kendavor", bridge_recorder_message_boxes()[1].caption);
    EXPECT_EQ(100, g.store->item_count);
    // A negative index is refused as well.
    EXPECT_FALSE(group__add_item(g.s.get(), g.v.get(), -1, &item, nullptr));

    // The session's basic mode lifts the limit; the measuring state's basic
    // mode keeps new items in the temporary list instead of the store.
    g.s->basic_mode = 1;
    EXPECT_TRUE(group__check_item_limit(g.s.get(), g.v.get(), nullptr));
    g.v->basic_mode = 1;
    EXPECT_TRUE(group__add_item(g.s.get(), g.v.get(), 0, &item, nullptr));
    EXPECT_EQ(100, g.store->item_count);
    ASSERT_EQ(1, g.v->tmp_item_count);
    EXPECT_STREQ("A-1", g.v->tmp_items[0].item_num);

    // Committing empties the temporary list and leaves its one item counted in the kept list,
    // which lives until the temporary items are freed.
    group__commit_temp_items(g.v.get());
    EXPECT_EQ(0, g.v->tmp_item_count);
    EXPECT_EQ(1, g.v->tmp_item_kept_count);
    EXPECT_NE(nullptr, g.v->tmp_items); // storage kept
    group__free_temp_items(g.v.get());
    EXPECT_EQ(nullptr, g.v->tmp_items_kept);
    EXPECT_EQ(0, g.v->tmp_item_kept_capacity);
}

TEST(GroupItems, FactorTexts)
{
    // 27 four-byte characters: the message is longer than 149 bytes and is
    // shown whole, never cut inside a character.
    std::string faces;
    // The fixed wording around the text takes 43 bytes, so 27 characters of four bytes give 43 +
    // 108 = 151; 26 would give only 147 and stay under the limit.
    for (int i = 0; i < 27; i++)
        faces += "\xF0\x9F\x98\x80";
    struct Case {
        const char* text;
        bool valid;
        double value;
        const char* variable;
    } cases[] = {
        {"12.5", true, 12.5, ""},
        {"-3", true, -3, ""},
        {".5", true, 0.5, ""},
        {",5", true, 0, ""}, // no number in the C locale
        {"2 x ?Wall_Height?", true, 0, "2 x ?Wall_Height?"},
        {"?Wall_Height?", true, 0, "?Wall_Height?"},
        {"Height", false, 0, ""},
        {"x2", false, 0, ""},
        {faces.c_str(), false, 0, ""},
    };
    wxWindow* parent = reinterpret_cast<wxWindow*>(1); // only tested for presence
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset for each row, so that a valid text must leave no box and an invalid one exactly
        // one.
        bridge_recorder_reset();
        // Both outputs start with stale contents, which shows that they are overwritten even when
        // the text is refused: the value becomes 0 and the variable empty.
        double value = -99;
        char variable[VS_VAR_SIZE] = "old";
        EXPECT_EQ(c.valid, group__parse_factor(c.text, &value, variable, sizeof variable, parent));
        EXPECT_DOUBLE_EQ(c.value, value);
        EXPECT_STREQ(c.variable, variable);
        if (c.valid) {
            EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        } else {
            ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
            EXPECT_EQ(std::string("Variable not well formed: ?Wall_Height?, (") + c.text + ")",
                      bridge_recorder_message_boxes()[0].message);
        }
    }
    // Without a window nothing is checked.
    double value = -1;
    char variable[VS_VAR_SIZE];
    bridge_recorder_reset();
    // The same text was refused above when a window was given; here it passes, yet still yields 0.
    EXPECT_TRUE(group__parse_factor("Height", &value, variable, sizeof variable, nullptr));
    EXPECT_EQ(0, value);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    // A decimal-comma locale reads the comma.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_TRUE(group__parse_factor(",5", &value, variable, sizeof variable, nullptr));
        EXPECT_DOUBLE_EQ(0.5, value);
        // The locale belongs to the whole process, so it is put back for the tests that run later;
        // they expect a decimal point.
        setlocale(LC_NUMERIC, "C");
    }
}

TEST(GroupItems, Reciprocals)
{
    struct Case {
        double x;
        const char* text;
    } cases[] = {{0.125, "8"}, {0.3, "3.33333"}, {0.3333, "3"}, {0, ""}, {-0.5, "-2"}, {4, "0.25"}};
    // A result close to a whole number is snapped to it: 1 / 0.3333 is about 3.0003 and gives 3,
    // while 1 / 0.3 keeps six significant digits. Zero has no reciprocal and gives an empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        char text[32];
        group__format_reciprocal(c.x, text, sizeof text);
        EXPECT_STREQ(c.text, text);
    }
    EXPECT_EQ(0, group__reciprocal(0));
    // An exact comparison: the snapping happens in the number itself, not just in its formatting.
    EXPECT_EQ(3, group__reciprocal(0.3333));
}

TEST(GroupItems, RawKindsAndFormulaReset)
{
    raw_used used{};
    used.area = 12.5;
    used.length = 40;
    used.count_points = 7;
    used.area_shapes = 2;
    used.line_shapes = 3;
    util_strncpy(used.units, "Ft", sizeof used.units);
    // Kind 9 is none of the five known kinds, so its texts and quantity stay as they were. For the
    // two measured kinds the units come out in lower case, "Ft" as "ft"; the three counts use
    // "each" instead.
    struct Case {
        int kind;
        const char* what;
        const char* units;
        double quantity;
    } cases[] = {
        {1, "Area", "ft", 12.5},       {2, "Length", "ft", 40},         {3, "Count", "each", 7},
        {4, "Area Count", "each", 2},  {5, "Length Count", "each", 3},  {9, "old", "old", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        measure_item item{};
        item.raw_kind = c.kind;
        item.raw_quantity = 1;
        util_strncpy(item.raw_what, "old", VS_RAW_WHAT_SIZE);
        util_strncpy(item.raw_units, "old", VS_UNITS_SIZE);
        group__set_item_raw(&used, false, &item);
        EXPECT_STREQ(c.what, item.raw_what);
        EXPECT_STREQ(c.units, item.raw_units);
        EXPECT_EQ(c.quantity, item.raw_quantity);
        // With the flag set the quantity is cleared whatever the kind, even for kind 9, which kept
        // its 1 in the call before.
        group__set_item_raw(&used, true, &item);
        EXPECT_EQ(0, item.raw_quantity);
        // Setting the units reports success for kinds 1 to 5 and failure for the unknown one.
        EXPECT_EQ(c.kind <= 5, group__set_raw_units("M", &item));
    }

    char what[VS_RAW_WHAT_SIZE] = "area COUNT";
    // Known names match regardless of case and are rewritten in their standard spelling; an
    // unknown name is left alone.
    group__normalize_raw_what(what, sizeof what);
    EXPECT_STREQ("Area Count", what);
    util_strncpy(what, "Volume", sizeof what);
    group__normalize_raw_what(what, sizeof what);
    EXPECT_STREQ("Volume", what);

    char label[32];
    group__raw_kind_label("Length", label, sizeof label);
    EXPECT_STREQ("Perimeter / Length", label);
    // The label lookup is case-sensitive, unlike the normalizing above, and returns an unmatched
    // name unchanged. A name of uncertain case therefore has to be normalized first to get its
    // label.
    group__raw_kind_label("length", label, sizeof label);
    EXPECT_STREQ("length", label);
    group__raw_kind_label("Area Count", label, sizeof label);
    EXPECT_STREQ("Areas Measured", label);
    group__raw_kind_label("Length Count", label, sizeof label);
    EXPECT_STREQ("Lines Measured", label);

    measure_item count{};
    count.raw_kind = 3;
    count.mult_1 = 4;
    count.addend = 2;
    count.round_up = 1;
    count.labor_unit = 0.25;
    count.precision = 2;
    util_strncpy(count.mult_var_1, "?X?", VS_VAR_SIZE);
    util_strncpy(count.item_num, "C-1", VS_ITEM_NUM_SIZE);
    // The reset returns the formula to neutral, multiplier 1 and addend 0 with no variable or
    // rounding up, but leaves the item number. Passing true also preserves the labor unit. A count
    // gets the units "Each" and no decimals.
    group__reset_item_formula(&count, "ft", true);
    EXPECT_STREQ("Each", count.units);
    EXPECT_EQ(0, count.precision);
    EXPECT_EQ(0.25, count.labor_unit);
    EXPECT_STREQ("C-1", count.item_num);
    EXPECT_STREQ("", count.mult_var_1);
    EXPECT_EQ(1, count.mult_1);
    EXPECT_EQ(0, count.addend);
    EXPECT_EQ(0, count.round_up);

    measure_item area{};
    area.raw_kind = 1;
    area.labor_unit = 3;
    util_strncpy(area.units, "Yards", VS_ITEM_UNITS_SIZE);
    group__reset_item_formula(&area, "ft", true);
    EXPECT_STREQ("Yards", area.units); // kept when not empty
    // Passing false discards what the call before kept: "Yards" gives way to units built from the
    // "ft" argument, and the labor unit drops from 3 to 0.
    group__reset_item_formula(&area, "ft", false);
    EXPECT_STREQ("Sq. ft", area.units);
    EXPECT_EQ(0, area.labor_unit);
    EXPECT_EQ(2, area.precision);
}
