/*
 * Checks the print dialog's decisions as plain functions, without opening a window: the scale a
 * print starts with, what a typed percentage means, when a view shows the whole sheet, and which
 * rows the sheet list holds. The first two tests share the scale choice codes, where 0 fits to the
 * page, 1 is full scale, 2 is half and 3 is a custom scale. The row tests share one input of three
 * sheets and three phases, which the filter test builds anew for each case.
 */
#include "ui/print/print_dialog_rules.h"

#include <gtest/gtest.h>

TEST(PrintDialogRules, ScaleSettingAPrintStartsWith)
{
    // The saved setting counts from 1 and the choice from 0, so 4 becomes 3. A DPI of 1 counts as
    // none, just as 0 does, and then overrides the saved setting.
    struct row {
        int32_t saved;
        double dpi;
        int32_t choice;
    };
    const row rows[] = {
        {1, 200, 0}, {2, 200, 1}, {3, 200, 2}, {4, 200, 3},
        {0, 200, 1}, {5, 200, 1}, {-3, 200, 1},  // out of range: Full Scale
        {3, 1, 0}, {4, 0, 0},                    // no DPI: Fit to Page
    };
    for (const row& r : rows)
        EXPECT_EQ(r.choice, print_initial_scale_choice(r.saved, r.dpi)) << r.saved << " " << r.dpi;
}

TEST(PrintDialogRules, TypedPercentages)
{
    // The fraction is the percentage over 100, so "75" gives 0.75. Exactly 1.0 and 0.5 have
    // choices of their own, and other valid values are custom.
    struct row {
        const char* text;
        bool valid;
        double fraction;
        int32_t choice;
    };
    const row rows[] = {
        {"100", true, 1.0, 1}, {"50", true, 0.5, 2}, {"75", true, 0.75, 3},
        {"1", true, 0.01, 3},  {"800", true, 8.0, 3},
        {"0.5", false, 0, 0},  {"1000", false, 0, 0}, {"abc", false, 0, 0}, {"", false, 0, 0},
        {"0", false, 0, 0},
    };
    for (const row& r : rows) {
        double fraction = -1;
        EXPECT_EQ(r.valid, print_parse_percent(r.text, &fraction)) << r.text;
        // The zeros in the rejected rows are fillers and are not compared, since only a successful
        // parse has to give a fraction.
        if (r.valid) {
            EXPECT_DOUBLE_EQ(r.fraction, fraction) << r.text;
            EXPECT_EQ(r.choice, print_choice_for_scale(fraction)) << r.text;
        }
    }
}

TEST(PrintDialogRules, WholeSheetBelowThreePixelsOfPan)
{
    // Both directions must stay below the limit, so 3 in one of them is enough to fail.
    EXPECT_TRUE(print_view_shows_whole_sheet(0, 0));
    EXPECT_TRUE(print_view_shows_whole_sheet(2.9, 2.9));
    EXPECT_FALSE(print_view_shows_whole_sheet(3, 0));
    EXPECT_FALSE(print_view_shows_whole_sheet(0, 40));
}

namespace {

// Each sheet's flags stand in the order of phase_names. Sheet 0 is measured in two phases, sheet 1
// in none and sheet 2 in one, which covers the kinds of row the list can make.
print_sheet_list_input three_phases()
{
    print_sheet_list_input in;
    in.phase_names = {"Bid", "Change 1", "Change 2"};
    in.sheets = {{"A-101 floor plan", {true, false, true}},
                 {"A-102 roof plan", {false, false, false}},
                 {"S-201 FRAMING", {false, true, false}}};
    in.current_sheet = 0;
    in.current_phase = 2;
    return in;
}

}  // namespace

TEST(PrintDialogRules, SheetRowsPerPhaseWithMarkersAndShading)
{
    // Two rows for sheet 0 and one each for sheets 1 and 2. The count is asserted because the
    // checks below index the rows directly.
    std::vector<print_sheet_row> rows = print_sheet_rows(three_phases());
    ASSERT_EQ(4u, rows.size());
    // Two rows for the sheet measured in phases 1 and 3, each marked.
    EXPECT_TRUE(rows[0].marked);
    EXPECT_EQ("Bid", rows[0].phase_name);
    EXPECT_EQ(0, rows[0].phase);
    EXPECT_FALSE(rows[0].selected);
    EXPECT_EQ("Change 2", rows[1].phase_name);
    EXPECT_TRUE(rows[1].selected);  // the window's sheet in the window's phase
    // The unmeasured sheet: no marker, no phase, printed in the window's phase.
    EXPECT_FALSE(rows[2].marked);
    EXPECT_EQ("", rows[2].phase_name);
    EXPECT_EQ(-1, rows[2].phase);
    EXPECT_EQ(1, rows[2].sheet);
    // Odd sheets are shaded, all rows of a sheet alike.
    EXPECT_FALSE(rows[0].shaded);
    EXPECT_FALSE(rows[1].shaded);
    EXPECT_TRUE(rows[2].shaded);
    EXPECT_FALSE(rows[3].shaded);
    EXPECT_EQ(2, rows[3].sheet);
}

TEST(PrintDialogRules, FiltersNarrowTheRows)
{
    struct row {
        const char* filter;
        bool only_meas;
        bool kdv;
        std::vector<int32_t> sheets;
    };
    // In the last case sheet 1 is listed although only_with_meas is set and it has no
    // measurements, so kdv overrides that filter.
    const row rows[] = {
        {"", false, false, {0, 0, 1, 2}},
        {"PLAN", false, false, {0, 0, 1}},     // capitals match small letters
        {"framing", false, false, {2}},        // and the other way round
        {"roof", true, false, {}},             // hidden while only measured sheets show
        {"", true, false, {0, 0, 2}},
        {"", true, true, {0, 1, 2}},           // internet project: one row a sheet
    };
    for (const row& r : rows) {
        print_sheet_list_input in = three_phases();
        in.filter = r.filter;
        in.only_with_meas = r.only_meas;
        in.kdv = r.kdv;
        std::vector<int32_t> got;
        for (const print_sheet_row& out : print_sheet_rows(in)) {
            got.push_back(out.sheet);
            if (r.kdv) {
                EXPECT_FALSE(out.marked);
                EXPECT_EQ("", out.phase_name);
            }
        }
        EXPECT_EQ(r.sheets, got) << r.filter << " " << r.only_meas << " " << r.kdv;
    }
}
