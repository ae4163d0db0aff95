// The rules of the volume windows without a window: numbering prefixes,
// the Arrange Volumes buttons and block moves, the deletion questions and
// the import resolution choice.
#include "ui/sheets/volume_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VolumeNumbering, PrefixHasAtLeastTwoDigitsAndOptionalDash)
{
    struct {
        int position;
        bool dash;
        const char* expected;
    } cases[] = {
        {0, false, "01 Roof"}, {8, false, "09 Roof"},    {9, false, "10 Roof"},
        {99, false, "100 Roof"}, {9, true, "10 - Roof"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, volume_number__prefixed(c.position, c.dash, "Roof"))
            << c.position << " " << c.dash;
}

TEST(VolumeNumbering, StripRemovesOnlyAWholePrefix)
{
    struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"07 Roof", "Roof"},     {"07 - Roof", "Roof"},   {"123 Roof", "Roof"},
        {"1234 Roof", "1234 Roof"}, {"7 Roof", "7 Roof"}, {"07Roof", "07Roof"},
        {"- Roof", "- Roof"},    {"07 ", ""},             {"07", "07"},
        {"", ""},                {"03 - ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, volume_number__stripped(c.name)) << '"' << c.name << '"';
    // Stripping what prefixing made gives the name back.
    EXPECT_EQ("Electrical", volume_number__stripped(volume_number__prefixed(2, true, "Electrical")));
}

TEST(ArrangeVolumes, ButtonRules)
{
    const std::vector<bool> spec = {false, false, true, false, false};
    struct {
        int lowest, highest;
        bool server;
        bool up, down, merge, project;
    } cases[] = {
        {-1, -1, true, false, false, false, false},  // nothing selected
        {0, 2, true, false, true, false, true},      // top block, a document in it
        {4, 4, true, true, false, false, true},       // the last row
        {0, 1, true, false, true, true, true},        // two plan volumes
        {0, 4, true, false, false, false, false},     // every volume: none stays behind
        {3, 4, false, true, false, true, false},      // local: never New Project
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lowest) + ".." + std::to_string(c.highest));
        arrange_buttons b = arrange_volumes__buttons(5, c.lowest, c.highest, c.server, spec);
        EXPECT_EQ(c.up, b.up);
        EXPECT_EQ(c.down, b.down);
        EXPECT_EQ(c.merge, b.merge);
        EXPECT_EQ(c.project, b.project);
    }
}

TEST(ArrangeVolumes, StepsClampAtTheEnds)
{
    struct {
        bool up;
        int step, lowest, highest, expected;
    } cases[] = {
        {true, 5, 3, 4, 3},     // Upward from row 3 goes to the top
        {false, 5, 5, 7, 2},    // Downward two rows above the end moves 2
        {true, 1, 0, 2, 0},     // already at the top: nothing
        {false, 1, 9, 9, 0},    // already at the bottom
        {true, 1, -1, -1, 0},   // nothing selected
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, arrange_volumes__clamp_step(10, c.up, c.step, c.lowest, c.highest))
            << c.up << " " << c.step << " " << c.lowest << ".." << c.highest;
}

TEST(ArrangeVolumes, SortNumbersFollowTheNewOrder)
{
    // Rows 2..3 of four up by one: rows 0, 1, 2, 3 get 1, 4, 2, 3.
    EXPECT_EQ((std::vector<int>{1, 4, 2, 3}), arrange_volumes__sort_numbers(4, true, 1, 2, 3));
    // Row 0 down to the bottom of five.
    EXPECT_EQ((std::vector<int>{5, 1, 2, 3, 4}), arrange_volumes__sort_numbers(5, false, 4, 0, 0));
    // Rows 1..2 of six down by two.
    EXPECT_EQ((std::vector<int>{1, 4, 5, 2, 3, 6}),
              arrange_volumes__sort_numbers(6, false, 2, 1, 2));
}

TEST(VolumeDelete, QuestionsAndCounts)
{
    delete_totals none;
    delete_totals measured;
    measured.groups = 3;
    measured.items = 5;
    measured.measures = 12;
    measured.phases_with_data = 1;
    delete_totals notes_in_two;
    notes_in_two.annotations = 4;
    notes_in_two.phases_with_data = 2;
    struct {
        delete_subject subject;
        int count;
        delete_totals totals;
        const char* expected;
    } cases[] = {
        {DELETE_PLAN_VOLUME, 1, none, "Are you sure you want to delete the selected volume?"},
        // A plan volume first: the volume question whatever the count.
        {DELETE_PLAN_VOLUME, 2, none, "Are you sure you want to delete the selected volume?"},
        {DELETE_SPEC_DOCUMENTS, 1, none, "Are you sure you want to delete the selected pdf file?"},
        {DELETE_SPEC_DOCUMENTS, 3, none,
         "Are you sure you want to delete\nthe 3 selected pdf files?"},
        {DELETE_SHEETS, 1, none, "Are you sure you want to delete the selected sheet?"},
        {DELETE_SHEETS, 4, none, "Are you sure you want to delete the 4 selected sheets?"},
        {DELETE_PLAN_VOLUME, 1, measured,
         "Are you sure you want to delete the selected volume?\n\n(with 3 GROUPS, 5 ITEMS, 12 "
         "MEASUREMENTS\nand 0 ANNOTATIONS)"},
        {DELETE_SHEETS, 2, notes_in_two,
         "Are you sure you want to delete the 2 selected sheets?\n\n(with 0 GROUPS, 0 ITEMS, 0 "
         "MEASUREMENTS\nand 4 ANNOTATIONS, across 2 PHASES)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, volume_delete__question(c.subject, c.count, c.totals));
}

TEST(SheetOptions, ResolutionChoicesInSequence)
{
    struct {
        std::vector<int> choices;
        int dpi;
        bool max_300;
    } cases[] = {
        {{2, 0}, 300, false},
        {{1, 2}, 400, true},
        {{1}, 300, true},
        {{2, 1, 0}, 300, false},
    };
    for (const auto& c : cases) {
        int dpi = 300;
        bool max_300 = false;
        for (int choice : c.choices)
            sheet_options__apply_dpi(choice, &dpi, &max_300);
        EXPECT_EQ(c.dpi, dpi);
        EXPECT_EQ(c.max_300, max_300);
        // Reopening shows the last choice made.
        EXPECT_EQ(c.choices.back(), sheet_options__dpi_choice(dpi, max_300));
    }
}
