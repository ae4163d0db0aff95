/*
 * Builds one sheet whose groups cover the ways to get a legend row, then compares the collected
 * rows, in order, with a table. A work type gives the text when it is set; otherwise the group's
 * items decide it. The rows come back as one array that the caller frees, and a sheet without a
 * legend yields null and a count of 0.
 */
#include "measure/model/legend_lines.h"

#include "tests/measure/model/hit_fixture.h"
#include "tests/measure/model/store_fixture.h"

#include <gtest/gtest.h>
#include <string>

TEST(LegendLines, RowsTextsAndOrder)
{
    Store store(vector_saved__new(1));
    fixture_add_legend(store.get(), sheet_legend{1, 0, 12, 500, 100, 200, 100});
    const int walls = fixture_add_group(store.get(), 1, 1);
    const int long_item = fixture_add_group(store.get(), 2, 1);
    const int numbered = fixture_add_group(store.get(), 3, 1);
    const int two_items = fixture_add_group(store.get(), 4, 1);
    const int counted = fixture_add_group(store.get(), 5, 1);
    fixture_add_group(store.get(), 6, 1); // nothing measured: no row
    const int other_walls = fixture_add_group(store.get(), 7, 1);
    // Byte order would put "Walls" before "walls", since 'W' is below 'w'. The expected order
    // therefore shows that case is ignored and that ties stay stable.
    util_strncpy(store->groups[walls].work_type, "walls", VS_WORK_TYPE_SIZE);
    util_strncpy(store->groups[counted].work_type, "Anchors", VS_WORK_TYPE_SIZE);
    util_strncpy(store->groups[other_walls].work_type, "Walls", VS_WORK_TYPE_SIZE);
    store->groups[counted].symbol_id = 9;
    store->groups[walls].color = rgb_color{1, 2, 3};
    for (int id : {1, 2, 3, 4, 7})
        fixture_add_measure(store.get(), id, MEASURE_TOOL_RECTANGLE, 48, {{0, 0}, {10, 10}});
    fixture_add_measure(store.get(), 5, MEASURE_TOOL_COUNT, 48, {{5, 5}});

    // Longer than the 49 characters kept. The row must come from this description and not from the
    // number A-1.
    const std::string long_text(60, 'x');
    util_strncpy(fixture_add_item(store.get(), 1, 2, "Area", 1, "A-1").expanded_description,
                 long_text.c_str(), VS_DESC_SIZE);
    fixture_add_item(store.get(), 2, 3, "Area", 1, "B-7");
    // Items 3 and 4 both belong to group 4, so neither names the row and the placeholder text is
    // used.
    fixture_add_item(store.get(), 3, 4, "Area", 1, "C-1");
    fixture_add_item(store.get(), 4, 4, "Area", 1, "C-2");

    int count = -1;
    legend_line* lines = legend__collect_lines(store.get(), 1, &count);
    ASSERT_NE(nullptr, lines);
    // Stops the test on a wrong count, because the loop below indexes the six-entry table up to
    // count.
    ASSERT_EQ(6, count);
    struct Row {
        std::string text;
        int group_index;
        int symbol_id;
        int area_flag;
    } expected[] = {
        // Two items: the undefined work type with the group's number.
        {"<#4 undefined Work Type>", two_items, -1, 1},
        {"Anchors", counted, 9, 0},
        // One item without a description: its number alone.
        {"B-7", numbered, -1, 1},
        // Equal texts but for case keep the order of the groups on the sheet.
        {"walls", walls, -1, 1},
        {"Walls", other_walls, -1, 1},
        // One item: its description alone, cut to 49 characters and "...".
        {std::string(49, 'x') + "...", long_item, -1, 1},
    };
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].text, lines[i].text);
        EXPECT_EQ(expected[i].group_index, lines[i].group_index);
        EXPECT_EQ(expected[i].symbol_id, lines[i].symbol_id);
        EXPECT_EQ(expected[i].area_flag, lines[i].area_flag);
    }
    EXPECT_EQ(1, lines[3].r);
    EXPECT_EQ(3, lines[3].b);
    free(lines);

    EXPECT_EQ(nullptr, legend__collect_lines(store.get(), 2, &count)); // no legend there
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, legend__collect_lines(store.get(), -1, &count));
}
