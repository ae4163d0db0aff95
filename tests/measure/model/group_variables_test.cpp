/*
 * Checks the variables written as ?Name? in the texts of a group and its items. Collecting gathers
 * them into a list held by the session, with the values and help texts found on the way; the
 * caller then changes values in that list, and saving writes them back as "name:value" texts and
 * works out the fields that depend on them. The list has room for twelve variables and stays until
 * it is freed, so pointers into it must not be used after that. A save that cannot be completed
 * returns false and is told in a message box.
 */
#include "measure/model/group_variables.h"

#include "core/bridge_message_box.h"

#include "tests/measure/model/group_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// All items go into group 1. The reference points into the store's item array, which may move when
// it grows, so the tests finish with one item before they add the next.
measure_item& add_item(GroupState& g, int item_id, const char* item_num, const char* description)
{
    measure_item& item = fixture_add_item(g.store, item_id, 1, "Area", 1, item_num);
    util_strncpy(item.description, description, VS_DESC_SIZE);
    return item;
}

// Looks a name up with exact case, unlike the functions under test, and returns null when it is
// not in the list. The pointer is valid only until the list is freed.
const group_variable* entry(const session_info* s, const char* name)
{
    for (int i = 0; i < s->group_variable_count; i++)
        if (std::string(s->group_variables[i].name) == name)
            return &s->group_variables[i];
    return nullptr;
}

// A name of 24 characters ending in `tail`.
std::string long_name(char tail)
{
    return std::string(23, 'N') + tail;
}

} // namespace

// The first item alone names thirteen variables, one more than the list holds. V13 is dropped
// without failing the collection.
TEST(GroupVariables, CollectsAtMostTwelveWithValuesAndHelp)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    std::string many;
    for (int k = 1; k <= 13; k++)
        many += "?V" + std::to_string(k) + "? ";
    measure_item& first = add_item(g, 1, "A-1", many.c_str());
    // Values already stored with an item become the starting values: V2 begins at 3, while V3 has
    // no pair and begins at 0.
    util_strncpy(first.values, "V1:2,V2:3", VS_VALUES_SIZE);
    measure_item& second = add_item(g, 2, "A-2", "?V1? high");
    util_strncpy(second.var_desc, "Height of the wall", VS_VAR_DESC_SIZE);
    util_strncpy(second.values, "V1:5", VS_VALUES_SIZE);
    // The group's own variable is collected after those of its items, so it finds the list full.
    util_strncpy(g.store->groups[0].line_width_var, "?Width?", VS_VAR_SIZE);

    ASSERT_TRUE(group__collect_variables(g.s.get(), g.v.get(), 0));
    EXPECT_EQ(12, g.s->group_variable_count);
    EXPECT_EQ(nullptr, entry(g.s.get(), "V13"));
    EXPECT_EQ(nullptr, entry(g.s.get(), "Width")); // no room left
    ASSERT_NE(nullptr, entry(g.s.get(), "V1"));
    EXPECT_EQ(5, entry(g.s.get(), "V1")->value); // the later item wins
    EXPECT_EQ(3, entry(g.s.get(), "V2")->value);
    EXPECT_EQ(0, entry(g.s.get(), "V3")->value);
    // The first item gave its description, the second its help after a blank line.
    EXPECT_EQ(many.substr(0, 60).substr(0, many.substr(0, 60).rfind(' ')) + "\n",
              std::string(entry(g.s.get(), "V1")->description).substr(0, 57));
    // Descriptions are wrapped too: the last blank within the first 60 characters is at index 56,
    // so 56 characters and a line break are compared above.
    EXPECT_NE(std::string::npos,
              std::string(entry(g.s.get(), "V1")->description).find("\n\nHeight of the wall"));
    // V3 and those after it are still 0, which counts as unset. The check collects a list of its
    // own and frees it, so entries found before this call are gone.
    EXPECT_TRUE(group__has_unset_variables(g.s.get(), g.v.get(), 0));
    EXPECT_EQ(0, g.s->group_variable_count); // freed again
    // Index 3 lies beyond the only group.
    EXPECT_FALSE(group__collect_variables(g.s.get(), g.v.get(), 3));
}

// A <br> marker becomes a line break and swallows the blanks around it. Longer texts are wrapped
// at a blank, which the line break replaces.
TEST(GroupVariables, DescriptionMarkersAndWrapping)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    util_strncpy(add_item(g, 1, "X", "?A?").var_desc, "Wall <br> Height", VS_VAR_DESC_SIZE);
    // Twenty words of four letters and a blank: 100 characters.
    std::string words;
    for (int k = 0; k < 20; k++)
        words += "word ";
    // Every fifth character is a blank, so the one at index 59 is the last that still fits and
    // becomes the line break; the remaining 40 characters make the second line.
    util_strncpy(add_item(g, 2, "Y", "?C?").var_desc, words.c_str(), VS_VAR_DESC_SIZE);
    ASSERT_TRUE(group__collect_variables(g.s.get(), g.v.get(), 0));
    EXPECT_STREQ("Wall\nHeight", entry(g.s.get(), "A")->description);
    // The line breaks at the last blank before the 61st character.
    const std::string wrapped = entry(g.s.get(), "C")->description;
    EXPECT_EQ(words.substr(0, 59) + "\n" + words.substr(60), wrapped);

    // The list is emptied first, so that B is built by the direct calls alone.
    group__free_variables(g.s.get());
    group__collect_variable(g.s.get(), "B", "", "fallback");
    group__collect_variable(g.s.get(), "B", "", "more");
    // "b" is the same variable as "B". Help texts come after the descriptions, set off by a blank
    // line, and the call with two empty texts adds nothing.
    group__collect_variable(g.s.get(), "b", "help", "");
    group__collect_variable(g.s.get(), "B", "", "");
    EXPECT_STREQ("fallback\nmore\n\nhelp", entry(g.s.get(), "B")->description);
}

// Follows the whole path: collect, set values, save. Wall_Height occurs in the group's line width,
// in a description and in a factor, but is listed once; with Waste and Unset that makes three
// variables.
TEST(GroupVariables, SavingWritesValuesIntoGroupAndItems)
{
    GroupState g;
    fixture_add_scale(g.store, 1, 100, 48);
    fixture_add_group(g.store, 1, 1);
    // group__uses_variables has no index argument and looks at the current group.
    g.v->current_group_index = 0;
    util_strncpy(g.store->groups[0].line_width_var, "?Wall_Height?", VS_VAR_SIZE);
    measure_item& wall = add_item(g, 1, "W-1", "?Wall_Height? ft wall");
    util_strncpy(wall.mult_var_1, "?Wall_Height?", VS_VAR_SIZE);
    util_strncpy(wall.mult_var_2, "?Waste?", VS_VAR_SIZE);
    measure_item& trim = add_item(g, 2, "T-1", "Trim ?Unset?");
    EXPECT_TRUE(group__uses_variables(g.v.get()));
    EXPECT_TRUE(group__item_uses_variables(&trim));
    measure_item plain{};
    EXPECT_FALSE(group__item_uses_variables(&plain));
    // A line width variable alone is enough for an item to count as using variables.
    util_strncpy(plain.line_width_var, "?W?", VS_VAR_SIZE);
    EXPECT_TRUE(group__item_uses_variables(&plain));

    ASSERT_TRUE(group__collect_variables(g.s.get(), g.v.get(), 0));
    ASSERT_EQ(3, g.s->group_variable_count);
    // The lookup returns a const pointer, but the list itself belongs to the session and is not
    // const, so it may be written through the cast.
    const_cast<group_variable*>(entry(g.s.get(), "Wall_Height"))->value = 8;
    const_cast<group_variable*>(entry(g.s.get(), "Waste"))->value = 1.1;
    bridge_recorder_view_regens() = 0;
    ASSERT_TRUE(group__save_variables(g.s.get(), nullptr, g.v.get(), 0, nullptr));
    EXPECT_EQ(1, bridge_recorder_view_regens());
    EXPECT_STREQ("Wall_Height:8", g.store->groups[0].values);
    // Saving also resolves the variable: the line width becomes the number 8 and not just a stored
    // pair.
    EXPECT_EQ(8, g.store->groups[0].line_width);
    // The variable in the description and in the first factor: one pair.
    EXPECT_STREQ("Wall_Height:8,Waste:1.1", g.store->items[0].values);
    EXPECT_STREQ("8 ft wall", g.store->items[0].expanded_description);
    EXPECT_STREQ("", g.store->items[1].values); // an unset value writes no pair
    // An unset variable keeps its question marks in the expanded text instead of being shown as 0.
    EXPECT_STREQ("Trim ?Unset?", g.store->items[1].expanded_description);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

// Covers the limit from both sides: one item whose values take exactly 120 characters, and one
// with a further variable that goes beyond it.
TEST(GroupVariables, ValuesTextsStopAt120Characters)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    // Four pairs of 24-character names take 28 + 3 x 29 = 115 characters;
    // ",E:12" brings the text to exactly 120.
    std::string description;
    for (char tail : {'A', 'B', 'C', 'D'})
        description += "?" + long_name(tail) + "? ";
    description += "?E?";
    add_item(g, 1, "FITS", description.c_str());
    // The additional ",F:123" would bring the text to 126 characters. This item comes second, so a
    // save that wrote item by item would already have changed the first.
    add_item(g, 2, "TOO-LONG", (description + " ?F?").c_str());
    util_strncpy(g.store->items[1].values, "Kept:1", VS_VALUES_SIZE);
    ASSERT_TRUE(group__collect_variables(g.s.get(), g.v.get(), 0));
    // E gets two digits and the others three, which gives the lengths worked out above.
    for (int i = 0; i < g.s->group_variable_count; i++)
        g.s->group_variables[i].value = std::string(g.s->group_variables[i].name) == "E" ? 12 : 123;

    // The values are applied to a copy, so the stored item still has its old text for the
    // comparison after the failed save.
    measure_item fits = g.store->items[0];
    ASSERT_TRUE(group__apply_variables_to_item(g.s.get(), &fits, nullptr));
    EXPECT_EQ(120u, strlen(fits.values));

    const std::string first_before = g.store->items[0].values;
    EXPECT_FALSE(group__save_variables(g.s.get(), nullptr, g.v.get(), 0, nullptr));
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Too many variables in item TOO-LONG", bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ("Kendavor Variables", bridge_recorder_message_boxes()[0].caption);
    EXPECT_EQ(MB_OK | MB_ICON_INFORMATION, bridge_recorder_message_boxes()[0].style);
    // Nothing is written: the first item is not left at the new values
    // while the second keeps the old.
    EXPECT_EQ(first_before, g.store->items[0].values);
    EXPECT_STREQ("Kept:1", g.store->items[1].values);
}

// A group or an item the store refuses stops the save with an information
// box that says which.
TEST(GroupVariables, ARefusedSaveIsToldInAnInformationBox)
{
    const struct {
        const char* message;
        bool group_refused;   // else the item is: it has neither number nor description
    } cases[] = {{"Error saving group info", true}, {"Error saving item info", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case has its own state, and the single box expected below must be the one from this
        // case.
        GroupState g;
        fixture_add_group(g.store, 1, 1);
        g.v->current_group_index = 0;
        measure_item& item = add_item(g, 1, c.group_refused ? "W-1" : "", "");
        // The factor gives both cases a variable to save, also when the item has no number and no
        // description.
        util_strncpy(item.mult_var_1, "?Wall_Height?", VS_VAR_SIZE);
        if (c.group_refused) {
            util_strncpy(g.store->groups[0].line_width_var, "?Wall_Height?", VS_VAR_SIZE);
            g.v->basic_mode = 1;   // the store takes no group changes
        }
        ASSERT_TRUE(group__collect_variables(g.s.get(), g.v.get(), 0));
        ASSERT_EQ(1, g.s->group_variable_count);
        g.s->group_variables[0].value = 9;
        EXPECT_FALSE(group__save_variables(g.s.get(), nullptr, g.v.get(), 0, recorder_parent));
        ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
        EXPECT_EQ(c.message, bridge_recorder_message_boxes()[0].message);
        EXPECT_EQ("Kendavor Variables", bridge_recorder_message_boxes()[0].caption);
        EXPECT_EQ(MB_OK | MB_ICON_INFORMATION, bridge_recorder_message_boxes()[0].style);
    }
}

// Taking a value finds the name regardless of case and uses it up, so a second request gets 0,
// just as an unknown name does.
TEST(GroupVariables, TakingValuesListTextsAndNumbers)
{
    GroupState g;
    group__collect_variable(g.s.get(), "Height", "", "");
    g.s->group_variables[0].value = 9;
    EXPECT_EQ(9, group__take_variable_value(g.s.get(), "HEIGHT"));
    EXPECT_EQ(0, group__take_variable_value(g.s.get(), "Height")); // taken already
    EXPECT_EQ(0, group__take_variable_value(g.s.get(), "Other"));
    char values[VS_VALUES_SIZE] = "";
    // Leaving out a zero is a success and not an error: the call returns 1 and the text stays
    // empty.
    EXPECT_EQ(1, group__append_nonzero_value(values, sizeof values, "Zero", 0));
    EXPECT_STREQ("", values);

    char list[GROUP_VARIABLE_LIST_SIZE];
    // Only the variables are listed, one to a line, with underscores shown as blanks; the
    // operators and the 2 are left out.
    group__variable_list_text("?Wall_Height? x ?Width? / 2", list, sizeof list);
    EXPECT_STREQ("Wall Height: \nWidth: \n", list);

    EXPECT_EQ(12.5, group__parse_number("12.5"));
    // The whole text must be a number, so a trailing unit gives 0 and not 12.5. The 20-character
    // number below is refused as well.
    EXPECT_EQ(0, group__parse_number("12.5 ft"));
    EXPECT_EQ(0, group__parse_number("1234567890.123456789"));
}

TEST(GroupVariables, UpdatingAnItemReappliesValuesAndRenewsTheChecksum)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    add_item(g, 1, "W-1", "Wall");
    // The changes are made on a copy, so the store shows whether the update took them over.
    measure_item changed = g.store->items[0];
    util_strncpy(changed.description, "?H? high wall", VS_DESC_SIZE);
    util_strncpy(changed.values, "H:4", VS_VALUES_SIZE);

    // In basic mode the update is refused and the stored item stays as it was. A missing item is
    // refused too.
    g.v->basic_mode = 1;
    EXPECT_FALSE(group__update_item(g.s.get(), nullptr, g.v.get(), &changed, 0, 0, 1, nullptr));
    EXPECT_STREQ("Wall", g.store->items[0].description);
    g.v->basic_mode = 0;
    EXPECT_FALSE(group__update_item(g.s.get(), nullptr, g.v.get(), nullptr, 0, 0, 1, nullptr));

    // The value comes from the item's own "H:4": the update collects the variables, expands the
    // description to "4 high wall" and frees the list before it returns.
    ASSERT_TRUE(group__update_item(g.s.get(), nullptr, g.v.get(), &changed, 0, 0, 1, nullptr));
    EXPECT_STREQ("?H? high wall", g.store->items[0].description);
    EXPECT_STREQ("H:4", g.store->items[0].values);
    EXPECT_STREQ("4 high wall", g.store->items[0].expanded_description);
    EXPECT_EQ(64u, strlen(g.store->groups[0].compare_cksum));
    EXPECT_EQ(0, g.s->group_variable_count); // the list is freed again
}
