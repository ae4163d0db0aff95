// The plain rules of the Auto-Type dialog: labels, the number region's OCR
// scale, the drawing zoom, orientation turns, the drag arithmetic in every
// orientation (and a row without a filled result), which rows open, and a
// held Enter.
#include "ui/sheets/autotype_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoTypeRules, RowLabelsKeepTheColumnsAligned)
{
    const struct { int number; const char* label; } cases[] = {
        {1, "1   "}, {99, "99   "}, {100, "100  "}, {1234, "1234  "}, {0, "      "}};
    for (const auto& c : cases)
        EXPECT_EQ(c.label, autotype_row_label(c.number)) << c.number;
}

TEST(AutoTypeRules, NumberScaleAndDrawingZoom)
{
    EXPECT_DOUBLE_EQ(1.0, autotype_number_scale(40, 120));
    EXPECT_DOUBLE_EQ(0.5, autotype_number_scale(100, 300));
    EXPECT_DOUBLE_EQ(1.0, autotype_number_scale(50, 900));
    EXPECT_DOUBLE_EQ(0.5, autotype_drawing_zoom(0.3));
    EXPECT_DOUBLE_EQ(0.38, autotype_drawing_zoom(0.38));
    EXPECT_DOUBLE_EQ(1.2, autotype_drawing_zoom(1.2));
}

TEST(AutoTypeRules, OrientationButtonsTurnWithinFourQuarters)
{
    EXPECT_EQ(3, autotype_turn(0, -1));
    EXPECT_EQ(1, autotype_turn(3, 2));
    EXPECT_EQ(0, autotype_turn(3, 1));
    EXPECT_EQ(2, autotype_turn(0, 2));
}

TEST(AutoTypeRules, DragMovesTheRegionAgainstThePointer)
{
    // 10 preview pixels to the right, preview scale 2, OCR scale 0.5,
    // 200 DPI: 0.2 inch, turned by the region's orientation.
    const struct { int orientation; double x, y; } cases[] = {
        {0, -0.2, 0}, {1, 0, 0.2}, {2, 0.2, 0}, {3, 0, -0.2}};
    const double stored[2] = {0.05, -0.1};
    for (const auto& c : cases) {
        double out[2] = {9, 9};
        ASSERT_TRUE(autotype_drag_offset(stored, 10, 0, c.orientation, 2.0, 0.5, 200, out));
        EXPECT_NEAR(0.05 + c.x, out[0], 1e-12) << c.orientation;
        EXPECT_NEAR(-0.1 + c.y, out[1], 1e-12) << c.orientation;
    }
}

TEST(AutoTypeRules, RowWithoutFilledResultTakesNoDrag)
{
    const double stored[2] = {0, 0};
    double out[2] = {7, 7};
    EXPECT_FALSE(autotype_drag_offset(stored, 10, 0, 0, 2.0, 0.5, 0, out));
    EXPECT_FALSE(autotype_drag_offset(stored, 10, 0, 0, 0.0, 0.0, 200, out));
    EXPECT_EQ(7, out[0]);
    EXPECT_EQ(7, out[1]);
}

TEST(AutoTypeRules, RowsOpenDownToTheFirstUnreadOrEmptyRow)
{
    std::vector<autotype_row_view> rows(8, autotype_row_view{true, true});
    bool approve = false;
    EXPECT_EQ(std::vector<bool>(8, true), autotype_open_rows(rows, &approve));
    EXPECT_TRUE(approve);

    rows[2].acceptable = false;  // row 3 read with confidence 0
    const std::vector<bool> open = autotype_open_rows(rows, &approve);
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false, false, false, false}), open);
    EXPECT_FALSE(approve);

    rows[2].acceptable = true;   // accepted by the focus, but left empty
    rows[2].has_text = false;
    EXPECT_FALSE(autotype_open_rows(rows, &approve)[3]);
    EXPECT_FALSE(approve);

    EXPECT_TRUE(autotype_acceptable(0.9, 0, true));
    EXPECT_FALSE(autotype_acceptable(0.9, 0, false));
    EXPECT_FALSE(autotype_acceptable(0, 0.9, true));
}

TEST(AutoTypeRules, HeldEnterMovesAtMostTwoRowsASecond)
{
    autotype_enter_clock clock;
    EXPECT_TRUE(autotype_enter_may_move(&clock, 100));
    EXPECT_TRUE(autotype_enter_may_move(&clock, 100));
    EXPECT_FALSE(autotype_enter_may_move(&clock, 100));
    EXPECT_FALSE(autotype_enter_may_move(&clock, 100));
    EXPECT_TRUE(autotype_enter_may_move(&clock, 101));
}

} // namespace
