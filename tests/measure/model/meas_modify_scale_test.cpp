/*
 * Checks the scale, legend and generic description calls on a new MeasuringState for each test or
 * table row. Calls go in through v(), and the results are mostly read straight from the records in
 * store(), so record positions and counts matter as well as return values. The modified flag is
 * followed closely: it tells a change to be saved from upkeep such as filling in defaults,
 * checking the dpi or rescaling, which must leave it at 0.
 */
#include "measure/model/meas_modify_scale.h"

#include "tests/measure/model/measuring_state_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(SheetScale, SetClearAndQuery)
{
    MeasuringState s;
    // Each refused call has one bad argument: empty units, then a factor of zero, NaN or infinity.
    // A refusal must not leave a half-filled scale record behind.
    EXPECT_EQ(0, meas_modify__set_scale(s.v(), 1, 2.0, "", 10, 10, true));
    EXPECT_EQ(0, meas_modify__set_scale(s.v(), 1, 0.0, "Feet", 10, 10, true));
    EXPECT_EQ(0, meas_modify__set_scale(s.v(), 1, NAN, "Feet", 10, 10, true));
    EXPECT_EQ(0, meas_modify__set_scale(s.v(), 1, INFINITY, "Feet", 10, 10, true));
    EXPECT_EQ(0, s.store()->scale_count);

    ASSERT_EQ(1, meas_modify__set_scale(s.v(), 1, 0.5, "Meters", 800, 600, true));
    EXPECT_EQ(1, s.store()->modified);
    s.store()->modified = 0;
    // The last argument decides whether the change raises modified. With false the factor and
    // units are still replaced, but the flag stays at the 0 set just before.
    ASSERT_EQ(1, meas_modify__set_scale(s.v(), 1, 0.25, "Inches", 800, 600, false));
    EXPECT_EQ(0, s.store()->modified);
    EXPECT_EQ(1, meas_modify__scale_is_set(s.v(), 0, 1));
    EXPECT_EQ(0.25, meas_modify__scale_factor(s.v(), 0, 1));
    char units[4];
    // A buffer of 4 holds three characters and the terminator, so "Inches" is cut to "Inc" and the
    // call still succeeds.
    ASSERT_EQ(1, meas_modify__scale_units(s.v(), 0, 1, units, sizeof units));
    EXPECT_STREQ("Inc", units);
    int w = 0, h = 0;
    ASSERT_EQ(1, meas_modify__scale_size(s.v(), 1, &w, &h));
    EXPECT_EQ(800, w);

    ASSERT_EQ(1, meas_modify__clear_scale(s.v(), 1));
    // After a clear, the factor alone cannot tell a caller whether the scale holds; scale_is_set
    // has to be asked.
    EXPECT_EQ(0, meas_modify__scale_is_set(s.v(), 0, 1));
    EXPECT_EQ(0.25, meas_modify__scale_factor(s.v(), 0, 1)); // kept, not valid
    // Sheet 2 never got a record, so there is nothing to clear and no size to report.
    EXPECT_EQ(0, meas_modify__clear_scale(s.v(), 2));
    EXPECT_EQ(0.0, meas_modify__scale_factor(s.v(), 1, 1)); // another phase
    EXPECT_EQ(0, meas_modify__scale_size(s.v(), 2, &w, &h));
}

TEST(SheetScale, EnsureGivesDefaults)
{
    // A dpi of 1 or less is stored as 1 with factor 1.0. The factor for 300 is compared exactly,
    // so the default must be this six-digit value and not a longer fraction.
    struct Case {
        int dpi, stored_dpi;
        double factor;
    } cases[] = {{0, 1, 1.0}, {-5, 1, 1.0}, {1, 1, 1.0}, {300, 300, 0.083333}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        MeasuringState s;
        // Basic mode does not stop the defaults from being created.
        s.v()->basic_mode = 1;
        ASSERT_EQ(1, meas_modify__ensure_scale(s.v(), 3, c.dpi));
        ASSERT_EQ(1, s.store()->scale_count);
        EXPECT_EQ(c.stored_dpi, s.store()->scales[0].dpi);
        EXPECT_EQ(c.factor, s.store()->scales[0].factor);
        EXPECT_STREQ("Feet", s.store()->scales[0].units);
        EXPECT_EQ(0, s.store()->modified);
    }
    MeasuringState s;
    ASSERT_EQ(1, meas_modify__set_scale(s.v(), 3, 0.5, "Meters", 0, 0, true));
    // With a scale already there, only the dpi is replaced; the factor and units that were set
    // survive.
    ASSERT_EQ(1, meas_modify__ensure_scale(s.v(), 3, 200));
    EXPECT_EQ(200, s.store()->scales[0].dpi);
    EXPECT_EQ(0.5, s.store()->scales[0].factor);
    EXPECT_STREQ("Meters", s.store()->scales[0].units);
}

TEST(SheetScale, DpiCheck)
{
    // The tolerance is 10 dpi either way: 310 and 290 pass against 300, 311 does not. A stored 0
    // or 1 does not restrict the new value, so 600 passes.
    struct Case {
        int stored, fresh, passes;
    } cases[] = {{300, 310, 1}, {300, 290, 1}, {300, 311, 0}, {1, 600, 1}, {0, 600, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " against " << c.fresh);
        MeasuringState s;
        fixture_add_scale(s.store(), 1, c.stored, 1.0);
        fixture_add_scale(s.store(), 2, 300, 1.0);
        EXPECT_EQ(c.passes, meas_modify__check_dpi(s.v(), 1, 1000, 700, c.fresh, nullptr));
        // A passed check also writes the page size into that sheet's record; a failed one leaves
        // it at 0. The record of sheet 2 must not be touched in either case.
        EXPECT_EQ(c.passes ? 1000 : 0, s.store()->scales[0].w);
        EXPECT_EQ(0, s.store()->scales[1].w);
        EXPECT_EQ(0, s.store()->modified);
    }
    // A sheet without a scale record has nothing to disagree with, so the check passes.
    MeasuringState none;
    EXPECT_EQ(1, meas_modify__check_dpi(none.v(), 1, 10, 10, 300, nullptr));
}

TEST(SheetScale, RescaleKeepsDeductionsAndAnnotationsWithTheirShapes)
{
    MeasuringState s;
    fixture_add_scale(s.store(), 1, 150, 1.0);
    // Sheet 2, with group 2 and the third measurement, is the control: rescaling sheet 1 must not
    // move it.
    fixture_add_scale(s.store(), 2, 200, 1.0);
    fixture_add_group(s.store(), 1, 1);
    fixture_add_group(s.store(), 2, 2);
    s.store()->groups[0].line_width = 1.5;
    s.store()->groups[1].line_width = 1.5;
    // 100 x 100 less 20 x 20 at 150 dpi.
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_POLYGON, 1,
                        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, END}, {{10, 10}, {30, 30}},
                        {{50, 50}, {60, 50}, {60, 60}, END});
    s.record(0).line_thickness = 3;
    s.record(0).symbol_size = 20;
    // Points with a negative x are markers whose y is not a position, so (-1, 45) and (-2, 1) must
    // come through unscaled while (3, 3) is scaled.
    fixture_add_measure(s.store(), 1, MEASURE_TOOL_COUNT, 1, {{-1, 45}, {3, 3}, {-2, 1}});
    fixture_add_measure(s.store(), 2, MEASURE_TOOL_COUNT, 1, {{3, 3}});
    ASSERT_EQ(1, util_array_reserve(1, &s.store()->annotations, &s.store()->annotation_capacity));
    s.store()->annotation_count = 1;
    s.store()->annotations[0].sheet_id = 1;
    s.store()->annotations[0].point = {40, 40};
    s.store()->annotations[0].points = fixture_points({{5, 5}, {7, 9}, END});
    // The count of 3 includes the END entry, which has to stay unscaled.
    s.store()->annotations[0].point_count = 3;
    // Taken now because the rescale overwrites the stored area.
    const double area_before = s.record(0).area;

    EXPECT_EQ(0, meas_modify__rescale_sheet(s.v(), 1, 74, 300, 0, 0));
    // A new dpi of 74 is refused although the old one matches the record. The refused calls must
    // leave the dpi at 150, or the call that follows them would fail too.
    EXPECT_EQ(0, meas_modify__rescale_sheet(s.v(), 1, 150, 74, 0, 0));
    EXPECT_EQ(0, meas_modify__rescale_sheet(s.v(), 1, 200, 300, 0, 0)); // not the stored dpi
    // The ratio is 300 / 150 = 2, so points, deductions, line widths, symbol sizes and annotations
    // double.
    ASSERT_EQ(1, meas_modify__rescale_sheet(s.v(), 1, 150, 300, 2000, 1500));

    EXPECT_EQ(300, s.store()->scales[0].dpi);
    EXPECT_EQ(2000, s.store()->scales[0].w);
    EXPECT_EQ(3.0, s.store()->groups[0].line_width);
    EXPECT_EQ(1.5, s.store()->groups[1].line_width);
    EXPECT_EQ((std::vector<geom_point>{{0, 0}, {200, 0}, {200, 200}, {0, 200}, END}),
              points_of(s.record(0)));
    EXPECT_EQ((geom_point{60, 60}), s.record(0).deduct_rects[1]);
    EXPECT_EQ((geom_point{120, 100}), s.record(0).deduct_polys[1]);
    EXPECT_EQ(END, s.record(0).deduct_polys[3]);
    // Both axes double, so the stored area grows by 2 x 2 = 4.
    EXPECT_NEAR(4 * area_before, s.record(0).area, 1e-2); // totals recalculated
    EXPECT_EQ(6, s.record(0).line_thickness);
    EXPECT_EQ(40, s.record(0).symbol_size);
    EXPECT_EQ((std::vector<geom_point>{{-1, 45}, {6, 6}, {-2, 1}}), points_of(s.record(1)));
    EXPECT_EQ((geom_point{3, 3}), s.record(2).points[0]);
    EXPECT_EQ((geom_point{80, 80}), s.store()->annotations[0].point);
    EXPECT_EQ((geom_point{14, 18}), s.store()->annotations[0].points[1]);
    EXPECT_EQ(END, s.store()->annotations[0].points[2]);
    EXPECT_EQ(0, s.store()->modified);

    // Truncated toward zero.
    ASSERT_EQ(1, meas_modify__rescale_sheet(s.v(), 2, 200, 150, 0, 0));
    // 3 x 150 / 200 = 2.25 is stored as 2. Going back to 200 dpi would give 2.67 and again 2, so
    // rescaling down and up does not restore the points.
    EXPECT_EQ((geom_point{2, 2}), s.record(2).points[0]);
}

TEST(SheetLegend, OneLegendPerSheet)
{
    MeasuringState s;
    sheet_legend legend = {5, 0, 12, 100, 100, 300, 200};
    ASSERT_EQ(1, meas_modify__set_legend(s.v(), &legend));
    // A second legend for sheet 5 replaces the first, so three calls leave two records.
    legend.font = 14;
    ASSERT_EQ(1, meas_modify__set_legend(s.v(), &legend));
    legend.sheet_id = 6;
    ASSERT_EQ(1, meas_modify__set_legend(s.v(), &legend));
    ASSERT_EQ(2, s.store()->legend_count);
    EXPECT_EQ(14, s.store()->legends[0].font);
    ASSERT_EQ(1, meas_modify__delete_legend(s.v(), 5));
    // Deleting closes the gap: the legend of sheet 6 moves to index 0.
    EXPECT_EQ(6, s.store()->legends[0].sheet_id);
    EXPECT_EQ(0, meas_modify__delete_legend(s.v(), 5));
    s.v()->basic_mode = 1;
    EXPECT_EQ(0, meas_modify__set_legend(s.v(), &legend));
    // Sheet 6 still has its legend here, so basic mode is what refuses the delete.
    EXPECT_EQ(0, meas_modify__delete_legend(s.v(), 6));
}

TEST(GenericDescription, SetReplaceAndRemove)
{
    MeasuringState s;
    // Removing a description that is not there succeeds but changes nothing, so modified stays 0.
    ASSERT_EQ(1, meas_modify__set_generic(s.v(), "09-100", ""));
    EXPECT_EQ(0, s.store()->generic_desc_count);
    EXPECT_EQ(0, s.store()->modified);
    s.v()->basic_mode = 1; // does not prevent it
    ASSERT_EQ(1, meas_modify__set_generic(s.v(), "09-100", "Gypsum board"));
    ASSERT_EQ(1, s.store()->generic_desc_count);
    // Set by hand to show that typing a new text over a library description clears the mark.
    s.store()->generics[0].from_library = 1;
    ASSERT_EQ(1, meas_modify__set_generic(s.v(), "09-100", "Board"));
    EXPECT_EQ(0, s.store()->generics[0].from_library);
    char desc[16];
    vector_saved__generic_desc(s.store(), "09-100", desc, sizeof desc);
    EXPECT_STREQ("Board", desc);
    // A null text removes the record.
    ASSERT_EQ(1, meas_modify__set_generic(s.v(), "09-100", nullptr));
    EXPECT_EQ(0, s.store()->generic_desc_count);
    EXPECT_EQ(1, s.store()->modified);
}
