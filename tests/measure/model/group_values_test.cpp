/*
 * Checks the text of "name:value" pairs that holds variable values: appended pairs must be
 * readable by the item formula, and the text must stay within its length limit and its buffer.
 */
#include "measure/model/group_values.h"

#include "core/item_formula.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(GroupValues, AppendedEntriesReadBackThroughTheFormula)
{
    char values[484] = "";
    ASSERT_EQ(1, group__append_value(values, sizeof values, "Wall_Height", 8));
    ASSERT_EQ(1, group__append_value(values, sizeof values, "Waste", 1.10));
    ASSERT_EQ(1, group__append_value(values, sizeof values, "Offset", -0.25));
    EXPECT_STREQ("Wall_Height:8,Waste:1.1,Offset:-0.25", values);

    measure_item item = {};
    memcpy(item.values, values, sizeof values);
    // The case differs from the stored "Wall_Height" on purpose, as names are matched regardless
    // of case.
    strcpy(item.mult_var_1, "?wall_height?");
    strcpy(item.mult_var_2, "?Waste?");
    strcpy(item.addend_var, "?Offset?");
    // The zeroed item would otherwise divide by 0.
    item.divisor_1 = item.divisor_2 = 1;
    item.raw_quantity = 10;
    item.precision = 2;
    item_calc_item_quantity(&item);
    EXPECT_STREQ("87.75", item.quantity); // 10 x 8 x 1.1 - 0.25
}

TEST(GroupValues, TextStaysWithin120Characters)
{
    char values[484] = "";
    const std::string name(20, 'N'); // 20 + ":1" + "," = 23 per further pair
    int appended = 0;
    while (group__append_value(values, sizeof values, name.c_str(), 1)) appended++;
    EXPECT_EQ(5, appended); // 22 + 4 x 23 = 114; a sixth would reach 137
    EXPECT_EQ(114u, strlen(values));

    char pair[484] = "";
    ASSERT_EQ(1, group__append_value(pair, sizeof pair, std::string(40, 'L').c_str(), 3));
    EXPECT_EQ(29u, strlen(pair)); // one pair is cut to 29 characters

    char small[10] = "";
    // "Height:12.5" needs 11 characters and the closing zero, more than the 10 bytes here. A
    // refused pair leaves the text as it was.
    EXPECT_EQ(0, group__append_value(small, sizeof small, "Height", 12.5)); // buffer too small
    EXPECT_STREQ("", small);
}
