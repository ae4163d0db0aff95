// The item list text, read back line by line and field by field as a
// spreadsheet would split it, and the name the list file is saved under.
#include "tests/ui/items/summary_test_state.h"

#include "core/util_array.h"
#include "ui/items/items_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using fields = std::vector<std::string>;

// The text split at line feeds, each line at tabs (empty fields kept).
std::vector<fields> split(const std::string& text)
{
    // Reading the text back this way makes layout faults visible: a line feed left inside a value
    // shows up as an extra line, a tab left inside one as an extra field.
    std::vector<fields> lines;
    std::istringstream in(text);
    std::string line;
    // getline gives no extra empty line after the last line feed, so a text of three ended lines
    // yields three entries and an empty text yields none.
    while (std::getline(in, line)) {
        fields f;
        size_t start = 0;
        // Each turn takes what lies between two tabs, so two tabs in a row yield an empty field
        // and later fields keep their column.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        // What follows the last tab is added even when empty, so a line with n tabs always has n +
        // 1 fields.
        f.push_back(line.substr(start));
        lines.push_back(f);
    }
    return lines;
}

const items_copy_options NONE{};
const items_copy_options ALL{true, true, true, true, true, true};

// Two groups in two phases: labour 0.25, labour 3, no labour, and a
// group without items.
void fill(summary_state* t)
{
    // The returned store index is what t->item needs to put its items under this group.
    int hall = t->group(0, 1, "Hall", "Paint");
    // The reference points into the store's item array, so it is used before the next item is
    // added and the array may grow.
    measure_item& a = t->item(0, hall, "P-1", "Paint walls", "120.50", "Sq. Feet", 0.25);
    util_strncpy(a.percent_done, "37.5", sizeof a.percent_done);
    t->item(0, hall, "P-2", "Trim", "40", "Feet", 3);
    // No expected list has a row for Attic, as a group without items must add no line.
    t->group(0, 2, "Attic");
    t->item(1, t->group(1, 2, "Lobby", "Tile"), "T-1", "Tile floor", "0.00", "Sq. Feet", 0);
}

} // namespace

TEST(ItemSummaryText, FieldsByTheCopyOptions)
{
    struct {
        const char* name;
        items_copy_options options;
        // Zero lists each item with its quantity as typed. In the combined case the typed 40 is
        // expected as 40.00, and the percentage 37.5 is dropped.
        int combine_by;
        bool temporary;
        // Written over the session's count after the state is made. With 0, only the items of
        // phase 0 are expected, so T-1 is missing as well as the phase column.
        int phase_count;
        // The field after the labour unit is its reciprocal: 0.25 gives 4 and 3 gives 0.33333333.
        // A labour of 0 leaves both fields empty.
        std::vector<fields> expected;
    } cases[] = {
        {"no options: number, description, quantity, units", NONE, 0, false, 2,
         {{"P-1", "Paint walls", "120.50", "Sq. Feet"},
          {"P-2", "Trim", "40", "Feet"},
          {"T-1", "Tile floor", "0.00", "Sq. Feet"}}},
        {"every option on the full list", ALL, 0, false, 2,
         {{"A-101", "Base", "Hall", "Paint", "P-1", "Paint walls", "120.50", "Sq. Feet", "0.25",
           "4", "37.5"},
          {"A-101", "Base", "Hall", "Paint", "P-2", "Trim", "40", "Feet", "3", "0.33333333", ""},
          {"A-102", "Alt 1", "Lobby", "Tile", "T-1", "Tile floor", "0.00", "Sq. Feet", "", "",
           ""}}},
        {"combined: no sheet or phase; dropped location stays empty", ALL, ITEMS_COMBINE_WORK_TYPE,
         false, 2,
         {{"", "Paint", "P-1", "Paint walls", "120.50", "Sq. Feet", "0.25", "4", ""},
          {"", "Paint", "P-2", "Trim", "40.00", "Feet", "3", "0.33333333", ""},
          {"", "Tile", "T-1", "Tile floor", "0.00", "Sq. Feet", "", "", ""}}},
        {"no phase list: no phase column", ALL, 0, false, 0,
         {{"A-101", "Hall", "Paint", "P-1", "Paint walls", "120.50", "Sq. Feet", "0.25", "4",
           "37.5"},
          {"A-101", "Hall", "Paint", "P-2", "Trim", "40", "Feet", "3", "0.33333333", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Always made with two phases, so both stores exist for fill even in the case that then
        // sets the count to 0.
        summary_state t(2, 2);
        t.s->phase_count = c.phase_count;
        fill(&t);
        ASSERT_EQ(1, t.build(c.combine_by));
        EXPECT_EQ(c.expected, split(items__format_list_text(t.s.get(), t.f.get(), t.v.get(),
                                                            c.options, {})));
    }
}

TEST(ItemSummaryText, ColumnsOfNumberAndDescriptionComeFromTheWholeList)
{
    summary_state t(1, 1);
    int g = t.group(0, 1);
    t.item(0, g, "", "Base coat", "1");
    t.item(0, g, "", "Top coat", "2");
    // This one number is enough to give every line a number column, which is why the two lines
    // above it in the text begin with a tab. Its own empty description leaves two tabs in a row.
    t.item(0, g, "K-9", "", "3");
    ASSERT_EQ(1, t.build());
    std::string text = items__format_list_text(t.s.get(), t.f.get(), t.v.get(), NONE, {});
    EXPECT_EQ("\tBase coat\t1\tSq. Feet\n\tTop coat\t2\tSq. Feet\nK-9\t\t3\tSq. Feet\n", text);

    // Two rows selected: only those, the columns still from the whole list.
    text = items__format_list_text(t.s.get(), t.f.get(), t.v.get(), NONE, {0, 1});
    EXPECT_EQ("\tBase coat\t1\tSq. Feet\n\tTop coat\t2\tSq. Feet\n", text);
    // One row selected: the whole list.
    EXPECT_EQ(3u, split(items__format_list_text(t.s.get(), t.f.get(), t.v.get(), NONE, {1})).size());

    // Without item numbers at all there is no item-number column.
    summary_state plain(1, 1);
    // A separate state, since K-9 in the first one would keep the number column alive.
    plain.item(0, plain.group(0, 1), "", "Primer", "5");
    ASSERT_EQ(1, plain.build());
    EXPECT_EQ("Primer\t5\tSq. Feet\n",
              items__format_list_text(plain.s.get(), plain.f.get(), plain.v.get(), NONE, {}));
}

TEST(ItemSummaryText, ValuesNeverBreakTheLayout)
{
    summary_state t(1, 1);
    // A tab would add a column, and the carriage return and line feed would split the line.
    int g = t.group(0, 1, "Hall\tEast", "Wet\r\narea");
    t.item(0, g, "X\t1", "Line one\nline two", "2", "Each");
    // The two bytes above 127 are one UTF-8 letter and must come through unchanged.
    t.item(0, g, "Y-2", "Caf\xc3\xa9 counter", "1", "Each");
    ASSERT_EQ(1, t.build());
    std::string text = items__format_list_text(t.s.get(), t.f.get(), t.v.get(), ALL, {});
    std::vector<fields> lines = split(text);
    ASSERT_EQ(2u, lines.size());
    // With every option on there are eleven columns, and a tab that survived in a value would make
    // twelve.
    for (const fields& line : lines)
        EXPECT_EQ(11u, line.size());
    EXPECT_EQ("Hall East", lines[0][2]);
    // Two blanks, because the carriage return and the line feed are each replaced by one.
    EXPECT_EQ("Wet  area", lines[0][3]);
    EXPECT_EQ("X 1", lines[0][4]);
    EXPECT_EQ("Line one line two", lines[0][5]);
    EXPECT_EQ("Caf\xc3\xa9 counter", lines[1][5]);
}

TEST(ItemSummaryText, TemporaryItemsLeaveOutEveryOption)
{
    summary_state t(2, 1);
    t.v->tmp_measure_mode = 1;
    measure_item item{};
    util_strncpy(item.item_num, "T-1", sizeof item.item_num);
    util_strncpy(item.quantity, "4.5", sizeof item.quantity);
    util_strncpy(item.units, "Feet", sizeof item.units);
    // The reserved array belongs to the measuring state, whose destructor in the fixture frees it.
    ASSERT_EQ(1, util_array_reserve(1, &t.v->tmp_items, &t.v->tmp_item_capacity));
    t.v->tmp_items[0] = item;
    t.v->tmp_item_count = 1;
    ASSERT_EQ(1, t.build());
    // The item has no description, so that column is gone too and only three fields remain.
    EXPECT_EQ("T-1\t4.5\tFeet\n",
              items__format_list_text(t.s.get(), t.f.get(), t.v.get(), ALL, {}));
}

TEST(ItemSummaryText, OnlyGroupRowsGiveNoText)
{
    summary_state t(1, 1);
    t.group(0, 1, "Hall");
    ASSERT_EQ(1, t.build());
    // The group does have a row, so the empty text below comes from the formatting and not from an
    // empty list.
    ASSERT_EQ(1, t.rows());
    EXPECT_EQ("", items__format_list_text(t.s.get(), t.f.get(), t.v.get(), ALL, {}));
}

TEST(ItemSummaryText, ListFileName)
{
    // The ending counts only at the very end of the name, and only all in lower or all in upper
    // case: list.Tsv and list.tsv.txt both get another .tsv.
    struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"list.tsv", "list.tsv"},   {"list.TSV", "list.TSV"}, {"list", "list.tsv"},
        {"list.Tsv", "list.Tsv.tsv"}, {"ItemList", "ItemList.tsv"}, {".tsv", ".tsv"},
        {"list.tsv.txt", "list.tsv.txt.tsv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(c.written, items__list_file_name(c.chosen));
    }
}
