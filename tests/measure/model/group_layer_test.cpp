/*
 * Runs the group functions against a small in-memory store and checks which group is current, the
 * texts that describe a group, its totals, and how groups are created, duplicated and resumed.
 * Each test builds its own GroupState, fills its store through the fixture helpers, calls group
 * functions with the session and the view state, and reads the outcome from the view state, the
 * store or the recorder of message boxes. Groups are mostly addressed by their index in the store,
 * while measurements and items are tied to them by group id, so index 0 usually means id 1.
 */
#include "core/records/view.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/group_create.h"
#include "measure/model/group_current.h"
#include "measure/model/group_facts.h"
#include "measure/model/group_items.h"
#include "measure/model/group_update.h"
#include "tests/measure/model/group_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Returns the text as a string, so that the tests compare contents and not the address of the
// local buffer. The number n is a group index, or -1 for no group.
std::string summary(const vector* v, int n)
{
    char text[64];
    group__summary_text(v, n, text, sizeof text);
    return text;
}

} // namespace

// The undo list belongs to the current group: a change of index empties it, naming the same index
// again does not. An index outside the store's groups ends as -1.
TEST(GroupCurrent, SettingTheCurrentGroupAndTheUndoList)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    fixture_add_group(g.store, 2, 1);
    group__set_current(g.v.get(), 0);
    vector_undo__push(g.v.get(), 5);
    group__set_current(g.v.get(), 0);
    EXPECT_EQ(1, g.v->undo_count); // the same group again keeps the list
    group__set_current(g.v.get(), 1);
    EXPECT_EQ(0, g.v->undo_count);
    EXPECT_EQ(1, g.v->current_group_index);
    vector_undo__push(g.v.get(), 5);
    group__set_current(g.v.get(), -1);
    EXPECT_EQ(0, g.v->undo_count);
    EXPECT_EQ(-1, g.v->current_group_index);
    // Index 1 is made current first, so that the -1 read below comes from the refused index 2 and
    // is not left over from the call with -1.
    group__set_current(g.v.get(), 1);
    group__set_current(g.v.get(), 2); // beyond the last group
    EXPECT_EQ(-1, g.v->current_group_index);
}

// The store holds the list as it stands after the deletion, so the index passed in is the place
// where the deleted group used to be.
TEST(GroupCurrent, ChoosingAfterADeletion)
{
    GroupState g;
    // [A(1), B(1), C(2), D(1), E(2)] after D (index 3) was deleted.
    for (int id : {1, 2, 3, 5})
        fixture_add_group(g.store, id, id == 3 || id == 5 ? 2 : 1);
    // What remains is A 0, B 1, C 2, E 3. Sheet 1 has no group from index 3 on, so the last one
    // before it, B, is chosen.
    group__select_after_delete(1, g.v.get(), 3);
    EXPECT_EQ(1, g.v->current_group_index);
    // From index 1 on, the first group of sheet 2 is C at index 2.
    group__select_after_delete(2, g.v.get(), 1);
    EXPECT_EQ(2, g.v->current_group_index);
    // Sheet 7 has no groups at all, which leaves none current.
    group__select_after_delete(7, g.v.get(), 0);
    EXPECT_EQ(-1, g.v->current_group_index);
}

// group__check picks a group of the given sheet when none is current. A last group still marked
// new is preferred, otherwise the first group of the sheet is taken. Here index 0 lies on sheet 2,
// and indexes 1 and 2 on sheet 1.
TEST(GroupCurrent, CheckFitsTheCurrentGroupToTheSheet)
{
    GroupState g;
    fixture_add_group(g.store, 1, 2);
    fixture_add_group(g.store, 2, 1);
    fixture_add_group(g.store, 3, 1);
    g.store->groups[2].is_new = 1;
    group__check(g.s.get(), 1, g.v.get());
    EXPECT_EQ(2, g.v->current_group_index); // the new last group, not the older one
    // The index is written directly, so that the next check starts again without a current group.
    g.v->current_group_index = -1;
    g.store->groups[2].is_new = 0;
    group__check(g.s.get(), 1, g.v.get());
    EXPECT_EQ(1, g.v->current_group_index);
    group__check(g.s.get(), 2, g.v.get()); // one is current already
    EXPECT_EQ(1, g.v->current_group_index);

    g.v->basic_mode = 1;
    g.v->current_group_index = -1;
    g.store->groups[2].is_new = 1;
    group__check(g.s.get(), 1, g.v.get());
    EXPECT_EQ(1, g.v->current_group_index); // basic mode: the first on the sheet
    // Temporary measuring goes before everything else: even the valid index 1 is dropped.
    g.v->tmp_measure_mode = 1;
    group__check(g.s.get(), 1, g.v.get());
    EXPECT_EQ(-1, g.v->current_group_index);
}

// Both searches start beside the current index, pass over groups of other sheets and return an
// index without making it current, so the first four calls all start from index 2. There is no
// wrapping round: after the last group the answer is -1.
TEST(GroupCurrent, PreviousAndNextOnASheet)
{
    GroupState g;
    for (int id = 1; id <= 5; id++)
        fixture_add_group(g.store, id, id % 2 ? 1 : 2); // sheets 1, 2, 1, 2, 1
    g.v->current_group_index = 2;
    EXPECT_EQ(0, group__prev_on_sheet(g.v.get(), 1));
    EXPECT_EQ(4, group__next_on_sheet(g.v.get(), 1));
    EXPECT_EQ(1, group__prev_on_sheet(g.v.get(), 2));
    EXPECT_EQ(3, group__next_on_sheet(g.v.get(), 2));
    g.v->current_group_index = 4;
    EXPECT_EQ(-1, group__next_on_sheet(g.v.get(), 1));
}

// The summary counts areas, lines, symbols and items and leaves out the kinds that are absent. In
// a count measurement the point {-1, 90} is a marker and not a symbol, so the four points of group
// 2 give "3 Syms".
TEST(GroupFacts, SummaryTexts)
{
    GroupState g;
    fixture_add_scale(g.store, 1, 100, 48);
    for (int id = 1; id <= 5; id++)
        fixture_add_group(g.store, id, 1);
    // 1: two areas and a line.
    fixture_add_measure(g.store, 1, MEASURE_TOOL_RECTANGLE, 48, {{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    // A line's run is closed by END. The rectangle above needs none, since its points go in pairs
    // of corners: four points are two areas.
    fixture_add_measure(g.store, 1, MEASURE_TOOL_LINE, 48, {{0, 0}, {10, 10}, END});
    // 2: three symbols and one item.
    fixture_add_measure(g.store, 2, MEASURE_TOOL_COUNT, 48, {{1, 1}, {2, 2}, {-1, 90}, {3, 3}});
    fixture_add_item(g.store, 1, 2, "Count", 3, "C-1");
    // 3: one area, two symbols, no items.
    fixture_add_measure(g.store, 3, MEASURE_TOOL_POLYGON, 48, {{0, 0}, {10, 0}, {5, 9}, END});
    fixture_add_measure(g.store, 3, MEASURE_TOOL_COUNT, 48, {{1, 1}, {2, 2}});
    // 4: no measurements but two items; 5: new.
    fixture_add_item(g.store, 2, 4, "Area", 1, "A-1");
    fixture_add_item(g.store, 3, 4, "Area", 1, "A-2");
    // Group 5 has no measurements either, but the flag makes its text "New" instead of "Empty".
    g.store->groups[4].is_new = 1;
    // Here n is an index, one less than the group id used above; 9 lies beyond the last group and
    // gives an empty text.
    struct Case {
        int n;
        const char* text;
    } cases[] = {
        {0, "2 Areas, 1 Line"}, {1, "3 Syms, 1 Item"}, {2, "1 Area, 2 Syms"},
        {3, "Empty, 2 Items"},  {4, "New"},            {-1, "None"},
        {9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(c.text, summary(g.v.get(), c.n));
    }
    // For index -1 the text depends on temporary measuring: "Temporary" while it is on, and "None"
    // again once its measurements are marked as cleared.
    g.v->tmp_measure_mode = 1;
    EXPECT_EQ("Temporary", summary(g.v.get(), -1));
    g.v->tmp_cleared = 1;
    EXPECT_EQ("None", summary(g.v.get(), -1));

    // The tool is that of the group's first measurement, and 0 for a group that has none.
    EXPECT_EQ(MEASURE_TOOL_RECTANGLE, group__first_tool(g.v.get(), 0));
    EXPECT_EQ(0, group__first_tool(g.v.get(), 4));
    EXPECT_EQ(2, group__item_count(g.v.get(), 3));
    // Index 2 has symbols but no items, so symbols alone are enough to count as count content.
    EXPECT_TRUE(group__has_count_content(g.v.get(), 1));
    EXPECT_TRUE(group__has_count_content(g.v.get(), 2));
    EXPECT_FALSE(group__has_count_content(g.v.get(), 0));
}

// A description is given only for a group with exactly one item. Unlike most calls here, this one
// takes the group id: 1 finds the group with the single item, which stands at index 0.
TEST(GroupFacts, SingleItemDescription)
{
    GroupState g;
    fixture_add_group(g.store, 1, 1);
    fixture_add_group(g.store, 2, 1);
    measure_item& item = fixture_add_item(g.store, 1, 1, "Area", 1, "A-100");
    fixture_add_item(g.store, 2, 2, "Area", 1, "B-1");
    fixture_add_item(g.store, 3, 2, "Area", 1, "B-2");
    char text[128];
    group__single_item_desc(g.v.get(), 1, text, sizeof text);
    EXPECT_STREQ("A-100", text);
    // Once there is an expanded description it replaces the item number. Sixty characters are cut
    // to 48 and "..." is added; the 128-byte buffer would have held them all, so the limit is the
    // function's own.
    util_strncpy(item.expanded_description, std::string(60, 'x').c_str(), VS_DESC_SIZE);
    group__single_item_desc(g.v.get(), 1, text, sizeof text);
    EXPECT_EQ(std::string(48, 'x') + "...", text);
    group__single_item_desc(g.v.get(), 2, text, sizeof text);
    EXPECT_STREQ("", text);
}

// Temporary measurements hold pixel sums, which are converted with the sheet's 100 dpi and the
// measurement's own 48 ft per inch. Perimeter and length are added together before the conversion.
TEST(GroupUpdate, TemporaryTotalsInScaleUnits)
{
    GroupState g;
    fixture_add_scale(g.store, 1, 100, 48);
    measure tmp[2] = {};
    tmp[0].scale = 48;
    tmp[0].area = 10000;
    tmp[0].length = 100;
    tmp[0].perimeter = 100;
    tmp[0].area_shapes = 1;
    tmp[1].scale = 0; // no usable scale: counts only
    tmp[1].area = 5000;
    tmp[1].count_points = 3;
    // The view state only borrows this local array. The pointer is reset at the end because tmp is
    // destroyed before g.
    g.v->tmp_measures = tmp;
    g.v->tmp_count = 2;
    raw_used used;
    // Outside temporary mode no measurement is counted, yet the units of the sheet's scale are
    // still filled in.
    EXPECT_EQ(0, group__temp_raw_totals(1, g.v.get(), &used));
    EXPECT_EQ(0, used.area);
    EXPECT_STREQ("ft", used.units);
    g.v->tmp_measure_mode = 1;
    // Both measurements are counted, although the one without a scale adds its 3 points and none
    // of its area.
    EXPECT_EQ(2, group__temp_raw_totals(1, g.v.get(), &used));
    EXPECT_NEAR(2304, used.area, 1e-9);   // 10,000 / (100/48)^2
    EXPECT_NEAR(96, used.length, 1e-9);   // 200 / 100 x 48
    EXPECT_EQ(3, used.count_points);
    EXPECT_EQ(1, used.area_shapes);

    // Temporary items take the amount of their kind.
    measure_item area{};
    area.raw_kind = 1;
    // The item starts zeroed, so its factors and divisors are set to 1; the quantity then equals
    // the raw amount, and precision 0 prints it without decimals.
    area.mult_1 = area.mult_2 = area.divisor_1 = area.divisor_2 = 1;
    area.precision = 0;
    g.v->basic_mode = 1;
    // Index -1 addresses the temporary items instead of a stored group, both here and in the
    // recalculation that follows.
    ASSERT_TRUE(group__add_item(g.s.get(), g.v.get(), -1, &area, nullptr));
    group__recalc_items(1, g.v.get(), -1);
    EXPECT_NEAR(2304, g.v->tmp_items[0].raw_quantity, 1e-9);
    EXPECT_STREQ("2304", g.v->tmp_items[0].quantity);
    g.v->tmp_measures = nullptr;
}

// A new group stays new as long as its style equals the view's temporary style, even when it
// already has a measurement. The first update after a change of color clears the flag and passes
// the color on to the measurement.
TEST(GroupUpdate, StyleAndNewFlag)
{
    GroupState g;
    fixture_add_scale(g.store, 1, 100, 48);
    fixture_add_group(g.store, 1, 1);
    g.store->groups[0].is_new = 1;
    g.store->groups[0].color = g.v->tmp_color;
    const int m = fixture_add_measure(g.store, 1, MEASURE_TOOL_LINE, 48, {{0, 0}, {10, 0}, END});
    g.store->measurements[m].color = g.v->tmp_color;
    group__update(g.s.get(), 1, g.v.get(), 0);
    EXPECT_EQ(1, g.store->groups[0].is_new); // still like a fresh group
    g.store->groups[0].color = rgb_color{200, 0, 0};
    group__update(g.s.get(), 1, g.v.get(), 0);
    EXPECT_EQ(0, g.store->groups[0].is_new);
    EXPECT_EQ(200, g.store->measurements[m].color.r);
    EXPECT_FALSE(group__apply_style_to_measure(g.v.get(), 0, m)); // nothing differs now

    raw_used used{};
    // The flags follow the kinds of the group's items and not its shapes: the only measurement is
    // a line, yet the Count item sets count_used.
    fixture_add_item(g.store, 1, 1, "Length", 2, "L-1");
    fixture_add_item(g.store, 2, 1, "Count", 3, "C-1");
    get_raw_used(g.s.get(), g.v.get(), 0, &used);
    EXPECT_EQ(1, used.length_used);
    EXPECT_EQ(1, used.count_used);
    EXPECT_EQ(0, used.area_used);
}

// A new group needs a scale on its sheet, from which it takes its units, and gets its location
// from the view state. The first one also brings a default symbol into an empty store.
TEST(GroupCreate, NewAndDuplicatedGroups)
{
    GroupState g;
    fixture_add_scale(g.store, 1, 100, 48);
    util_strncpy(g.v->current_location, "Level 2", VS_NAME_SIZE);
    EXPECT_FALSE(group__new(g.s.get(), 7, g.v.get())); // no scale on sheet 7
    ASSERT_TRUE(group__new(g.s.get(), 1, g.v.get()));
    EXPECT_EQ(0, g.v->current_group_index);
    // This refers into the store's array, which may move when a group is added, so it is not used
    // after the next group__new.
    measure_group& first = g.store->groups[0];
    EXPECT_STREQ("ft", first.units);
    EXPECT_STREQ("Level 2", first.location);
    EXPECT_EQ(1, first.is_new);
    ASSERT_EQ(1, g.store->symbol_count);
    EXPECT_STREQ("Cross, Solid", g.store->symbols[0].name);
    EXPECT_EQ(g.store->symbols[0].symbol_id, first.symbol_id);

    // Give the first group a style and two items, then duplicate it.
    first.color = rgb_color{10, 20, 30};
    first.line_width = 0.5;
    util_strncpy(first.work_type, "Walls", VS_WORK_TYPE_SIZE);
    // The location differs from the current "Level 2", which shows below that a copy takes the
    // current location and not that of its source.
    util_strncpy(first.location, "Level 1", VS_NAME_SIZE);
    fixture_add_item(g.store, 1, first.group_id, "Area", 1, "A-1");
    fixture_add_item(g.store, 2, first.group_id, "Length", 2, "L-1");
    ASSERT_TRUE(group__new(g.s.get(), 1, g.v.get())); // a second symbol is not added
    EXPECT_EQ(1, g.store->symbol_count);
    // The source is index 0. The copy is appended after the two existing groups, at index 2, and
    // becomes current.
    group__duplicate(g.s.get(), nullptr, 1, g.v.get(), 0);
    const int copy = g.v->current_group_index;
    ASSERT_EQ(2, copy);
    const measure_group& dup = g.store->groups[copy];
    EXPECT_STREQ("Walls", dup.work_type);
    EXPECT_EQ(10, dup.color.r);
    EXPECT_EQ(0.5, dup.line_width);
    EXPECT_STREQ("Level 2", dup.location);
    EXPECT_EQ(0, dup.is_new);
    int copied = 0;
    for (int i = 0; i < g.store->item_count; i++)
        if (g.store->items[i].group_id == dup.group_id)
            copied++;
    EXPECT_EQ(2, copied);
}

// Resuming finds a group by its checksum and takes over the tool, thickness and last run of that
// group's last measurement. Thickness is turned from pixels into inches: 3 / 200 dpi = 0.015.
TEST(GroupCreate, ResumeLikeAGroupAndStartTemporary)
{
    GroupState g;
    fixture_add_scale(g.store, 1, 200, 48);
    fixture_add_group(g.store, 1, 1);
    fixture_add_group(g.store, 2, 1);
    util_strncpy(g.store->groups[1].compare_cksum, "abc", VS_CKSUM_SIZE);
    fixture_add_measure(g.store, 2, MEASURE_TOOL_POLYGON, 48, {{0, 0}, {10, 0}, {5, 9}, END});
    const int last = fixture_add_measure(g.store, 2, MEASURE_TOOL_LINE, 48,
                                         {{0, 0}, {100, 0}, END, {0, 50}, {40, 50}, END});
    g.store->measurements[last].line_thickness = 3;
    // This goes to the other group, so the last measurement in the store is not the one to resume.
    fixture_add_measure(g.store, 1, MEASURE_TOOL_RECTANGLE, 48, {{0, 0}, {10, 10}});
    sheet_xform view = fixture_view(1);
    view.dpi = 200;
    EXPECT_FALSE(group__resume_like_group(g.s.get(), nullptr, &view, g.v.get(), "other"));
    ASSERT_TRUE(group__resume_like_group(g.s.get(), nullptr, &view, g.v.get(), "abc"));
    EXPECT_EQ(MEASURE_TOOL_LINE, g.v->tool);
    EXPECT_DOUBLE_EQ(0.015, g.v->line_thickness);
    ASSERT_EQ(3, g.v->saved_point_count); // the last run, as offsets, and its end
    EXPECT_EQ(40, g.v->saved_points[1].x);
    // With a view at another dpi than the sheet's 200 the tool is still resumed, but no points are
    // kept.
    view.dpi = 100;
    ASSERT_TRUE(group__resume_like_group(g.s.get(), nullptr, &view, g.v.get(), "abc"));
    EXPECT_EQ(0, g.v->saved_point_count);

    // The shown view's image is rebuilt without the saved measurements.
    ::view shown{};
    group__start_temporary(g.s.get(), nullptr, &shown, g.v.get(), nullptr);
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Kendavor Measurement", bridge_recorder_message_boxes()[0].caption);
    EXPECT_EQ(1, g.v->tmp_measure_mode);
    EXPECT_EQ(-1, g.v->current_group_index);
    EXPECT_EQ(1, shown.regen_needed);
    // The counter is reset so that it shows only what the second start asks for.
    bridge_recorder_view_regens() = 0;
    group__start_temporary(g.s.get(), nullptr, nullptr, g.v.get(), nullptr);
    EXPECT_EQ(1u, bridge_recorder_message_boxes().size()); // told once
    EXPECT_EQ(1, bridge_recorder_view_regens());           // no view: the frame's is asked
}
